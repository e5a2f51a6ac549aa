// The outside world the user interface reaches: the shell's "open" verb (a
// help page, a web address) and file deletion. Each goes through a hook when
// one is installed, so tests never start a browser or delete a real file.
// Paths and addresses are UTF-8. Implemented in platform/posix and win32.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/OsMessages.h"

// Opens target with the shell's "open" verb, shown normally; true when the
// shell took it. Builds without a shell answer false.
bool OsShellOpen(OsWindow owner, const std::string& target) noexcept;
// Deletes one file; true when it is gone.
bool OsDeleteFile(const std::string& path) noexcept;

using OsShellOpenHook = std::function<bool(OsWindow owner, const std::string& target)>;
using OsDeleteFileHook = std::function<bool(const std::string& path)>;
// Install a hook (empty: the system) and return the previous one.
OsShellOpenHook OsSetShellOpenHook(OsShellOpenHook hook);
OsDeleteFileHook OsSetDeleteFileHook(OsDeleteFileHook hook);

// While alive, shell requests and deletions are recorded and answered with
// `answer` instead of reaching the system; the previous hooks return after.
class COsShellCapture
{
public:
    explicit COsShellCapture(bool answer = true);
    ~COsShellCapture();
    COsShellCapture(const COsShellCapture&) = delete;
    COsShellCapture& operator=(const COsShellCapture&) = delete;

    struct COpen
    {
        OsWindow owner;
        std::string target;
    };
    std::vector<COpen> m_opened;
    std::vector<std::string> m_deleted;

private:
    OsShellOpenHook m_previousOpen;
    OsDeleteFileHook m_previousDelete;
};

// The system's own actions (the platform's part).
bool OsShellOpenSystem(OsWindow owner, const std::string& target) noexcept;
bool OsDeleteFileSystem(const std::string& path) noexcept;
