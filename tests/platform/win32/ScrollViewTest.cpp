#include "platform/win32/View.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/win32/DibSectionDc.h"

namespace
{

// Paints each logical column x in the colour (x & 255, x >> 8 & 255, x >> 16 & 255).
class CStripeView : public CScrollView
{
public:
    void OnDraw(CDC* dc) override
    {
        RECT clip;
        dc->GetClipBox(&clip);
        for (LONG x = clip.left; x < clip.right; ++x)
            dc->FillSolidRect(RECT{x, clip.top, x + 1, clip.bottom}, RGB(x & 255, (x >> 8) & 255, (x >> 16) & 255));
    }
};

// A top-level window holding one view of 300 x 200 client pixels.
struct CViewHost
{
    CWnd frame;
    CStripeView* view = new CStripeView;

    CViewHost()
    {
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        EXPECT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE,
                                 RECT{0, 0, 300 + GetSystemMetrics(SM_CXVSCROLL), 200 + GetSystemMetrics(SM_CYHSCROLL)},
                                 &frame, 3002));
    }
    ~CViewHost() { frame.DestroyWindow(); }
};

// The client pixels as 0x00RRGGBB, drawn through WM_PRINTCLIENT.
std::vector<uint32_t> Snapshot(CWnd& wnd, SIZE& size)
{
    const RECT client = wnd.GetClientRect();
    size = {client.right, client.bottom};
    return PrintClient(wnd.m_hWnd);
}

// The snapshot pixel of stripe x: red in the high byte.
uint32_t StripeAt(LONG x)
{
    return uint32_t(x & 255) << 16 | uint32_t((x >> 8) & 255) << 8 | uint32_t((x >> 16) & 255);
}

}  // namespace

TEST(ScrollView, ThumbScrollsPast65535Pixels)
{
    CViewHost host;
    host.view->SetScrollSizes(MM_TEXT, SIZE{200000, 100});
    const LONG width = host.view->GetClientRect().right;
    EXPECT_EQ(0u, host.view->GetStyle() & WS_VSCROLL) << "a horizontal bar only";

    // The thumb dragged to 150,000: the message carries only its low 16 bits.
    SCROLLINFO info = {sizeof info, SIF_POS, 0, 0, 0, 150000, 0};
    SetScrollInfo(host.view->GetSafeHwnd(), SB_HORZ, &info, TRUE);
    host.view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 150000 & 0xFFFF));
    EXPECT_EQ(150000, host.view->GetScrollPosition().x);
    host.view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0));
    EXPECT_EQ(150000 + width, host.view->GetScrollPosition().x);
    info.fMask = SIF_POS;
    GetScrollInfo(host.view->GetSafeHwnd(), SB_HORZ, &info);
    EXPECT_EQ(150000 + width, info.nPos);

    SIZE size;
    const std::vector<uint32_t> pixels = Snapshot(*host.view, size);
    EXPECT_EQ(StripeAt(150000 + width), pixels[0]);
    EXPECT_EQ(StripeAt(150000 + 2 * width - 1), pixels[size_t(width - 1)]);

    host.view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    EXPECT_EQ(200000 - width, host.view->GetScrollPosition().x);
    host.view->ScrollToPosition(POINT{-50, 70});
    EXPECT_EQ(0, host.view->GetScrollPosition().x);
    EXPECT_EQ(0, host.view->GetScrollPosition().y);
}

// The owner's reference reads null once the view deleted itself with its window.
TEST(ScrollView, ReferenceClearsWhenTheViewDeletesItself)
{
    CViewRef ref;
    {
        CViewHost host;
        ref = host.view->GetRef();
        EXPECT_EQ(host.view, ref.Get());
        host.view->DestroyWindow();
        EXPECT_EQ(nullptr, ref.Get());
    }
    CViewRef other;
    {
        CViewHost host;
        other = host.view->GetRef();
    }
    EXPECT_FALSE(other);
}
