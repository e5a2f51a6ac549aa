#include "platform/OsShell.h"

#include "platform/win32/WideText.h"

#include <shellapi.h>

bool OsShellOpenSystem(OsWindow owner, const std::string& target) noexcept
{
    try
    {
        const std::wstring wide = Utf8ToWide(target);
        HINSTANCE answer =
            ShellExecuteW(static_cast<HWND>(owner), L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // Values above 32 mean success.
        return reinterpret_cast<INT_PTR>(answer) > 32;
    }
    catch (...)
    {
        return false;
    }
}

bool OsDeleteFileSystem(const std::string& path) noexcept
{
    try
    {
        return !path.empty() && DeleteFileW(Utf8ToWide(path).c_str()) != FALSE;
    }
    catch (...)
    {
        return false;
    }
}
