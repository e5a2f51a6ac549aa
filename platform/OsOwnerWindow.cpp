/*
 * Keeps one process-wide window handle in an atomic, so threads can share it without a lock.
 */
#include "platform/OsOwnerWindow.h"

#include <atomic>

namespace
{
std::atomic<OsWindow> g_hostWindow{nullptr};
}  // namespace

void OsSetHostWindow(OsWindow window) noexcept
{
    g_hostWindow.store(window);
}

OsWindow OsGetHostWindow() noexcept
{
    return g_hostWindow.load();
}
