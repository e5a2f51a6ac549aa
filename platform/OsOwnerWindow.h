// The host's window, as its platform data gives it: dialogs without a
// parent are owned by it and disable it while they run modally.
#pragma once

#include "platform/OsMessages.h"

// Null: none known (dialogs then take the thread's active window).
void OsSetHostWindow(OsWindow window) noexcept;
OsWindow OsGetHostWindow() noexcept;

// Sets the host's window for its lifetime, then restores the previous one.
class COsHostWindowScope
{
public:
    explicit COsHostWindowScope(OsWindow window) noexcept : m_previous(OsGetHostWindow()) { OsSetHostWindow(window); }
    ~COsHostWindowScope() { OsSetHostWindow(m_previous); }
    COsHostWindowScope(const COsHostWindowScope&) = delete;
    COsHostWindowScope& operator=(const COsHostWindowScope&) = delete;

private:
    OsWindow m_previous;
};
