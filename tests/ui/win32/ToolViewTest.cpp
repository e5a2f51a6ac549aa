#include "ui/win32/ToolView.h"
#include "core/ImagingLibrary.h"
#include "core/PixelFormat.h"
#include "host/GenericCommand.h"
#include "host/HostImageAdapter.h"
#include "platform/win32/Framework.h"
#include "ui/EZSkinRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ModuleResources.h"
#include "support/win32/DibSectionDc.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

constexpr UINT WM_PROBE = WM_APP + 7;

// Counts the panel messages and runs a step when it gets WM_PROBE.
class CProbeWnd : public CWnd
{
public:
    int m_toolChanged = 0;
    int m_startPreview = 0;
    std::function<void()> m_step;

    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_TOOLCHANGED)
            ++m_toolChanged;
        else if (message == WM_STARTPREVIEW)
            ++m_startPreview;
        else if (message == WM_PROBE && m_step)
            m_step();
        else
            return CWnd::OnWndMsg(message, wParam, lParam, result);
        *result = 0;
        return true;
    }
};

class CFakeOwner : public IToolViewOwner
{
public:
    CGenericCommand m_command;
    bool m_closing = false;
    CWnd* m_panel = nullptr;
    CGenericCommand* GetCommand() override { return &m_command; }
    bool IsClosing() const override { return m_closing; }
    CWnd* GetPanel() override { return m_panel; }
};

class CRecordingListener : public IZoomListener
{
public:
    std::vector<std::pair<double, double>> m_changes;
    void OnZoomChanged(double newZoom, double oldZoom) override { m_changes.push_back({newZoom, oldZoom}); }
};

class CCheckRecorder : public CCmdUI
{
public:
    int m_check = -1;
    void SetCheck(int check) override { m_check = check; }
    void Enable(bool) override {}
};

// Fills a BGR image with one colour.
void FillBgr(CRasterImage& image, int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    ASSERT_EQ(0, image.Create(width, height, keFormatBGR).GetCode());
    for (int y = 0; y < height; ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x, p += 3)
        {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

// The client pixels as 0x00RRGGBB, drawn through WM_PRINTCLIENT.
std::vector<uint32_t> Snapshot(CWnd& wnd)
{
    return PrintClient(wnd.m_hWnd);
}

class ToolViewTest : public ::testing::Test
{
protected:
    static constexpr int kClientWidth = 200;
    static constexpr int kClientHeight = 150;

    void SetUp() override
    {
        ASSERT_EQ(0, InitImagingLibrary());
        ASSERT_TRUE(m_resources.Load(CLARIVEX_MODULE_FILE)) << CLARIVEX_MODULE_FILE;
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 50, 40, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_panel.CreateEx(0, nullptr, "panel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_owner.m_panel = &m_panel;
    }

    void TearDown() override
    {
        m_frame.DestroyWindow();
        m_panel.DestroyWindow();
        m_resources.Release();
    }

    // A view of kClientWidth x kClientHeight client pixels (no bars).
    template <class TView>
    TView* MakeView()
    {
        auto* view = new TView;
        view->SetAdapter(&m_adapter);
        view->SetZoomListener(&m_listener);
        EXPECT_TRUE(
            view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &m_frame, 3002));
        view->OnInitialUpdate();
        return view;
    }

    CModuleResources m_resources;
    CWnd m_frame;
    CProbeWnd m_panel;
    CFakeOwner m_owner;
    CHostImageAdapter m_adapter;
    CRecordingListener m_listener;
};

// The snapshot pixel of a BGR colour.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

}  // namespace

TEST_F(ToolViewTest, ImageViewScrollsPast65535Pixels)
{
    // Column x of the image is grey x / 40, so each shows which column it is.
    CRasterImage& image = *m_adapter.GetSourceImage();
    ASSERT_EQ(0, image.Create(10000, 20, keFormatGrey).GetCode());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10000; ++x)
            image.GetRowPtr(y)[x] = uint8_t(x / 40);
    CImageView* view = MakeView<CImageView>();
    view->SetZoom(10.0, kNoZoomAnchor);
    EXPECT_EQ(100000, view->GetTotalSize().cx);
    SCROLLINFO info = {sizeof info, SIF_POS, 0, 0, 0, 90000, 0};
    SetScrollInfo(view->GetSafeHwnd(), SB_HORZ, &info, TRUE);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90000 & 0xFFFF));
    ASSERT_EQ(90000, view->GetScrollPosition().x);
    const std::vector<uint32_t> pixels = Snapshot(*view);
    // Client column 0 shows zoomed column 90000, image column 9000; client 150, image 9015.
    EXPECT_EQ(Rgb(225, 225, 225), pixels[0]);
    EXPECT_EQ(Rgb(225, 225, 225), pixels[150]);
    EXPECT_EQ(Rgb(225, 225, 225), pixels[size_t(kClientWidth) * 10 + 100]);
    EXPECT_EQ(CViewPoint({9005, 0}).x, view->ClientToImage({50, 5}).x);
}

TEST_F(ToolViewTest, SmallImageIsCentredAndFitZoomFillsTheView)
{
    FillBgr(*m_adapter.GetSourceImage(), 100, 50, 0, 0, 255);
    CImageView* view = MakeView<CImageView>();
    ASSERT_EQ(1u, m_listener.m_changes.size());
    EXPECT_EQ(1.0, m_listener.m_changes[0].first);
    const CViewPoint offset = view->GetCentringOffset();
    EXPECT_EQ(50, offset.x);
    EXPECT_EQ(50, offset.y);
    const std::vector<uint32_t> pixels = Snapshot(*view);
    const uint32_t window = GetSysColor(COLOR_WINDOW);
    const uint32_t windowPixel = Rgb(GetRValue(window), GetGValue(window), GetBValue(window));
    EXPECT_EQ(windowPixel, pixels[size_t(kClientWidth) * 49 + 49]);
    EXPECT_EQ(Rgb(255, 0, 0), pixels[size_t(kClientWidth) * 50 + 50]);
    EXPECT_EQ(Rgb(255, 0, 0), pixels[size_t(kClientWidth) * 99 + 149]);
    EXPECT_EQ(windowPixel, pixels[size_t(kClientWidth) * 100 + 150]);
    EXPECT_EQ(2.0, view->GetFitZoom());
}

TEST_F(ToolViewTest, WheelZoomsAboutTheCursor)
{
    FillBgr(*m_adapter.GetSourceImage(), 400, 400, 10, 20, 30);
    CToolView* view = MakeView<CToolView>();
    const CViewPoint cursor = {150, 120};
    POINT screen = {cursor.x, cursor.y};
    view->ClientToScreen(&screen);
    const CViewPoint under = view->ClientToImage(cursor);

    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(1.5, view->GetZoom());
    const RECT client = view->GetClientRect();
    const CViewPoint centre = view->ClientToImage({client.right / 2, client.bottom / 2});
    EXPECT_NEAR(under.x, centre.x, 1);
    EXPECT_NEAR(under.y, centre.y, 1);
    ASSERT_FALSE(m_listener.m_changes.empty());
    EXPECT_EQ(1.5, m_listener.m_changes.back().first);
    EXPECT_EQ(1.0, m_listener.m_changes.back().second);

    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(1.0, view->GetZoom());

    // At the table's end nothing changes and nobody is told; nor for a zoom
    // that would divide by zero or poison the arithmetic.
    view->SetZoom(10.0, kNoZoomAnchor);
    const size_t told = m_listener.m_changes.size();
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL})
        view->SetZoom(bad, cursor);
    EXPECT_EQ(10.0, view->GetZoom());
    EXPECT_EQ(told, m_listener.m_changes.size());
}

TEST_F(ToolViewTest, PanLoopShowsTheUnfilteredImageWhileHeld)
{
    FillBgr(*m_adapter.GetSourceImage(), 400, 400, 0, 0, 255);    // filtered: red
    FillBgr(*m_adapter.GetOriginalImage(), 400, 400, 255, 0, 0);  // unfiltered: blue
    CToolView* view = MakeView<CToolView>();
    EXPECT_TRUE(view->GetShowUnfiltered()) << "until the first run is done";
    view->SetShowUnfiltered(false);
    EXPECT_EQ(Rgb(255, 0, 0), Snapshot(*view)[0]);

    uint32_t held = 0;
    bool captured = false;
    POINT heldScroll = {-1, -1};
    m_panel.m_step = [&] {
        held = Snapshot(*view)[0];
        captured = CWnd::GetCapture() == view;
        heldScroll = view->GetScrollPosition();
    };
    view->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 80));
    m_panel.PostMessage(WM_PROBE);
    view->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 80));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));

    EXPECT_TRUE(captured);
    EXPECT_EQ(Rgb(0, 0, 255), held);
    EXPECT_EQ(10, heldScroll.x);
    EXPECT_EQ(20, heldScroll.y);
    EXPECT_FALSE(view->GetShowUnfiltered());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(Rgb(255, 0, 0), Snapshot(*view)[0]);
}

TEST_F(ToolViewTest, ToolsCommandsAndCursors)
{
    FillBgr(*m_adapter.GetSourceImage(), 400, 400, 1, 2, 3);
    CToolView* view = MakeView<CToolView>();
    view->SetOwner(&m_owner);
    // Each cursor is told by its hot spot: the lens centre, the palm.
    struct CToolCase
    {
        UINT tool;
        POINT hotSpot;
    };
    for (const CToolCase& c : {CToolCase{kToolPan, {16, 18}}, CToolCase{kToolZoom, {12, 12}}})
    {
        SCOPED_TRACE(c.tool);
        const int before = m_panel.m_toolChanged;
        EXPECT_TRUE(view->OnCmdMsg(c.tool, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(c.tool, view->GetTool());
        EXPECT_EQ(before + 1, m_panel.m_toolChanged);
        EXPECT_EQ(TRUE, view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->GetSafeHwnd()),
                                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        ICONINFO icon = {};
        ASSERT_TRUE(GetIconInfo(GetCursor(), &icon));
        EXPECT_EQ(c.hotSpot.x, LONG(icon.xHotspot));
        EXPECT_EQ(c.hotSpot.y, LONG(icon.yHotspot));
        DeleteObject(icon.hbmMask);
        if (icon.hbmColor)
            DeleteObject(icon.hbmColor);
        for (UINT id : {kToolZoom, kToolPan})
        {
            CCheckRecorder ui;
            ui.m_nID = id;
            EXPECT_TRUE(view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
            EXPECT_EQ(id == c.tool ? 1 : 0, ui.m_check);
        }
    }

    // "+" and "-" step through the table; the zoom tool clicks step about the point.
    EXPECT_TRUE(view->OnCmdMsg(kCommandZoomIn, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(1.5, view->GetZoom());
    EXPECT_TRUE(view->OnCmdMsg(kCommandZoomOut, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(view->OnCmdMsg(kCommandZoomOut, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(2.0 / 3, view->GetZoom());
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(1.0, view->GetZoom());
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    EXPECT_DOUBLE_EQ(2.0 / 3, view->GetZoom());
}

TEST_F(ToolViewTest, RepaintSetsThePreviewRectangleAndArmsTheTimer)
{
    FillBgr(*m_adapter.GetSourceImage(), 400, 400, 1, 2, 3);
    FillBgr(*m_adapter.GetOriginalImage(), 400, 400, 1, 2, 3);
    CToolView* view = MakeView<CToolView>();
    view->SetOwner(&m_owner);
    CGenericCommand& command = m_owner.m_command;

    // The client area in image pixels, grown by one and kept inside the image.
    Snapshot(*view);
    const RECT client = view->GetClientRect();
    const CIntRect& preview = command.GetPreviewRect();
    EXPECT_EQ(0, preview.left);
    EXPECT_EQ(0, preview.top);
    EXPECT_EQ(client.right + 1, preview.right);
    EXPECT_EQ(client.bottom + 1, preview.bottom);
    ASSERT_EQ(CToolView::kViewTimerId, view->GetViewTimer());

    // The timer's expiry asks the panel for a run and is not repeated.
    view->SendMessage(WM_TIMER, CToolView::kViewTimerId);
    EXPECT_EQ(1, m_panel.m_startPreview);
    EXPECT_EQ(0u, view->GetViewTimer());

    // A part the last run covered starts nothing.
    command.SetComputedRect({0, 0, 400, 400});
    Snapshot(*view);
    EXPECT_EQ(0u, view->GetViewTimer());

    // Once closing has begun no timer is armed, though the part is new.
    command.SetComputedRect({0, 0, 10, 10});
    m_owner.m_closing = true;
    view->ScrollToPosition(POINT{400, 400});
    Snapshot(*view);
    EXPECT_EQ(400, command.GetPreviewRect().right);
    EXPECT_EQ(400 - client.right - 1, command.GetPreviewRect().left);
    EXPECT_EQ(0u, view->GetViewTimer());
    m_owner.m_closing = false;
    Snapshot(*view);
    EXPECT_EQ(CToolView::kViewTimerId, view->GetViewTimer());
}

#endif
