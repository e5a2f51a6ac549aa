#include "host/win32/AboutDlg.h"

#include <cstring>
#include <vector>

namespace
{

std::wstring Widen(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

std::string Narrow(const wchar_t* text, size_t length)
{
    while (length > 0 && text[length - 1] == L'\0')
        --length;
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, int(length), &narrow[0], size, nullptr, nullptr);
    return narrow;
}

// A writable copy of the module's version resource; empty when it has none.
std::vector<uint8_t> LoadVersionBlock(HMODULE module)
{
    std::vector<uint8_t> block;
    if (module == nullptr)
        return block;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    if (found == nullptr)
        return block;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0)
        return block;
    // Room beyond the data for the queries' own conversions.
    block.assign(size_t(size) * 2, 0);
    std::memcpy(block.data(), data, size);
    return block;
}

}  // namespace

bool CAboutDlg::OnInitDialog()
{
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kAboutFirstLineId + i, m_text.lines[i]);
    return true;
}

bool CAboutDlg::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    if (message != WM_LBUTTONUP)
        return false;
    EndDialog(0);
    result = 0;
    return true;
}

CAboutText ReadModuleAboutText(HMODULE module)
{
    CAboutText text = DefaultAboutText();
    std::vector<uint8_t> block = LoadVersionBlock(module);
    if (block.empty())
        return text;

    void* translationData = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translationData, &translationBytes) ||
        translationData == nullptr)
        return text;
    std::vector<CVersionTranslation> translations;
    const auto* words = static_cast<const uint16_t*>(translationData);
    for (UINT i = 0; i + 1 < translationBytes / 2; i += 2)
        translations.push_back(CVersionTranslation{words[i], words[i + 1]});

    MergeVersionStrings(text, translations, [&block](const std::string& path, std::string& value) {
        void* data = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), Widen(path).c_str(), &data, &length) || data == nullptr)
            return false;
        value = Narrow(static_cast<const wchar_t*>(data), length);
        return true;
    });
    return text;
}

INT_PTR ShowModuleAboutBox(HINSTANCE resources, HMODULE module, HWND owner)
{
    try
    {
        CAboutDlg dialog(resources);
        dialog.m_text = ReadModuleAboutText(module);
        return dialog.DoModal(owner);
    }
    catch (...)
    {
        return -1;
    }
}
