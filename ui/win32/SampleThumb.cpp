#include "ui/win32/SampleThumb.h"

#include "compositing/LayerBlend.h"
#include "core/ColorRef.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RowPipe.h"
#include "platform/win32/Dc.h"

CLX_IMPLEMENT_DYNAMIC(CSampleThumb, CStatic)

CLX_BEGIN_MESSAGE_MAP(CSampleThumb, CStatic)
MapMessage<&CSampleThumb::OnPaint>(WM_PAINT), MapMessage<&CSampleThumb::OnPrintClient>(WM_PRINTCLIENT),
    MapMessage<&CSampleThumb::OnEraseBkgnd>(WM_ERASEBKGND),
    CLX_END_MESSAGE_MAP()

        namespace
{

    constexpr int kEnabledOpacity = 255;
    constexpr int kDisabledOpacity = 100;

    void Check(CJResult result)
    {
        if (!result.IsEmpty())
            throw CJException(result.GetCode());
    }

}  // namespace

void CSampleThumb::PreSubclassWindow()
{
    ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    CStatic::PreSubclassWindow();
}

RECT CSampleThumb::GetPictureRect() const
{
    const RECT client = GetClientRect();
    const int pw = m_image.HasPixels() ? m_image.GetWidth() : 0;
    const int ph = m_image.HasPixels() ? m_image.GetHeight() : 0;
    const int x = client.right > pw ? (client.right - pw) / 2 : 0;
    const int y = client.bottom > ph ? (client.bottom - ph) / 2 : 0;
    return RECT{x, y, x + pw, y + ph};
}

void CSampleThumb::Paint(HDC dc)
{
    if (!m_image.HasPixels())
        return;
    const RECT client = GetClientRect();
    const RECT place = GetPictureRect();
    const int pw = m_image.GetWidth();
    const int ph = m_image.GetHeight();
    if (client.right > pw || client.bottom > ph)
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));

    const bool enabled = IsWindowEnabled();
    const CColorRef face(static_cast<uint32_t>(::GetSysColor(COLOR_BTNFACE)));
    CRasterImage shown;
    Check(shown.Create(pw, ph, keFormatBGRA, &face));
    Check(shown.Fill(face));
    CRowOpLayerBlend blend(keBlendModeNormal);
    blend.opacity = enabled ? kEnabledOpacity : kDisabledOpacity;
    const CIntRect all = {0, 0, pw, ph};
    ApplyRowOp(&blend, &shown, &m_image, &all, &all, nullptr);
    Check(shown.DrawCopy(dc, place.left, place.top, 0, 0, 0, 0, 0, 0));

    const RECT frame = {place.left - 1, place.top - 1, place.right + 1, place.bottom + 1};
    HBRUSH edge = ::CreateSolidBrush(enabled ? RGB(0, 0, 0) : ::GetSysColor(COLOR_BTNSHADOW));
    if (edge)
    {
        ::FrameRect(dc, &frame, edge);
        ::DeleteObject(edge);
    }
}

LRESULT CSampleThumb::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    Paint(dc.GetSafeHdc());
    return 0;
}

LRESULT CSampleThumb::OnPrintClient(WPARAM wParam, LPARAM)
{
    Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}
