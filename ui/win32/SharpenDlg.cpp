#include "ui/win32/SharpenDlg.h"

CLX_IMPLEMENT_DYNAMIC(CSharpenDlg, CPreviewDlg)

CLX_BEGIN_MESSAGE_MAP(CSharpenDlg, CPreviewDlg)
MapMessage<&CSharpenDlg::OnSize>(WM_SIZE), CLX_END_MESSAGE_MAP()

                                               namespace
{

    // The preview's layout with the logo, which goes right like the buttons.
    constexpr CLayoutMove kSharpenLayout[] = {
        // clang-format off
    {1001, 0, 1, 0, 0}, {3013, 0, 1, 0, 0}, {1002, 0, 1, 1, 0},  {kSharpenLogoId, 1, 0, 0, 0},
    {3002, 0, 0, 1, 1}, {1, 1, 0, 0, 0},    {2, 1, 0, 0, 0},     {32651, 1, 0, 0, 0},
    {1009, 1, 0, 0, 0}, {1006, 1, 0, 0, 0}, {1007, 1, 0, 0, 0},  {1008, 1, 0, 0, 0},
        // clang-format on
        {1005, 1, 0, 0, 0},
    };

}  // namespace

CSharpenDlg::CSharpenDlg() : CPreviewDlg(kSharpenTitleId, kSharpenToolBarId, RUNTIME_CLASS(CToolView), kSharpenDlgId) {}

bool CSharpenDlg::OnInitDialog()
{
    // Remembered first: the resize inside the preview's start moves it too.
    RememberControlRect(kSharpenLogoId);
    const bool result = CPreviewDlg::OnInitDialog();
    m_logo.LoadLogo(kSharpenLogoPicture);
    if (GetDlgItem(kSharpenLogoId) && !m_logo.GetSafeHwnd())
        m_logo.SubclassDlgItem(kSharpenLogoId, this);
    return result;
}

void CSharpenDlg::EnableOK(bool enable)
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(enable);
}

LRESULT CSharpenDlg::OnSize(WPARAM, LPARAM lParam)
{
    if (m_grip.IsWindow())
        m_grip.Reposition();
    // Before the preview's start has laid the base out only the logo is known.
    if (m_baseWidth > 0 && !m_rects.IsEmpty())
    {
        const int dx = static_cast<int>(static_cast<short>(LOWORD(lParam))) - m_baseWidth;
        const int dy = static_cast<int>(static_cast<short>(HIWORD(lParam))) - m_baseHeight;
        for (const CLayoutMove& move : kSharpenLayout)
            MoveControl(move.id, move.x * dx, move.y * dy, move.width * dx, move.height * dy);
        Invalidate(true);
    }
    return 0;
}
