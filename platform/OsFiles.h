// File-system names: the folder separator and whether an entry exists.
#pragma once

#if defined(_WIN32)
constexpr char kOsPathSeparator = '\\';
#else
constexpr char kOsPathSeparator = '/';
#endif

// True when a file or folder of that name exists.
bool OsPathExists(const char* path) noexcept;
