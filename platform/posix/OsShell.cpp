#include "platform/OsShell.h"

#include <cstdio>

bool OsShellOpenSystem(OsWindow, const std::string&) noexcept
{
    return false;  // no shell to hand a document to
}

bool OsDeleteFileSystem(const std::string& path) noexcept
{
    return !path.empty() && std::remove(path.c_str()) == 0;
}
