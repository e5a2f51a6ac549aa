// The filter's main dialog: the preview level with the maker's logo, which
// moves right with the buttons when the dialog grows.
#pragma once

#include <windows.h>

#include "ui/win32/LogoLink.h"
#include "ui/win32/PreviewDlg.h"

constexpr UINT kSharpenDlgId = 109;
constexpr UINT kSharpenTitleId = 57346;
constexpr UINT kSharpenToolBarId = 128;
constexpr int kSharpenLogoId = 1019;
constexpr int kSharpenLogoPicture = 105;

class CSharpenDlg : public CPreviewDlg
{
    CLX_DECLARE_DYNAMIC(CSharpenDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    CSharpenDlg();

    CLogoLink& GetLogo() { return m_logo; }

    bool OnInitDialog() override;
    void EnableOK(bool enable) override;

private:
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);

    CLogoLink m_logo;
};
