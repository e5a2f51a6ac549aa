#include "platform/OsFiles.h"

#include <sys/stat.h>

bool OsPathExists(const char* path) noexcept
{
    struct stat info;
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0;
}
