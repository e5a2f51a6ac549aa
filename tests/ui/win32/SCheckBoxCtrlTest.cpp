/*
 * Drives a tick box and a group box frame inside a real dialog and compares their behaviour and
 * exact pixels with the expected rules. Input goes in as window messages sent straight to the
 * control, and the dialog records the WM_COMMANDs that come back. For painting, Snapshot has the
 * control draw into a memory bitmap, and the tests rebuild each expected pixel from the skin or
 * the frame helpers. The tick box tests need the module's resources to be current before the
 * control is created, which the fixture arranges and later undoes.
 */
#include "ui/win32/SCheckBoxCtrl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"
#include "ui/SCtrlSurface.h"
#include "ui/SGroupBoxFrame.h"
#include "ui/win32/SCtrlBase.h"
#include "ui/win32/SGroupBox.h"

#include "CtrlTestIds.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

HMODULE ModuleResources()
{
    // Loaded on the first call and kept for the rest of the process, so all tests share one
    // handle.
    static HMODULE module = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Keeps the whole wParam of each command from the test controls: the id in the low word, the
// notification code in the high word. Comparing an entry with a bare id therefore also checks that
// the code is 0.
class CCommandDialog : public CDialog
{
public:
    CCommandDialog() : CDialog(IDD_CTRL_TEST, GetModuleHandleW(nullptr)) {}
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) >= IDC_CTRL_A && LOWORD(wParam) <= IDC_CTRL_C)
        {
            commands.push_back(wParam);
            *result = 0;
            // Handled here, so these commands do not reach CDialog; other messages do.
            return true;
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
    std::vector<WPARAM> commands;
};

// Empties the thread's message queue and returns without waiting for more.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Client pixels painted through WM_PRINTCLIENT over a marker, 0x00RRGGBB.
std::vector<uint32_t> Snapshot(CWnd& wnd, uint32_t marker = 0)
{
    const RECT client = wnd.GetClientRect();
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so row 0 is the top one. At 32 bits a pixel
    // rows have no padding, and pixel (x, y) is at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::fill(bits, bits + client.right * client.bottom, marker);
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch its drawing; without the flush the bits could be read before it is finished.
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + client.right * client.bottom);
    // The top byte is no part of the colour and GDI does not keep it meaningful, so it is cleared
    // before any comparison.
    for (uint32_t& p : pixels)
        p &= 0xFFFFFFu;
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

class SCheckBoxCtrl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ModuleResources(), nullptr) << CLARIVEX_MODULE_FILE;
        previous = AfxGetResourceHandle();
        // Must come before CreateOn, so that resources the control looks up through the current
        // handle come from the module. The dialog is not affected: it names the test program as
        // the source of its template.
        AfxSetResourceHandle(ModuleResources());
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(box.CreateOn(IDC_CTRL_A, &dialog));
    }
    void TearDown() override
    {
        // The control goes before its parent, and the old resource handle returns only after both
        // windows are gone and the queue is empty.
        box.DestroyWindow();
        dialog.DestroyWindow();
        Pump();
        AfxSetResourceHandle(previous);
    }
    void Mouse(UINT message, int x, int y = 5)
    {
        // SendMessage calls the window procedure directly, so the result can be checked at once,
        // without Pump. Coordinates are relative to the control's client area.
        box.SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    HINSTANCE previous = nullptr;
    CCommandDialog dialog;
    CSCheckBoxCtrl box;
};

TEST_F(SCheckBoxCtrl, SizeFromCaptionAndBox)
{
    EXPECT_NE(CRuntimeClass::CreateObject("CSCheckBoxCtrl"), nullptr);
    ASSERT_TRUE(CSCheckBoxCtrl::GetSkin()->IsInitialised());
    const RECT boxRect = box.GetBoxRect();
    EXPECT_EQ(boxRect.right - boxRect.left, 16);
    EXPECT_EQ(boxRect.bottom - boxRect.top, 16);
    const RECT client = box.GetClientRect();
    // Fixed width: the caption and box, not the template's width.
    EXPECT_EQ(client.right, box.GetCaptionExtent().cx + 16 + 2);
}

TEST_F(SCheckBoxCtrl, OnlyAPressThatBeganHereToggles)
{
    const struct
    {
        const char* name;
        bool press;
        bool loseCapture;
        int releaseX;
        bool toggles;
    } cases[] = {
        {"press and release on it", true, false, 5, true},
        {"release without a press", false, false, 5, false},
        {"released outside", true, false, 500, false},
        {"capture lost before release", true, true, 5, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts unticked with no commands recorded, so the counts below belong to that
        // case alone.
        box.SetTicked(false);
        dialog.commands.clear();
        if (c.press)
        {
            Mouse(WM_LBUTTONDOWN, 5);
            EXPECT_TRUE(box.IsPressed()) << c.name;
            EXPECT_EQ(CWnd::GetCapture(), &box) << c.name;
        }
        if (c.loseCapture)
        {
            // Giving the capture to the dialog takes it from the box, which is told by
            // WM_CAPTURECHANGED; releasing it then leaves no window with the capture. The
            // button-up that follows must not count as a click.
            SetCapture(dialog.m_hWnd);
            ReleaseCapture();
        }
        Mouse(WM_LBUTTONUP, c.releaseX);
        EXPECT_EQ(box.IsTicked(), c.toggles) << c.name;
        // Fatal on a mismatch, because the next check reads commands[0].
        ASSERT_EQ(dialog.commands.size(), c.toggles ? 1u : 0u) << c.name;
        if (c.toggles)
        {
            EXPECT_EQ(dialog.commands[0], WPARAM(IDC_CTRL_A));
        }
        EXPECT_FALSE(box.IsPressed()) << c.name;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.name;
    }
}

TEST_F(SCheckBoxCtrl, SpaceTogglesAndDisabledIgnoresInput)
{
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_EQ(dialog.commands.size(), 1u);
    box.EnableWindow(false);
    // Windows withholds only real user input from a disabled window; sent messages still arrive.
    // The control itself has to ignore these, and the command count stays at the 1 from the first
    // key press.
    box.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    Mouse(WM_LBUTTONDOWN, 5);
    Mouse(WM_LBUTTONUP, 5);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_FALSE(box.IsPressed());
    EXPECT_EQ(dialog.commands.size(), 1u);
}

TEST_F(SCheckBoxCtrl, PiecesComposedAtTheLooksOpacity)
{
    const CSCheckBoxCtrlSkin& skin = *CSCheckBoxCtrl::GetSkin();
    for (bool ticked : {false, true})
        for (bool enabled : {true, false})
        {
            box.EnableWindow(enabled);
            box.SetTicked(ticked);
            const auto pixels = Snapshot(box);
            const int w = box.GetClientRect().right;
            const CSCheckBoxCtrlSkin::CSet& set = skin.GetSet(CSCheckBoxCtrlSkin::keLookNormal);
            // Disabled uses the same normal pictures at opacity 102 of 255.
            const uint32_t op = enabled ? 255u : static_cast<uint32_t>(0.4 * 255.0);
            // Scales only the alpha, as the colours are not premultiplied: at 102, alpha 255
            // becomes (102 * 255) >> 8 = 101. Full opacity skips the formula, which would turn 255
            // into 254.
            const auto fade = [op](uint32_t p) {
                return op >= 255 ? p : (p & 0xFFFFFFu) | (((op * (p >> 24)) >> 8) << 24);
            };
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                {
                    // Same order as the control is expected to paint: face colour, box, then mark.
                    // PixelFromColorRef is needed because a COLORREF has red in its low byte and a
                    // bitmap pixel has blue there.
                    uint32_t p = PixelFromColorRef(GetSysColor(COLOR_BTNFACE));
                    BlendPixel(p, fade(set.box.At(x, y)));
                    // The mark is 11 by 11, set 2 pixels in: box pixel (2, 2) takes mark pixel (0,
                    // 0), and (12, 12) takes (10, 10).
                    if (ticked && x >= 2 && y >= 2 && x < 13 && y < 13)
                        BlendPixel(p, fade(set.mark.At(x - 2, y - 2)));
                    ASSERT_EQ(pixels[static_cast<size_t>(y * w + x)], p & 0xFFFFFFu)
                        << x << "," << y << " ticked " << ticked << " enabled " << enabled;
                }
            // The caption: black when enabled, the shadow colour when not.
            const COLORREF ink = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW);
            const uint32_t inkPixel = PixelFromColorRef(ink) & 0xFFFFFFu;
            bool found = false;
            for (int y = 0; y < box.GetClientRect().bottom; ++y)
                for (int x = 18; x < w; ++x)
                    found |= pixels[static_cast<size_t>(y * w + x)] == inkPixel;
            EXPECT_TRUE(found) << enabled;
        }
}

TEST(SGroupBox, FramePixelsFollowTheRule)
{
    CCommandDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND templ = CreateWindowExW(0, L"BUTTON", L"Frame", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 120, 70,
                                 dialog.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(templ, nullptr);
    CSGroupBox group;
    ASSERT_TRUE(group.SubclassWindow(templ));
    EXPECT_EQ(group.GetCaption(), "Frame");
    // Subclassing moves the caption into the object and leaves the window's own text empty.
    EXPECT_EQ(group.GetWindowText(), "");
    EXPECT_EQ(group.GetFrameColor(), GroupBoxFrameColor(GetSysColor(COLOR_BTNSHADOW)));

    // A colour the control is not expected to paint, so any pixel still holding it was left
    // untouched.
    constexpr uint32_t kMarker = 0x123456;
    const auto pixels = Snapshot(group, kMarker);
    const RECT client = group.GetClientRect();
    const int w = client.right;
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * w + x)]; };
    const uint32_t frame = PixelFromColorRef(group.GetFrameColor()) & 0xFFFFFFu;
    // Right and bottom are the last drawn column and row, not one past them; the loops below read
    // pixels at those positions.
    const CIntRect r = GroupBoxFrameRect(CIntRect{0, 0, client.right, client.bottom});
    CFont font;
    ASSERT_TRUE(CSCtrlBase::MakeCaptionFont(font));
    HDC measure = GetDC(group.m_hWnd);
    HGDIOBJ oldFont = SelectObject(measure, font.GetSafeHandle());
    SIZE text = {};
    GetTextExtentPoint32A(measure, "Frame", 5, &text);
    SelectObject(measure, oldFont);
    ReleaseDC(group.m_hWnd, measure);
    // First column right of the caption's background, which starts at 16 and is 3 wider than the
    // text: a 30 pixel text fills columns 16 to 48, giving 49.
    const int captionRight = text.cx + 19;

    // Straight runs: exactly from corner + 5 to the far corner - 5.
    for (int x = r.left + 5; x <= r.right - 5; ++x)
    {
        EXPECT_EQ(at(x, r.bottom), frame) << x;
        if (x >= captionRight)  // the caption covers the top edge's start
        {
            EXPECT_EQ(at(x, r.top), frame) << x;
        }
    }
    for (int y = r.top + 5; y <= r.bottom - 5; ++y)
    {
        EXPECT_EQ(at(r.left, y), frame) << y;
        EXPECT_EQ(at(r.right, y), frame) << y;
    }
    for (const CGroupBoxPixel& p : GroupBoxCornerPixels(r, group.GetFrameColor(), group.GetBackgroundColor()))
        EXPECT_EQ(at(p.x, p.y), PixelFromColorRef(p.colour) & 0xFFFFFFu) << p.x << "," << p.y;
    // Nothing at the outermost corner positions, nor outside the frame.
    for (const auto& xy : {std::pair{r.left, r.top}, std::pair{r.right, r.top}, std::pair{r.left, r.bottom},
                           std::pair{r.right, r.bottom}, std::pair{r.left + 1, r.bottom}, std::pair{0, 40}})
        EXPECT_EQ(at(xy.first, xy.second), kMarker) << xy.first << "," << xy.second;
    // The caption sits on a background-filled rectangle at (16, 0).
    const uint32_t face = PixelFromColorRef(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFFu;
    EXPECT_EQ(at(captionRight - 1, 0), face);
    // Row text.cy is one below the text's last row, so the background is at least one row taller
    // than the text.
    EXPECT_EQ(at(captionRight - 1, text.cy), face);
    // The columns on either side of the filled rectangle keep the marker, which fixes both its
    // edges exactly.
    EXPECT_EQ(at(captionRight, 0), kMarker);
    EXPECT_EQ(at(15, 0), kMarker);
    // Detaches the object while the window still exists; the button itself is a child of the
    // dialog and is destroyed with it.
    group.UnsubclassWindow();
    dialog.DestroyWindow();
    Pump();
}

}  // namespace

#endif
