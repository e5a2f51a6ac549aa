/*
 * Draws button frames, buttons and a logo into memory bitmaps and compares their pixels with
 * system colours or with a reference built on the spot. The frame tests put counting fakes in
 * place of the theme functions, so they see which part and state were asked for without needing a
 * real theme. The control tests subclass real child windows of a dialog, send them mouse messages,
 * and read back the commands the dialog recorded. The theme table, the themed flag and the
 * resource handle are process-wide, so the fixtures save or reset what they change and the order
 * of their set-up and tear-down matters.
 */
#include "ui/win32/ButtonFrame.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <vector>

#include "compositing/LayerBlend.h"
#include "core/RasterImage.h"
#include "core/RowPipe.h"
#include "core/SharedTables.h"
#include "platform/OsShell.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"
#include "ui/win32/ImageButton.h"
#include "ui/win32/LogoLink.h"
#include "ui/win32/StateButton.h"

#include "CtrlTestIds.h"

namespace
{

// Drains the thread's queue and returns as soon as it is empty, since PeekMessageW does not wait.
// TearDown calls it after destroying the dialog, so that messages still queued are handled before
// the next test builds its own dialog.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A 32-bit top-down memory bitmap to draw into, pixels 0x00RRGGBB.
struct CCanvas
{
    // The fill is an arbitrary colour that shows up where nothing was drawn. At 32 bits a row
    // needs no padding, so pixel (x, y) is simply bits[y * w + x].
    CCanvas(int width, int height, uint32_t fill = 0x123456) : w(width), h(height)
    {
        BITMAPINFO info = {};
        // The negative height makes the bitmap top-down; with a positive one row 0 of bits would
        // be the bottom line and At would read upside down.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
        std::fill(bits, bits + w * h, fill);
    }
    // The first bitmap goes back into the device context before the deletion, because GDI does not
    // delete a bitmap that is still selected.
    ~CCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t At(int x, int y) const
    {
        // GDI may batch its drawing, so it is flushed before the memory is read directly. The top
        // byte carries no colour here and is masked off, which keeps comparisons to red, green and
        // blue.
        GdiFlush();
        return bits[y * w + x] & 0xFFFFFFu;
    }
    std::vector<uint32_t> Pixels() const
    {
        GdiFlush();
        std::vector<uint32_t> p(bits, bits + w * h);
        for (uint32_t& v : p)
            v &= 0xFFFFFFu;
        return p;
    }
    int w, h;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t* bits = nullptr;
};

// A COLORREF holds red in its low byte while the canvas holds blue there, so the two are swapped:
// 0x00C8D0D4 becomes 0xD4D0C8.
uint32_t Sys(int index)
{
    const COLORREF c = GetSysColor(index);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A fake visual-styles library.
int g_opened = 0, g_closed = 0, g_drawnPart = 0, g_drawnState = 0;
// While true, FakeOpen still counts the call but gives no theme, which stands for a theme that
// does not open.
bool g_openFails = false;
// The handle is just a non-null token. It is only handed on to the other two fakes, which ignore
// it.
HANDLE WINAPI FakeOpen(HWND, LPCWSTR className)
{
    ++g_opened;
    EXPECT_STREQ(className, L"BUTTON");
    return g_openFails ? nullptr : reinterpret_cast<HANDLE>(0x1234);
}
HRESULT WINAPI FakeClose(HANDLE)
{
    ++g_closed;
    return S_OK;
}
// Leaves the device context untouched, so a pixel that changes in a themed test was drawn by
// DrawButtonFrame itself.
HRESULT WINAPI FakeDraw(HANDLE, HDC, int part, int state, const RECT*, const RECT*)
{
    g_drawnPart = part;
    g_drawnState = state;
    return S_OK;
}

// Runs each test with the fake theme functions installed and all counters at zero, then puts the
// earlier functions back.
class ButtonFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CThemeApi fake;
        fake.open = &FakeOpen;
        fake.close = &FakeClose;
        fake.draw = &FakeDraw;
        previous = SetThemeApiForTest(fake, true);
        g_opened = g_closed = g_drawnPart = g_drawnState = 0;
        g_openFails = false;
    }
    void TearDown() override
    {
        // SetUp passes true with a full table. Here the flag is worked out from the saved
        // pointers, so a table that lacks one of the three functions goes back with false.
        SetThemeApiForTest(previous, previous.open && previous.close && previous.draw);
        SetThemed(false);
    }
    CThemeApi previous;
};

// The path is checked on every system, but the loaded module only if the theme library could be
// loaded at all.
TEST(ThemeLibrary, LoadedFromTheSystemDirectoryOnly)
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring path = ThemeLibraryPath();
    EXPECT_EQ(path, std::wstring(system, length) + L"\\UxTheme.dll");
    if (LoadTheme())
    {
        HMODULE loaded = GetModuleHandleW(L"uxtheme.dll");
        ASSERT_NE(loaded, nullptr);
        wchar_t file[MAX_PATH];
        const DWORD n = GetModuleFileNameW(loaded, file, MAX_PATH);
        std::wstring a(file, n), b = path;
        // Windows file names ignore case and the loader may report another spelling, so both paths
        // are lowered before they are compared.
        for (auto* s : {&a, &b})
            for (wchar_t& c : *s)
                c = static_cast<wchar_t>(std::towlower(c));
        EXPECT_EQ(a, b);
    }
    // Later calls give the first answer.
    EXPECT_EQ(LoadTheme(), LoadTheme());
}

TEST_F(ButtonFrame, ClassicFrameWhenThemesAreOffOrTheThemeDoesNotOpen)
{
    const RECT rect = {0, 0, 30, 20};
    // The expected edge colours for each look. Only the pressed look swaps light and dark, which
    // makes the frame appear sunk; normal, hot and disabled share the raised edges.
    const struct
    {
        int look;
        uint32_t outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } looks[] = {
        {keButtonNormal, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW)},
        {keButtonHot, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW)},
        {keButtonPressed, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_3DLIGHT)},
        {keButtonDisabled, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW)},
    };
    for (int way = 0; way < 2; ++way)
    {
        // Themes off, or on with a theme that does not open.
        SetThemed(way == 1);
        // Also set in the first round, where it has no effect: with themes off the theme must not
        // even be asked for, as the count of zero below shows.
        g_openFails = true;
        for (const auto& l : looks)
        {
            CCanvas canvas(30, 20);
            DrawButtonFrame(canvas.dc, l.look, rect, false);
            EXPECT_EQ(canvas.At(0, 0), l.outerTopLeft) << l.look;
            // The right and bottom edges own the shared corners. With a width of 30 the top line
            // ends at x = 28, and (29, 0) already has the bottom-right colour.
            EXPECT_EQ(canvas.At(28, 0), l.outerTopLeft) << l.look;
            EXPECT_EQ(canvas.At(0, 18), l.outerTopLeft) << l.look;
            EXPECT_EQ(canvas.At(29, 19), l.outerBottomRight) << l.look;
            EXPECT_EQ(canvas.At(29, 0), l.outerBottomRight) << l.look;
            EXPECT_EQ(canvas.At(1, 1), l.innerTopLeft) << l.look;
            EXPECT_EQ(canvas.At(28, 18), l.innerBottomRight) << l.look;
            EXPECT_EQ(canvas.At(15, 10), Sys(COLOR_BTNFACE)) << l.look;
        }
        // With themes on, each of the four looks tries to open the theme once and falls back on
        // its own; a failure is not remembered.
        EXPECT_EQ(g_opened, way == 1 ? 4 : 0);
        g_opened = 0;
    }
    // The focus rectangle three pixels in.
    CCanvas plain(30, 20), focused(30, 20);
    DrawButtonFrame(plain.dc, keButtonNormal, rect, false);
    DrawButtonFrame(focused.dc, keButtonNormal, rect, true);
    bool dotted = false;
    for (int x = 3; x < 27; ++x)
    {
        // One differing pixel is enough, since a dotted line leaves some pixels of the row as they
        // were.
        dotted |= focused.At(x, 3) != plain.At(x, 3);
        EXPECT_EQ(focused.At(x, 2), plain.At(x, 2)) << x;
        // Columns 3 and 26 are the sides of the focus rectangle and run through row 4 too, so only
        // columns 4 to 25 must be unchanged there.
        if (x > 3 && x < 26)  // inside the focus rectangle
        {
            EXPECT_EQ(focused.At(x, 4), plain.At(x, 4)) << x;
        }
    }
    EXPECT_TRUE(dotted);
}

// Focus is passed as true for every look, yet must leave no trace of its own: with a theme, the
// state number alone carries it.
TEST_F(ButtonFrame, ThemedFrameDrawsThePushButtonPartOnly)
{
    SetThemed(true);
    ASSERT_TRUE(IsThemed());
    for (int look : {keButtonNormal, keButtonHot, keButtonPressed, keButtonDisabled, keButtonFocused})
    {
        CCanvas canvas(30, 20);
        const auto before = canvas.Pixels();
        DrawButtonFrame(canvas.dc, look, RECT{0, 0, 30, 20}, true);
        EXPECT_EQ(g_drawnPart, 1);
        // The look goes to the theme unchanged as its state, so the look constants must keep the
        // theme's numbering.
        EXPECT_EQ(g_drawnState, look);
        // Checked after each look, so every theme handle is closed within the call that opened it.
        EXPECT_EQ(g_closed, g_opened);
        // Nothing more: no fill, no focus rectangle.
        EXPECT_EQ(canvas.Pixels(), before) << look;
    }
}

#if defined(CLARIVEX_MODULE_FILE)

// Loaded on the first call and kept for the whole run. As a data file the module only supplies
// resources; none of its code runs. If loading fails, null is kept and SetUp stops each test.
HMODULE ModuleResources()
{
    static HMODULE module = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Collects the WM_COMMAND messages of ids 1100 to 1110, the range the test controls lie in, and
// reports them as handled. Everything else takes the normal dialog path.
class CCommandDialog : public CDialog
{
public:
    // The dialog template comes from the test program itself, whereas the pictures come from the
    // module that SetUp makes the resource source.
    CCommandDialog() : CDialog(IDD_CTRL_TEST, GetModuleHandleW(nullptr)) {}
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) >= 1100 && LOWORD(wParam) <= 1110)
        {
            // The whole wParam is kept, not just the id. Its high word is the notification code,
            // so comparing it with a bare id also proves that the code was zero, a plain click.
            commands.push_back(wParam);
            *result = 0;
            return true;
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
    std::vector<WPARAM> commands;
};

class Buttons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ModuleResources(), nullptr);
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(ModuleResources());
        ASSERT_TRUE(dialog.Create());
    }
    void TearDown() override
    {
        // Destroying the dialog also destroys the children made by Template, and this happens
        // while the module is still the resource source.
        dialog.DestroyWindow();
        Pump();
        AfxSetResourceHandle(previous);
    }
    // Makes a child window at (100, 40) in the dialog for a test to subclass. The background
    // comparisons rely on that position. For a child window the menu argument carries the control
    // id.
    HWND Template(const wchar_t* cls, DWORD style, int id, int w = 60, int h = 20)
    {
        return CreateWindowExW(0, cls, L"T", WS_CHILD | WS_VISIBLE | style, 100, 40, w, h, dialog.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HINSTANCE previous = nullptr;
    CCommandDialog dialog;
};

// What a gesture does: press or not, capture lost or not, release inside or not.
struct CGesture
{
    const char* name;
    bool press;
    bool loseCapture;
    bool inside;
    bool acts;
};
// Only the first row has a press, an unbroken capture and a release inside. Each of the others
// breaks just one of these conditions, so a failure points at the condition that was missed.
constexpr CGesture kGestures[] = {
    {"click", true, false, true, true},
    {"release without a press", false, false, true, false},
    {"released outside", true, false, false, false},
    {"capture lost before release", true, true, true, false},
};

template <class TWnd>
void Perform(TWnd& wnd, HWND other, const CGesture& g)
{
    if (g.press)
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    if (g.loseCapture)
    {
        // Giving the capture to another window tells the old holder that it has lost it. The
        // release that follows leaves no holder, as the checks after the gesture expect.
        SetCapture(other);
        ReleaseCapture();
    }
    // The message goes straight to the window, so it arrives even without the capture. At x = 500
    // it lies outside every control made here, the widest being 85.
    wnd.SendMessage(WM_LBUTTONUP, 0, g.inside ? MAKELPARAM(5, 5) : MAKELPARAM(500, 5));
}

TEST_F(Buttons, StateButtonActsOnlyOnAClickThatBeganOnIt)
{
    CStateButton push, toggle;
    ASSERT_TRUE(push.SubclassWindow(Template(L"BUTTON", BS_PUSHBUTTON, 1105)));
    ASSERT_TRUE(toggle.SubclassWindow(Template(L"BUTTON", BS_AUTOCHECKBOX, 1106)));
    EXPECT_FALSE(push.IsToggle());
    EXPECT_TRUE(toggle.IsToggle());
    // Subclassing replaces the button type by owner-draw, so the checkbox style can no longer be
    // read from the window and IsToggle has to answer from what was noted before.
    EXPECT_EQ(push.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(toggle.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    for (const CGesture& g : kGestures)
    {
        for (CStateButton* b : {&push, &toggle})
        {
            dialog.commands.clear();
            const bool ticked = b->IsTicked();
            Perform(*b, dialog.m_hWnd, g);
            // An assertion that stops the test, because commands[0] is read next.
            ASSERT_EQ(dialog.commands.size(), g.acts ? 1u : 0u) << g.name;
            if (g.acts)
            {
                EXPECT_EQ(dialog.commands[0], WPARAM(b->GetDlgCtrlID())) << g.name;
            }
            // A click that acts flips a toggle and leaves a push button alone. The toggle goes
            // from off to on with the first gesture, and the other three must leave it on.
            EXPECT_EQ(b->IsTicked(), b->IsToggle() && g.acts ? !ticked : ticked) << g.name;
            EXPECT_FALSE(b->IsPressed() || b->IsButtonDown() || b->IsCapturing()) << g.name;
            EXPECT_EQ(CWnd::GetCapture(), nullptr) << g.name;
        }
    }
    // BM_SETCHECK sets the toggle state; the look follows.
    toggle.SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(toggle.IsTicked());
    // A ticked toggle looks pressed even when idle, but disabled wins over ticked. The focused
    // look is given only when the second argument is true.
    EXPECT_EQ(toggle.GetLook(0, true), keButtonPressed);
    EXPECT_EQ(toggle.GetLook(ODS_DISABLED, true), keButtonDisabled);
    EXPECT_EQ(push.GetLook(ODS_FOCUS, true), keButtonFocused);
    EXPECT_EQ(push.GetLook(ODS_FOCUS, false), keButtonNormal);
    // The objects go out of scope here while their windows live until TearDown, so they are
    // detached first; otherwise messages would still reach destroyed objects.
    push.UnsubclassWindow();
    toggle.UnsubclassWindow();
}

TEST_F(Buttons, LogoLinkOpensTheMakersAddressThroughTheShellSeam)
{
    EXPECT_EQ(LoadMakerAddress(), "https://www.corvane.example/");
    CLogoLink logo;
    ASSERT_TRUE(logo.SubclassWindow(Template(L"STATIC", SS_LEFT, 1107, 85, 80)));
    logo.LoadLogo(105);
    ASSERT_TRUE(logo.IsLoaded());
    EXPECT_EQ(logo.GetLogo().GetWidth(), 85);
    EXPECT_EQ(logo.GetLogo().GetHeight(), 80);
    // TRUE says the cursor has been set, which stops the default handling from replacing it.
    EXPECT_EQ(logo.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(logo.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    for (const CGesture& g : kGestures)
    {
        // A new capture for each gesture, so m_opened holds only what this gesture opened.
        COsShellCapture shell;
        Perform(logo, dialog.m_hWnd, g);
        ASSERT_EQ(shell.m_opened.size(), g.acts ? 1u : 0u) << g.name;
        if (g.acts)
        {
            EXPECT_EQ(shell.m_opened[0].target, "https://www.corvane.example/");
            EXPECT_EQ(shell.m_opened[0].owner, static_cast<OsWindow>(dialog.m_hWnd));
        }
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << g.name;
    }

    // The logo over the dialog's own background, by its alpha.
    CCanvas background(85, 80), painted(85, 80);
    // Shifts the drawing so that the dialog's point (100, 40), where Template puts the logo, lands
    // on the canvas's (0, 0). The background then lines up with what lies under the logo.
    SetViewportOrgEx(background.dc, -100, -40, nullptr);
    dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(background.dc), 0);
    SetViewportOrgEx(background.dc, 0, 0, nullptr);
    logo.PaintTo(painted.dc);
    const CKitImage& kit = logo.GetLogo();
    // The loop below steps three bytes per pixel and reads an alpha value for each, so both facts
    // are asserted first.
    ASSERT_EQ(kit.GetBpp(), 24);
    ASSERT_TRUE(kit.AlphaIsValid());
    int clear = 0, solid = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 85; ++x)
        {
            // The image keeps its bottom line first, so screen row 0 is stored row 79.
            const int stored = 79 - y;
            const uint8_t* bgr = kit.GetBits(stored) + 3 * x;
            const uint32_t a = *kit.AlphaGetPointer(x, stored);
            // The expected value mixes each channel as (c * a + under * (255 - a) + 127) / 255,
            // where 127 rounds to nearest. For c = 200, a = 128 and under = 100 that is 38427 /
            // 255 = 150.
            const uint32_t under = background.At(x, y);
            uint32_t expected = 0;
            for (int c = 0; c < 3; ++c)
                expected |= ((bgr[c] * a + ((under >> (8 * c)) & 0xFF) * (255 - a) + 127) / 255) << (8 * c);
            ASSERT_EQ(painted.At(x, y), expected) << x << "," << y;
            clear += a == 0;
            solid += a == 255;
        }
    // Both kinds of pixel are there, so the blend was really exercised.
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    logo.UnsubclassWindow();
}

// The parent's background at the button's place with the classic face on it.
void PaintFace(CCommandDialog& dialog, const CCanvas& canvas, int left, int top, int look, bool focus = false)
{
    // The parent erases in its own coordinates, so the origin is moved for that one message and
    // set back before the face is drawn at (0, 0).
    SetViewportOrgEx(canvas.dc, -left, -top, nullptr);
    dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0);
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    const RECT rect = {0, 0, canvas.w, canvas.h};
    DrawClassicButtonFrame(canvas.dc, look, rect, focus);
    // The image button test changes the canvas memory directly after this call, so pending drawing
    // must have reached it.
    GdiFlush();
}

TEST_F(Buttons, ImageButtonBlendsItsPictureOverTheFace)
{
    // The lightness blend reads the shared tables, set up at library start.
    ASSERT_EQ(InitRowOpTables(), 0);
    // A newly built button leaves the themed flag equal to LoadTheme's answer. It is then switched
    // off, because the reference below is made from the classic face.
    const bool themes = LoadTheme();
    CImageButton button;
    EXPECT_EQ(IsThemed(), themes);
    SetThemed(false);
    // Odd spare room in both directions, so the centring is pinned.
    constexpr int kW = 27, kH = 25;
    ASSERT_TRUE(button.SubclassWindow(Template(L"BUTTON", BS_PUSHBUTTON, 1108, kW, kH)));
    ASSERT_EQ(button.SetImage(104), 0);
    const CRasterImage& picture = button.GetPicture();
    ASSERT_EQ(picture.GetWidth(), 16);
    ASSERT_EQ(picture.GetHeight(), 16);

    struct CLookCase
    {
        const char* name;
        UINT state;
        bool press;
        int look;
        int mode;
        int opacity;
        int shift;
    };
    // The rules the drawing must keep: opacity 200 when idle or focused, full opacity and a shift
    // of one pixel right and down when pressed, and a lightness blend at 100 when disabled.
    // Without a theme, focus keeps the normal look and adds its rectangle.
    const CLookCase cases[] = {
        {"normal", 0, false, keButtonNormal, keBlendModeNormal, 200, 0},
        {"focused", ODS_FOCUS, false, keButtonNormal, keBlendModeNormal, 200, 0},
        {"pressed", 0, true, keButtonPressed, keBlendModeNormal, 255, 1},
        {"disabled", ODS_DISABLED, false, keButtonDisabled, keBlendModeLightnessHLS, 100, 0},
    };
    for (const CLookCase& c : cases)
    {
        // The pressed case has an item state of 0, so the look must come from the button's own
        // mouse tracking.
        if (c.press)
            button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        CCanvas painted(kW, kH), expected(kW, kH);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 1108;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = c.state;
        item.hwndItem = button.m_hWnd;
        item.hDC = painted.dc;
        item.rcItem = {0, 0, kW, kH};
        button.DrawItem(&item);
        // Released outside, so the press ends without a click and the next case starts from an
        // idle button.
        if (c.press)
            button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 5));

        // The reference: the face as an opaque top-down image, and each
        // screen row of the picture (stored bottom line first) blended in.
        PaintFace(dialog, expected, 100, 40, c.look, (c.state & ODS_FOCUS) != 0);
        // The face is attached as BGRA, so its alpha byte is forced to opaque for the blend. At
        // masks that byte off again when the results are compared.
        for (int i = 0; i < kW * kH; ++i)
            expected.bits[i] |= 0xFF000000u;
        CRasterImage face;
        ASSERT_EQ(face.Attach(kW, kH, expected.bits, kW * 4, keFormatBGRA).GetCode(), 0);
        // Room of 11 by 9 pixels is left over and the division rounds down: left 5 and top 4, or 6
        // and 5 when pressed.
        const int left = (kW - 16) / 2 + c.shift, top = (kH - 16) / 2 + c.shift;
        for (int row = 0; row < 16; ++row)
        {
            CRowOpLayerBlend blend(c.mode);
            blend.opacity = c.opacity;
            const CIntRect dest = {left, top + row, left + 16, top + row + 1};
            const CIntRect source = {0, 15 - row, 16, 16 - row};
            ASSERT_TRUE(ApplyRowOp(&blend, &face, &picture, &dest, &source, nullptr));
        }
        face.Free();
        // Differences are counted so that a wrong case fails once, not up to 675 times.
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differing += painted.At(x, y) != expected.At(x, y);
        EXPECT_EQ(differing, 0) << c.name;
        // Upright: the disk's dark shutter is near its top edge.
        if (c.opacity == 255)
        {
            // Checked only at full opacity, where the picture's colour is not mixed with the face
            // by the overall opacity.
            EXPECT_EQ(painted.At(left + 10, top + 3), 0x3C465Au) << c.name;
        }
        // The picture really shows: the face alone differs from it.
        CCanvas bare(kW, kH);
        PaintFace(dialog, bare, 100, 40, c.look, (c.state & ODS_FOCUS) != 0);
        // Without this, a blend that did nothing would pass, since the button and the reference
        // would both show the plain face.
        EXPECT_NE(bare.Pixels(), painted.Pixels()) << c.name;
    }
    EXPECT_FALSE(button.IsPressed());
    button.UnsubclassWindow();
}

TEST_F(Buttons, ImageButtonSizesToItsPictureAndDrawsAFaceWithoutOne)
{
    CImageButton button;
    SetThemed(false);
    ASSERT_TRUE(button.SubclassWindow(Template(L"BUTTON", BS_PUSHBUTTON, 1109, 60, 20)));
    // Sizing without a picture leaves the window alone.
    button.SizeToPicture(true);
    EXPECT_EQ(button.GetClientRect().right, 60);

    // A missing picture: the loader's error, and the plain face is drawn.
    EXPECT_EQ(button.SetImage(4242), 201);
    EXPECT_FALSE(button.GetPicture().HasPixels());
    CCanvas painted(60, 20), expected(60, 20);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button.m_hWnd;
    item.hDC = painted.dc;
    item.rcItem = {0, 0, 60, 20};
    // Template gives the window the caption T. It is cleared so that no text can differ from the
    // plain face.
    button.SetWindowText("");
    button.DrawItem(&item);
    const RECT rect = {0, 0, 60, 20};
    DrawClassicButtonFrame(expected.dc, keButtonNormal, rect, false);
    EXPECT_EQ(painted.Pixels(), expected.Pixels());

    ASSERT_EQ(button.SetImage(103), 0);
    RECT before = button.GetWindowRect();
    // GetWindowRect gives screen coordinates. Both rectangles are turned into dialog coordinates,
    // so the check is that the button keeps its top-left corner.
    dialog.ScreenToClient(&before);
    button.SizeToPicture(true);
    RECT after = button.GetWindowRect();
    dialog.ScreenToClient(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The new size is the picture's 16 pixels plus 4 in each direction, hence 20 by 20.
    EXPECT_EQ(after.right - after.left, 16 + 4);
    EXPECT_EQ(after.bottom - after.top, 16 + 4);
    EXPECT_TRUE(button.GetSizeToPicture());
    button.UnsubclassWindow();
}

#endif

}  // namespace
