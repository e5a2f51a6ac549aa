#include "platform/OsFiles.h"

#include <windows.h>

bool OsPathExists(const char* path) noexcept
{
    // Attributes rather than a search, so that '*' and '?' stay plain characters.
    return path != nullptr && path[0] != '\0' && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
