#include "platform/OsFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

std::string OsGetModuleFileName()
{
    // The executable holds this code: portable builds link it statically.
    std::string name(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", &name[0], name.size());
    if (length <= 0 || size_t(length) >= name.size())
        return std::string();
    name.resize(size_t(length));
    return name;
}

bool OsListFolder(const std::string& folder, std::vector<COsFolderEntry>& entries)
{
    entries.clear();
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    while (const dirent* entry = readdir(dir))
    {
        COsFolderEntry item;
        item.name = entry->d_name;
        struct stat info;
        item.isFolder = stat((base + item.name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back(std::move(item));
    }
    closedir(dir);
    return true;
}

bool OsPathExists(const char* path) noexcept
{
    struct stat info;
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0;
}
