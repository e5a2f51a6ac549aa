/*
 * Checks a scroll view on real windows: its creation context, the limits of its scroll position,
 * drawing shifted by the scroll, and its deletion together with its window. CSquareView paints a
 * known picture in total-area coordinates, PixelAt renders the client area into memory, and the
 * test compares single pixels. The live count and the class seen at creation are static, so they
 * can be read without a view object.
 */
#include "platform/win32/View.h"

#include <gtest/gtest.h>

#include "TestWindows.h"

using namespace test_windows;

namespace
{

// Paints one red square at (60, 50) of its total area over white.
class CSquareView : public CScrollView
{
    CLX_DECLARE_DYNCREATE(CSquareView)
public:
    static int s_alive;
    static const CRuntimeClass* s_contextClass;
    CSquareView() { ++s_alive; }
    ~CSquareView() override { --s_alive; }

    void OnDraw(CDC* dc) override
    {
        RECT all{0, 0, GetTotalSize().cx, GetTotalSize().cy};
        dc->FillSolidRect(all, RGB(255, 255, 255));
        dc->FillSolidRect(RECT{60, 50, 70, 60}, RGB(255, 0, 0));
    }

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // WM_CREATE brings back the context pointer that was given to Create. Only the class
        // pointer is kept, and a view made without a context records null.
        if (message == WM_CREATE)
        {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            const auto* context = static_cast<const CCreateContext*>(create->lpCreateParams);
            s_contextClass = context ? context->m_pNewViewClass : nullptr;
        }
        return CScrollView::OnWndMsg(message, wParam, lParam, result);
    }
};

int CSquareView::s_alive = 0;
const CRuntimeClass* CSquareView::s_contextClass = nullptr;
CLX_IMPLEMENT_DYNCREATE(CSquareView, CScrollView)

// What the view draws of its client area, through WM_PRINTCLIENT into a
// memory context (no other window on the shared desktop can cover it).
COLORREF PixelAt(CWnd& wnd, int x, int y)
{
    CClientDC screen(nullptr);
    CBitmap bitmap;
    // Made from the screen, not from the memory context: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it could not show red.
    bitmap.CreateCompatibleBitmap(screen, 200, 200);
    CDC memory;
    memory.CreateCompatibleDC(screen.GetSafeHdc());
    memory.SelectObject(bitmap);
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), PRF_CLIENT);
    const COLORREF pixel = memory.GetPixel(x, y);
    // Puts the earlier objects back, so that the bitmap is no longer selected when it is deleted.
    memory.RestoreSelections();
    return pixel;
}

TEST(ScrollView, ScrollsOverItsTotalSizeAndDeletesItself)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
    // The test never deletes this object: it goes with its window when the frame is destroyed,
    // which s_alive confirms at the end.
    auto* view = static_cast<CSquareView*>(RUNTIME_CLASS(CSquareView)->CreateObject());
    ASSERT_NE(view, nullptr);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSquareView);
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 80}, &frame, 3002, &context));
    EXPECT_EQ(CSquareView::s_contextClass, RUNTIME_CLASS(CSquareView));
    view->SetScrollSizes(MM_TEXT, SIZE{300, 200});
    view->OnInitialUpdate();
    EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
    const RECT client = view->GetClientRect();

    // Positions are clamped to 0 and to total minus client. If the bars took 17 pixels each, the
    // client would be 83 x 63 and the request for 1000, 1000 would end at 217, 137.
    struct
    {
        POINT asked;
        POINT got;
    } const cases[] = {
        {{50, 40}, {50, 40}},
        {{-5, 10}, {0, 10}},
        {{1000, 1000}, {300 - client.right, 200 - client.bottom}},
    };
    for (const auto& c : cases)
    {
        view->ScrollToPosition(c.asked);
        EXPECT_EQ(view->GetScrollPosition().x, c.got.x) << c.asked.x;
        EXPECT_EQ(view->GetScrollPosition().y, c.got.y) << c.asked.y;
        EXPECT_EQ(GetScrollPos(view->GetSafeHwnd(), SB_HORZ), c.got.x);
    }

    // Drawing happens in total-area coordinates: the square moves with the scroll.
    view->ScrollToPosition(POINT{50, 40});
    // The square covers 60 to 69 across and 50 to 59 down. Scrolled by 50, 40 it lies at 10 to 19
    // in both directions, so 15, 15 is red and 5, 5 is white.
    EXPECT_EQ(PixelAt(*view, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(*view, 5, 5), RGB(255, 255, 255));

    // A line down, then a total that fits: no bars, back at the origin.
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_GT(view->GetScrollPosition().y, 40);
    // Without bars the client is 100 x 80, so 50 x 50 fits and leaves 0, 0 as the only position.
    view->SetScrollSizes(MM_TEXT, SIZE{50, 50});
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

    frame.DestroyWindow();
    EXPECT_EQ(CSquareView::s_alive, 0) << "the view went with its window";
}

}  // namespace
