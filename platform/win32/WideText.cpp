#include "platform/win32/WideText.h"

#include "platform/win32/Framework.h"

std::wstring Utf8ToWide(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    UINT codePage = CP_UTF8;
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (size <= 0)
    {
        codePage = CP_ACP;
        size = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
        if (size <= 0)
            return std::wstring();
    }
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text, -1, &result[0], size);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

std::wstring Utf8ToWide(const std::string& text)
{
    return Utf8ToWide(text.c_str());
}

std::string WideToUtf8(const wchar_t* text, int length)
{
    if (!text || length == 0)
        return std::string();
    if (length < 0)
        length = lstrlenW(text);
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &result[0], size, nullptr, nullptr);
    return result;
}

std::string WideToUtf8(const std::wstring& text)
{
    return WideToUtf8(text.c_str(), static_cast<int>(text.size()));
}

std::string LoadResourceString(UINT id, HINSTANCE module)
{
    if (!module)
        module = AfxGetResourceHandle();
    // A zero buffer size answers a read-only pointer to the text in place.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return std::string();
    return WideToUtf8(text, length);
}
