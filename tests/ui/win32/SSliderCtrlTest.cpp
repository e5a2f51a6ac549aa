/*
 * Drives two linked sliders and a graph control by messages and compares their values,
 * notifications and painted pixels with expected ones. The fixture points the resource handle at
 * the product module, then has the group make both sliders by class name, as a subclass that
 * counts notifications. A message goes to the first slider, whose report makes the group update
 * the second. The paint checks render a control into a memory bitmap and rebuild the same picture
 * pixel by pixel from the skin. The tests are built only when CLARIVEX_MODULE_FILE is defined.
 */
#include "ui/win32/SSliderCtrl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"
#include "ui/SCtrlSurface.h"
#include "ui/SGraphCurve.h"
#include "ui/win32/RawResource.h"
#include "ui/win32/SGraphCtrl.h"
#include "ui/win32/SLinkedCtrlGroup.h"

#include "CtrlTestIds.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

// The module's pictures stay loaded for the whole program: skin components
// keep pointing into them.
HMODULE ModuleResources()
{
    // Loaded once, on the first call, as data only: its resources can be read but none of its code
    // runs. A failed load stays null, and SetUp then fails on it.
    static HMODULE module = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Shared by both sliders, so a count of 1 also proves that the slider which merely follows does
// not report in turn.
int g_notifies = 0;

class CCountingSlider : public CSSliderCtrl
{
    CLX_DECLARE_DYNCREATE(CCountingSlider)

public:
    void Notify() override
    {
        ++g_notifies;
        // The base call must stay: it carries the report on to the group, without which the other
        // slider would not follow.
        CSSliderCtrl::Notify();
    }
};
CLX_IMPLEMENT_DYNCREATE(CCountingSlider, CSSliderCtrl)
CRuntimeClassRegistration g_sliderTestClasses{RUNTIME_CLASS(CCountingSlider)};

class CTestDialog : public CDialog
{
public:
    CTestDialog() : CDialog(IDD_CTRL_TEST, GetModuleHandleW(nullptr)) {}
};

class CTestGroup : public CSLinkedCtrlGroup
{
public:
    using CSLinkedCtrlGroup::AddControlOfClass;
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The window's client area as painted through WM_PRINTCLIENT, 0x00RRGGBB.
std::vector<uint32_t> Snapshot(CWnd& wnd)
{
    const RECT client = wnd.GetClientRect();
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so the pixel at x, y is at index y * width +
    // x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch its drawing; the flush completes it before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + client.right * client.bottom);
    // The top byte of a 32-bit GDI pixel carries no colour and may hold anything, so it is cleared
    // before comparing.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFFu;
    // The bitmap has to leave the device context before it can be deleted; its pixels were copied
    // out above, as bits dies with it.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

class SSliderCtrl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ModuleResources(), nullptr) << CLARIVEX_MODULE_FILE;
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(ModuleResources());
        ASSERT_TRUE(dialog.Create());
        group.Create(&dialog, 0, nullptr, nullptr);
        group.SetValues(CSValueRecord{0, 500, 250, 3});
        ASSERT_TRUE(group.AddControlOfClass("CCountingSlider", IDC_CTRL_A));
        ASSERT_TRUE(group.AddControlOfClass("CCountingSlider", IDC_CTRL_B));
        slider = static_cast<CSSliderCtrl*>(group.GetControls()[0]);
        other = static_cast<CSSliderCtrl*>(group.GetControls()[1]);
        // Reset last, so that reports sent while the controls were being set up are not counted.
        g_notifies = 0;
    }
    void TearDown() override
    {
        group.DeleteAll();
        dialog.DestroyWindow();
        Pump();
        AfxSetResourceHandle(previous);
    }
    void Press(UINT message, int x)
    {
        // The position is packed into 16 bits: -300 travels as 0xFED4 and becomes negative again
        // only when read as signed. The fixed y of 10 lies inside the slider's 20 rows.
        slider->SendMessage(message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(x, 10));
    }

    HINSTANCE previous = nullptr;
    CTestDialog dialog;
    CTestGroup group;
    CSSliderCtrl* slider = nullptr;
    CSSliderCtrl* other = nullptr;
};

TEST_F(SSliderCtrl, MadeByNameWithItsSizeAndLayout)
{
    EXPECT_EQ(std::string(GetLinkedCtrlClassName(keLinkedSlider)), "CSSliderCtrl");
    CSSliderCtrl* made = static_cast<CSSliderCtrl*>(CRuntimeClass::CreateObject("CSSliderCtrl"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPreferredSize().cx, 41);
    EXPECT_EQ(made->GetPreferredSize().cy, 20);
    delete made;
    ASSERT_NE(CSSliderCtrl::GetSkin(), nullptr);
    EXPECT_TRUE(CSSliderCtrl::GetSkin()->IsInitialised());
    // The template's width, the slider's own height.
    const RECT client = slider->GetClientRect();
    EXPECT_GT(client.right, 41);
    EXPECT_EQ(client.bottom, 20);
    // The range does not span the whole client width: in a window 112 pixels wide, 0 lies at x 5
    // and 500 at x 105.
    EXPECT_DOUBLE_EQ(slider->ValueToX(0), 5);
    EXPECT_DOUBLE_EQ(slider->ValueToX(500), client.right - 7);
    EXPECT_EQ(other->GetValue(), 250);
}

TEST_F(SSliderCtrl, KeysAndWheelFollowTheTable)
{
    // The page keys move by 100, a fifth of the range, and stop at its ends: 450 gives 500 and 30
    // gives 0. Arrows and wheel move by the step of 1. A wheel message with a delta of zero counts
    // as a turn back, hence 249.
    const struct
    {
        UINT message;
        WPARAM key;
        double start, expected;
    } cases[] = {
        // clang-format off
        {WM_KEYDOWN, VK_NEXT, 250, 350},  {WM_KEYDOWN, VK_PRIOR, 250, 150}, {WM_KEYDOWN, VK_NEXT, 450, 500},
        {WM_KEYDOWN, VK_PRIOR, 30, 0},    {WM_KEYDOWN, VK_END, 250, 500},   {WM_KEYDOWN, VK_HOME, 250, 0},
        {WM_KEYDOWN, VK_RIGHT, 250, 251}, {WM_KEYDOWN, VK_DOWN, 250, 251},  {WM_KEYDOWN, VK_LEFT, 250, 249},
        {WM_KEYDOWN, VK_UP, 250, 249},    {WM_KEYDOWN, VK_UP, 0, 0},
        // clang-format on
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 250, 251},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 250, 249},
        {WM_MOUSEWHEEL, 0, 250, 249},
    };
    for (const auto& c : cases)
    {
        group.SetValues(CSValueRecord{0, 500, c.start, 3});
        g_notifies = 0;
        slider->SendMessage(c.message, c.key, 1);
        EXPECT_EQ(slider->GetValue(), c.expected) << c.key << " from " << c.start;
        // Reported: the other control of the group follows.
        EXPECT_EQ(other->GetValue(), c.expected) << c.key;
        // Exactly one report even where the value cannot move, as with Up at 0; a drag that
        // changes nothing sends none.
        EXPECT_EQ(g_notifies, 1) << c.key;
    }
    // Other keys go to the parent and change nothing.
    group.SetValues(CSValueRecord{0, 500, 250, 3});
    // Empties the queue first, so that the key found below can only be the one the slider passes
    // on by posting it to the dialog.
    Pump();
    slider->SendMessage(WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(slider->GetValue(), 250);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, dialog.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('A'));
    // A disabled slider ignores keys.
    slider->EnableWindow(false);
    // Disabling a window stops user input but not sent messages, so this reaches the slider and
    // tests its own refusal.
    slider->SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(slider->GetValue(), 250);
}

TEST_F(SSliderCtrl, DragKeepsTheGrabPointAndStopsAtTheEnds)
{
    const int thumbX = static_cast<int>(slider->ValueToX(250));
    const int high = slider->GetClientRect().right - 7;

    // On the thumb: the press point keeps its distance from the value.
    Press(WM_LBUTTONDOWN, thumbX + 3);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetGrabOffset(), 3);
    EXPECT_EQ(slider->GetValue(), 250);
    EXPECT_EQ(CWnd::GetCapture(), slider);
    // The pointer is 13 pixels right of the thumb's old place; less the grab offset of 3, the
    // value is taken at thumbX + 10.
    Press(WM_MOUSEMOVE, thumbX + 3 + 10);
    // The value under the moved grab point, on its step.
    EXPECT_EQ(slider->GetValue(), CSValueModel::RoundHalfAway(slider->XToValue(thumbX + 10)));
    EXPECT_NEAR(slider->ValueToX(slider->GetValue()), thumbX + 10, 0.5);
    EXPECT_EQ(other->GetValue(), slider->GetValue());
    // Beyond either end.
    Press(WM_MOUSEMOVE, 5000);
    EXPECT_EQ(slider->GetValue(), 500);
    Press(WM_MOUSEMOVE, -300);
    EXPECT_EQ(slider->GetValue(), 0);
    // The same integer position again changes and sends nothing.
    g_notifies = 0;
    // Less the grab offset this is x 5, the place of value 0, where the slider already stands
    // after the move to -300.
    Press(WM_MOUSEMOVE, 5 + 3);
    EXPECT_EQ(g_notifies, 0);
    Press(WM_LBUTTONUP, 5 + 3);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Beside the thumb: it jumps to the press.
    Press(WM_LBUTTONDOWN, high);
    EXPECT_EQ(slider->GetGrabOffset(), 0);
    EXPECT_EQ(slider->GetValue(), 500);
    Press(WM_LBUTTONUP, high);
}

TEST_F(SSliderCtrl, LosingTheCaptureEndsTheDrag)
{
    const int thumbX = static_cast<int>(slider->ValueToX(250));
    for (int way = 0; way < 2; ++way)
    {
        group.SetValues(CSValueRecord{0, 500, 250, 3});
        Press(WM_LBUTTONDOWN, thumbX);
        ASSERT_TRUE(slider->IsDragging());
        if (way == 0)
            SetCapture(dialog.m_hWnd);  // another window takes the mouse
        else
            slider->SendMessage(WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(slider->IsDragging()) << way;
        EXPECT_NE(CWnd::GetCapture(), slider) << way;
        // In the first round the dialog still holds the mouse; it is let go before the next press.
        ReleaseCapture();
        // Moves without a drag no longer set values.
        Press(WM_MOUSEMOVE, thumbX + 40);
        EXPECT_EQ(slider->GetValue(), 250) << way;
    }
}

// The slider as composed in the test: the background, then the stretched
// track, then the thumb, at the opacity.
std::vector<uint32_t> ExpectedSlider(const CSSliderCtrl& s, double opacity, int look)
{
    // Repeats the slider's integer arithmetic exactly, since the result is compared for equality.
    // At opacity 0.4 op is 102, and an opaque pixel's alpha becomes 102 * 255 >> 8 = 101. Full
    // opacity skips the scaling, which would otherwise turn 255 into 254.
    const CSSliderCtrlSkin& skin = *CSSliderCtrl::GetSkin();
    const RECT client = s.GetClientRect();
    const int w = client.right, h = client.bottom;
    const CIntRect track = s.GetLayout().TrackRect(w);
    const RECT thumb = s.GetThumbRect();
    const uint32_t op = static_cast<uint32_t>(opacity * 255.0);
    const auto fade = [op](uint32_t p) { return op >= 255 ? p : (p & 0xFFFFFFu) | (((op * (p >> 24)) >> 8) << 24); };
    std::vector<uint32_t> out(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t p = PixelFromColorRef(GetSysColor(COLOR_BTNFACE));
            if (y < 15 && x >= track.left && x < track.right)
            {
                const int lx = x - track.left;
                // The two end pieces take 15 pixels each and the 15 columns between are stretched
                // over the rest. For a track 100 wide, middle is 70 and lx 50 reads column 35 * 15
                // / 70 = 7. A track of 30 or less never reaches the division.
                const int middle = track.Width() - 30;
                uint32_t piece;
                if (lx < 15)
                    piece = skin.TrackLeft(look).At(lx, y);
                else if (x >= track.right - 15)
                    piece = skin.TrackRight(look).At(x - (track.right - 15), y);
                else
                    piece = skin.TrackMiddle(look).At((lx - 15) * 15 / middle, y);
                BlendPixel(p, fade(piece));
            }
            if (x >= thumb.left && x < thumb.right && y >= thumb.top && y < thumb.bottom)
                BlendPixel(p, fade(skin.Thumb(look).At(x - thumb.left, y - thumb.top)));
            out[static_cast<size_t>(y * w + x)] = p & 0xFFFFFFu;
        }
    return out;
}

TEST_F(SSliderCtrl, ComposedAtFullOrReducedOpacity)
{
    const auto enabled = Snapshot(*slider);
    EXPECT_EQ(enabled, ExpectedSlider(*slider, 1.0, CSSliderCtrlSkin::keLookNormal));
    slider->EnableWindow(false);
    const auto disabled = Snapshot(*slider);
    EXPECT_EQ(disabled, ExpectedSlider(*slider, 0.4, CSSliderCtrlSkin::keLookNormal));
    EXPECT_NE(enabled, disabled);
    slider->EnableWindow(true);
    // Sent directly, so the slider takes on its focused look without the window needing the real
    // keyboard focus.
    slider->SendMessage(WM_SETFOCUS, 0, 0);
    const auto focused = Snapshot(*slider);
    // The focus rectangle lies on top; compare away from the border.
    const auto expected = ExpectedSlider(*slider, 1.0, CSSliderCtrlSkin::keLookHot);
    const int w = slider->GetClientRect().right;
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < w - 2; ++x)
            ASSERT_EQ(focused[static_cast<size_t>(y * w + x)], expected[static_cast<size_t>(y * w + x)])
                << x << "," << y;
}

TEST_F(SSliderCtrl, GraphTakesTheKindAndDrawsItsCurve)
{
    EXPECT_EQ(std::string(GetLinkedCtrlClassName(keLinkedGraph)), "CSGraphCtrl");
    for (int kind : {1, 0})
    {
        // The kind is set outside any control and picked up when the graph is made, so it must
        // come before AddControl. It outlives the group, which is why the test ends by setting it
        // back to 0.
        SetGraphKind(kind);
        ASSERT_TRUE(group.AddControl(keLinkedGraph, IDC_CTRL_C));
        CSGraphCtrl* graph = static_cast<CSGraphCtrl*>(group.GetControls().back());
        EXPECT_EQ(graph->GetKind(), kind);
        const RECT client = graph->GetClientRect();
        EXPECT_EQ(client.right, 48);
        EXPECT_EQ(client.bottom, 48);
        EXPECT_EQ(graph->GetValue(), 250);

        for (bool enable : {true, false})
        {
            graph->EnableWindow(enable);
            const double opacity = enable ? 1.0 : 0.4;
            std::vector<uint32_t> pixels(48 * 48);
            const uint32_t face = PixelFromColorRef(GetSysColor(COLOR_BTNFACE));
            const CDibSurface& back = CSGraphCtrl::GetSkin()->Background();
            for (int i = 0; i < 48 * 48; ++i)
            {
                uint32_t p = back.GetPixels()[i];
                const uint32_t op = static_cast<uint32_t>(opacity * 255.0);
                if (op < 255)
                    p = (p & 0xFFFFFFu) | (((op * (p >> 24)) >> 8) << 24);
                pixels[static_cast<size_t>(i)] = face;
                BlendPixel(pixels[static_cast<size_t>(i)], p);
            }
            // The surface draws straight into the vector's memory, so the curve ends up in pixels,
            // which must not be resized meanwhile.
            CDibSurface expected(pixels.data(), 48, 48, 0, 0, false);
            // The 0.5 is the group's value as a share of its range: 250 of 0 to 500.
            DrawGraphCurve(expected, kind, 0.5, opacity);
            for (uint32_t& p : pixels)
                p &= 0xFFFFFFu;
            EXPECT_EQ(Snapshot(*graph), pixels) << kind << " " << enable;
        }
        group.RemoveById(IDC_CTRL_C, true);
        // Put a template back for the next kind.
        CreateWindowExW(0, L"BUTTON", L"C", WS_CHILD, 4, 76, 80, 20, dialog.m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CTRL_C)), nullptr, nullptr);
    }
    SetGraphKind(0);
}

}  // namespace

#endif
