// Files and folders: the folder separator, the module's own file name,
// listing a folder and existence (deleting is OsDeleteFile of
// platform/OsShell.h). Paths are UTF-8 (the system's wide calls on Windows).
// Implemented in platform/win32 and platform/posix.
#pragma once

#include <string>
#include <vector>

#if defined(_WIN32)
constexpr char kOsPathSeparator = '\\';
#else
constexpr char kOsPathSeparator = '/';
#endif

// Longest full path the system opens, in UTF-16 units without the terminator.
constexpr int kOsMaxPathLength = 259;

struct COsFolderEntry
{
    std::string name;
    bool isFolder = false;
};

// True when a file or folder of that name exists; false for null or "".
bool OsPathExists(const char* path) noexcept;

// The full file name of the module that holds this code; "" when unknown.
std::string OsGetModuleFileName();

// Every entry of the folder (its pattern folder + "*"), in the order the
// system returns them, "." and ".." included where the system gives them.
// False, with no entries, when the folder cannot be read.
bool OsListFolder(const std::string& folder, std::vector<COsFolderEntry>& entries);
