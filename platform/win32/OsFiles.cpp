// Files through the wide-character calls, so UTF-8 names of any script work.
#include "platform/OsFiles.h"

#include <windows.h>

namespace
{

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], size);
    return wide;
}

std::string Narrow(const wchar_t* text, int length)
{
    if (length <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::string OsGetModuleFileName()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&OsGetModuleFileName), &module))
        return std::string();
    std::wstring name(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(module, &name[0], DWORD(name.size()));
        if (length == 0)
            return std::string();
        if (length < name.size())
            return Narrow(name.data(), int(length));
        if (name.size() >= 32768)
            return std::string();
        name.resize(name.size() * 2);
    }
}

bool OsListFolder(const std::string& folder, std::vector<COsFolderEntry>& entries)
{
    entries.clear();
    std::wstring pattern = Widen(folder);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do
    {
        COsFolderEntry item;
        item.name = Narrow(found.cFileName, int(wcslen(found.cFileName)));
        item.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(std::move(item));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool OsPathExists(const char* path) noexcept
try
{
    // Attributes rather than a search, so that '*' and '?' stay plain characters.
    return path != nullptr && path[0] != '\0' && GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
catch (...)
{
    return false;
}
