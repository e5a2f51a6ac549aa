/*
 * Sends shell opens and file deletions to an installed hook, or to the system function when the
 * hook is empty.
 */
#include "platform/OsShell.h"

#include <utility>

namespace
{

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
OsShellOpenHook& OpenHook()
{
    static OsShellOpenHook hook;
    return hook;
}

OsDeleteFileHook& DeleteHook()
{
    static OsDeleteFileHook hook;
    return hook;
}

}  // namespace

bool OsShellOpen(OsWindow owner, const std::string& target) noexcept
{
    try
    {
        if (OpenHook())
            return OpenHook()(owner, target);
    }
    catch (...)
    {
        // A throwing hook counts as a refusal; the system is not tried instead.
        return false;
    }
    return OsShellOpenSystem(owner, target);
}

bool OsDeleteFile(const std::string& path) noexcept
{
    try
    {
        if (DeleteHook())
            return DeleteHook()(path);
    }
    catch (...)
    {
        return false;
    }
    return OsDeleteFileSystem(path);
}

OsShellOpenHook OsSetShellOpenHook(OsShellOpenHook hook)
{
    return std::exchange(OpenHook(), std::move(hook));
}

OsDeleteFileHook OsSetDeleteFileHook(OsDeleteFileHook hook)
{
    return std::exchange(DeleteHook(), std::move(hook));
}

COsShellCapture::COsShellCapture(bool answer)
{
    // The hooks hold this object's address, so it must outlive their installation.
    m_previousOpen = OsSetShellOpenHook([this, answer](OsWindow owner, const std::string& target) {
        m_opened.push_back(COpen{owner, target});
        return answer;
    });
    m_previousDelete = OsSetDeleteFileHook([this, answer](const std::string& path) {
        m_deleted.push_back(path);
        return answer;
    });
}

// Nested captures must end in reverse order, or an outer one's hooks would be put back after it is
// gone.
COsShellCapture::~COsShellCapture()
{
    OsSetShellOpenHook(std::move(m_previousOpen));
    OsSetDeleteFileHook(std::move(m_previousDelete));
}
