#include "host/win32/AboutDlg.h"

#include "platform/win32/WideText.h"

#include <cstring>
#include <vector>

namespace
{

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

CLX_IMPLEMENT_DYNCREATE(CAboutDlg, CDialog)

CLX_BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
MapMessage<&CAboutDlg::OnLButtonUp>(WM_LBUTTONUP), CLX_END_MESSAGE_MAP()

                                                       bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kAboutFirstLineId + i, m_text.lines[i]);
    return true;
}

LRESULT CAboutDlg::OnLButtonUp(WPARAM, LPARAM)
{
    EndDialog(0);
    return 0;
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
        if (!VerQueryValueW(block.data(), Utf8ToWide(path).c_str(), &data, &length) || data == nullptr)
            return false;
        // The length counts the terminator.
        const auto* chars = static_cast<const wchar_t*>(data);
        while (length > 0 && chars[length - 1] == L'\0')
            --length;
        value = WideToUtf8(chars, int(length));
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
        dialog.SetParentHandle(owner);
        return dialog.DoModal();
    }
    catch (...)
    {
        return -1;
    }
}
