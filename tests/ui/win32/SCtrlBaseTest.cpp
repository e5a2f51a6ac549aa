#include "ui/win32/SCtrlBase.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/Dialog.h"
#include "ui/win32/SLinkedCtrlGroup.h"

#include "CtrlTestIds.h"

namespace
{

constexpr COLORREF kFills[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90)};

int g_live = 0;
SIZE g_preferred = {0, 0};
bool g_fixedWidth = false;
// Whether the cursor is over the probe: the desktop's cursor is shared with
// every other program under test.
bool g_mouseOver = false;

// A control that paints its state's colour and counts what it is asked.
class CProbeCtrl : public CSCtrlBase
{
    CLX_DECLARE_DYNCREATE(CProbeCtrl)

public:
    CProbeCtrl()
    {
        ++g_live;
        m_fixedWidth = g_fixedWidth;
        m_preferredWidth = g_preferred.cx;
        m_preferredHeight = g_preferred.cy;
    }
    ~CProbeCtrl() override { --g_live; }
    void Draw(HDC dc) override
    {
        ++draws;
        const RECT client = GetClientRect();
        HBRUSH brush = CreateSolidBrush(kFills[GetState()]);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    void Redraw() override
    {
        ++redraws;
        CSCtrlBase::Redraw();
    }
    bool IsMouseOver() const override { return g_mouseOver; }
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_TIMER && wParam == kHoverTimer)
            ++hoverTicks;
        return CSCtrlBase::OnWndMsg(message, wParam, lParam, result);
    }
    int draws = 0;
    int redraws = 0;
    int hoverTicks = 0;
};

// Creatable by name, but not a value control.
class CNotAControl : public CObject
{
    CLX_DECLARE_DYNCREATE(CNotAControl)
};

CLX_IMPLEMENT_DYNCREATE(CProbeCtrl, CSCtrlBase)
CLX_IMPLEMENT_DYNCREATE(CNotAControl, CObject)
CRuntimeClassRegistration g_probeClasses{RUNTIME_CLASS(CProbeCtrl), RUNTIME_CLASS(CNotAControl)};

// The test dialog, modeless, recording the commands its controls send.
class CCtrlDialog : public CDialog
{
public:
    CCtrlDialog() : CDialog(IDD_CTRL_TEST, GetModuleHandleW(nullptr)) {}
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) >= IDC_CTRL_A && LOWORD(wParam) <= IDC_CTRL_C)
        {
            commands.push_back({wParam, lParam});
            *result = 0;
            return true;
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
    std::vector<std::pair<WPARAM, LPARAM>> commands;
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

// Runs the message loop until pred holds or thirty seconds pass.
bool PumpUntil(const std::function<bool()>& pred)
{
    const DWORD start = GetTickCount();
    while (!pred() && GetTickCount() - start < 30000)
    {
        Pump();
        Sleep(1);
    }
    return pred();
}

class SCtrlBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_preferred = {0, 0};
        g_fixedWidth = false;
        g_mouseOver = false;
        ASSERT_TRUE(dialog.Create());
        templateRect = ChildRect(IDC_CTRL_A);
    }
    void TearDown() override
    {
        group.DeleteAll();
        dialog.DestroyWindow();
        Pump();
        EXPECT_EQ(g_live, 0);
    }
    RECT ChildRect(int id) const
    {
        RECT r = {};
        HWND child = GetDlgItem(dialog.m_hWnd, id);
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    CProbeCtrl* Add(int id)
    {
        if (group.GetOwner() == nullptr)
            group.Create(&dialog, 0, nullptr, nullptr);
        if (!group.AddControlOfClass("CProbeCtrl", id))
            return nullptr;
        return static_cast<CProbeCtrl*>(group.GetControls().back());
    }
    // The control's client pixel, painted into a memory bitmap.
    static COLORREF PixelOf(CWnd& wnd, int x, int y)
    {
        const RECT client = wnd.GetClientRect();
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC dc = CreateCompatibleDC(nullptr);
        uint32_t* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        const uint32_t p = bits[y * client.right + x];
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    CCtrlDialog dialog;
    CTestGroup group;
    RECT templateRect = {};
};

TEST_F(SCtrlBase, CreateOnTakesTheTemplatesPlace)
{
    HWND before = GetDlgItem(dialog.m_hWnd, IDC_CTRL_BEFORE);
    CProbeCtrl* ctrl = Add(IDC_CTRL_A);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(GetDlgItem(dialog.m_hWnd, IDC_CTRL_A), ctrl->m_hWnd);
    EXPECT_EQ(ctrl->GetDlgCtrlID(), IDC_CTRL_A);
    EXPECT_EQ(ctrl->GetCaption(), "Alpha caption");
    EXPECT_EQ(ctrl->GetWindowText(), "");
    EXPECT_EQ(ctrl->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    // The only child with that id: the template is gone.
    int withId = 0;
    for (HWND child = GetWindow(dialog.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        withId += GetDlgCtrlID(child) == IDC_CTRL_A;
    EXPECT_EQ(withId, 1);
    // The same place in the z-order, so the tab order stays.
    EXPECT_EQ(GetWindow(ctrl->m_hWnd, GW_HWNDPREV), before);
    EXPECT_EQ(GetWindow(ctrl->m_hWnd, GW_HWNDNEXT), GetDlgItem(dialog.m_hWnd, IDC_CTRL_B));
    const RECT placed = ChildRect(IDC_CTRL_A);
    EXPECT_EQ(placed.left, templateRect.left);
    EXPECT_EQ(placed.top, templateRect.top);

    // Caption font and extent, measured on the template.
    LOGFONTW font = {};
    ASSERT_TRUE(ctrl->GetCaptionFont().GetLogFont(&font));
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Verdana");
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.lfOutPrecision, OUT_STRING_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(font.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    HDC dc = GetDC(dialog.m_hWnd);
    HGDIOBJ old = SelectObject(dc, ctrl->GetCaptionFont().GetSafeHandle());
    SIZE text = {};
    GetTextExtentPoint32A(dc, "Alpha caption", 13, &text);
    SelectObject(dc, old);
    ReleaseDC(dialog.m_hWnd, dc);
    EXPECT_EQ(ctrl->GetCaptionExtent().cx, text.cx + 2);
    EXPECT_EQ(ctrl->GetCaptionExtent().cy, text.cy);

    // No template, no parent: nothing is made.
    CProbeCtrl loose;
    EXPECT_FALSE(loose.CreateOn(4242, &dialog));
    EXPECT_FALSE(loose.CreateOn(IDC_CTRL_B, nullptr));
    EXPECT_EQ(loose.m_hWnd, nullptr);
}

TEST_F(SCtrlBase, SizesFromPreferredAndTemplate)
{
    const int tw = templateRect.right - templateRect.left;
    const int th = templateRect.bottom - templateRect.top;
    const struct
    {
        SIZE preferred;
        bool fixedWidth;
        int width, height;
    } cases[] = {
        {{10, 5}, false, tw, th},                     // widened and heightened to the template
        {{tw + 30, th + 9}, false, tw + 30, th + 9},  // larger stays larger
        {{10, 5}, true, 10, th},                      // fixed width keeps the preferred width
        {{-1, -1}, false, tw, th},                    // not positive: the template's
        {{-1, 0}, true, tw, th},
    };
    for (const auto& c : cases)
    {
        // A fresh dialog with its templates for each case.
        CCtrlDialog fresh;
        ASSERT_TRUE(fresh.Create());
        g_preferred = c.preferred;
        g_fixedWidth = c.fixedWidth;
        CTestGroup sized;
        sized.Create(&fresh, 0, nullptr, nullptr);
        ASSERT_TRUE(sized.AddControlOfClass("CProbeCtrl", IDC_CTRL_A));
        const RECT client = sized.GetControls()[0]->GetClientRect();
        EXPECT_EQ(client.right, c.width) << c.preferred.cx << (c.fixedWidth ? " fixed" : "");
        EXPECT_EQ(client.bottom, c.height) << c.preferred.cy;
        sized.DeleteAll();
        fresh.DestroyWindow();
    }
}

TEST_F(SCtrlBase, StatesFocusAndPainting)
{
    CProbeCtrl* ctrl = Add(IDC_CTRL_A);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->GetState(), keCtrlNormal);
    EXPECT_EQ(ctrl->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
    EXPECT_EQ(ctrl->SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    EXPECT_EQ(PixelOf(*ctrl, 4, 4), kFills[keCtrlNormal]);
    EXPECT_EQ(PixelOf(*ctrl, 0, 0), kFills[keCtrlNormal]);

    ctrl->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(ctrl->IsFocused());
    EXPECT_EQ(ctrl->GetState(), keCtrlFocused);
    EXPECT_EQ(PixelOf(*ctrl, 4, 4), kFills[keCtrlFocused]);
    // The focus rectangle runs along the client edge, dotted.
    int marked = 0;
    const RECT client = ctrl->GetClientRect();
    for (int x = 0; x < client.right; ++x)
        marked += PixelOf(*ctrl, x, 0) != kFills[keCtrlFocused];
    EXPECT_GT(marked, client.right / 3);
    EXPECT_EQ(PixelOf(*ctrl, 1, 1), kFills[keCtrlFocused]);

    ctrl->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(ctrl->IsFocused());
    EXPECT_EQ(ctrl->GetState(), keCtrlNormal);

    const int redraws = ctrl->redraws;
    ctrl->EnableWindow(false);
    EXPECT_EQ(ctrl->GetState(), keCtrlDisabled);
    EXPECT_EQ(ctrl->GetCachedState(), keCtrlDisabled);
    EXPECT_EQ(ctrl->redraws, redraws + 1);
    EXPECT_EQ(PixelOf(*ctrl, 4, 4), kFills[keCtrlDisabled]);
    ctrl->EnableWindow(true);
    EXPECT_EQ(ctrl->GetState(), keCtrlNormal);
}

TEST_F(SCtrlBase, HoverStartsAndEndsWithTheCursor)
{
    CProbeCtrl* ctrl = Add(IDC_CTRL_A);
    ASSERT_NE(ctrl, nullptr);
    ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(ctrl->IsHot());  // a move while the cursor is elsewhere

    g_mouseOver = true;
    ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(ctrl->IsHot());
    EXPECT_EQ(ctrl->GetState(), keCtrlHot);
    EXPECT_EQ(PixelOf(*ctrl, 4, 4), kFills[keCtrlHot]);
    // Still over it: the timer keeps it hot.
    const int ticks = ctrl->hoverTicks;
    ASSERT_TRUE(PumpUntil([&] { return ctrl->hoverTicks > ticks; }));
    EXPECT_TRUE(ctrl->IsHot());

    g_mouseOver = false;
    EXPECT_TRUE(PumpUntil([&] { return !ctrl->IsHot(); }));
    EXPECT_EQ(ctrl->GetCachedState(), keCtrlNormal);
    // The timer went with the hotness.
    EXPECT_FALSE(ctrl->KillTimer(CSCtrlBase::kHoverTimer));

    // Hot, then focused, then the focus leaves with the cursor elsewhere:
    // no longer hot, and the timer stops at its next tick.
    g_mouseOver = true;
    ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ASSERT_TRUE(ctrl->IsHot());
    ctrl->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(ctrl->GetState(), keCtrlFocused);
    g_mouseOver = false;
    ctrl->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(ctrl->IsHot());
    const int before = ctrl->hoverTicks;
    PumpUntil([&] { return ctrl->hoverTicks > before; });
    EXPECT_FALSE(ctrl->KillTimer(CSCtrlBase::kHoverTimer));

    // Focused controls do not turn hot; the focus leaving over the control leaves it hot.
    g_mouseOver = true;
    ctrl->SendMessage(WM_SETFOCUS, 0, 0);
    ctrl->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(ctrl->IsHot());
    ctrl->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(ctrl->IsHot());
}

TEST_F(SCtrlBase, TabAndEscapeKeepTheirDialogMeaning)
{
    CProbeCtrl* ctrl = Add(IDC_CTRL_A);
    ASSERT_NE(ctrl, nullptr);
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    for (int key : {VK_TAB, VK_ESCAPE})
    {
        BYTE held[256];
        memcpy(held, keys, sizeof held);
        held[key] = 0x80;
        SetKeyboardState(held);
        EXPECT_NE(ctrl->SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS) << key;
        SetKeyboardState(keys);
    }
    EXPECT_EQ(ctrl->SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(SCtrlBase, GroupSyncsAndTellsTheOwner)
{
    CProbeCtrl* a = Add(IDC_CTRL_A);
    CProbeCtrl* b = Add(IDC_CTRL_B);
    CProbeCtrl* c = Add(IDC_CTRL_C);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(g_live, 3);

    group.SetValues(CSValueRecord{0, 100, 42.4, 3});
    for (CProbeCtrl* ctrl : {a, b, c})
    {
        EXPECT_EQ(ctrl->GetValue(), 42.0);
        EXPECT_EQ(ctrl->GetMaximum(), 100.0);
    }
    EXPECT_TRUE(dialog.commands.empty());

    // A change in one control reaches the others and the owner.
    a->SetValue(7);
    a->Notify();
    EXPECT_EQ(group.GetModel().GetValue(), 7.0);
    EXPECT_EQ(b->GetValue(), 7.0);
    EXPECT_EQ(c->GetValue(), 7.0);
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].first, MAKEWPARAM(IDC_CTRL_A, 0));
    EXPECT_EQ(dialog.commands[0].second, reinterpret_cast<LPARAM>(a->m_hWnd));

    // Nothing else changes (the others are disabled): the owner hears nothing.
    b->EnableWindow(false);
    c->EnableWindow(false);
    a->SetValue(9);
    a->Notify();
    EXPECT_EQ(group.GetModel().GetValue(), 9.0);
    EXPECT_EQ(b->GetValue(), 7.0);
    EXPECT_EQ(dialog.commands.size(), 1u);

    group.Enable(true);
    EXPECT_TRUE(b->IsWindowEnabled());
    group.Sync(nullptr);
    EXPECT_EQ(b->GetValue(), 9.0);
    EXPECT_EQ(dialog.commands.size(), 1u);
    group.Enable(false);
    for (CProbeCtrl* ctrl : {a, b, c})
        EXPECT_FALSE(ctrl->IsWindowEnabled());
}

TEST_F(SCtrlBase, GroupMembership)
{
    CProbeCtrl* a = Add(IDC_CTRL_A);
    ASSERT_NE(a, nullptr);
    // A second control on a taken id is refused and nothing is made.
    EXPECT_EQ(Add(IDC_CTRL_A), nullptr);
    EXPECT_EQ(g_live, 1);
    // Classes that are not value controls, unknown names and codes, missing templates.
    EXPECT_FALSE(group.AddControlOfClass("CNotAControl", IDC_CTRL_B));
    EXPECT_FALSE(group.AddControlOfClass("CNoSuchCtrl", IDC_CTRL_B));
    EXPECT_FALSE(group.AddControl(0, IDC_CTRL_B));
    EXPECT_FALSE(group.AddControl(1004, IDC_CTRL_B));
    EXPECT_EQ(Add(4242), nullptr);
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(group.GetControls().size(), 1u);
    EXPECT_STREQ(GetLinkedCtrlClassName(1001), "CSSliderCtrl");
    EXPECT_STREQ(GetLinkedCtrlClassName(1002), "CSEditCtrl");
    EXPECT_STREQ(GetLinkedCtrlClassName(1003), "CSGraphCtrl");
    EXPECT_EQ(GetLinkedCtrlClassName(1000), nullptr);

    // Removing without destroying keeps the control; a control without a
    // group tells its parent itself.
    EXPECT_TRUE(group.RemoveById(IDC_CTRL_A, false));
    EXPECT_FALSE(group.RemoveById(IDC_CTRL_A, false));
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(a->GetGroup(), nullptr);
    a->Notify();
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].second, reinterpret_cast<LPARAM>(a->m_hWnd));
    delete a;

    // A control deleted by someone else leaves the group.
    CProbeCtrl* b = Add(IDC_CTRL_B);
    CProbeCtrl* c = Add(IDC_CTRL_C);
    ASSERT_TRUE(b && c);
    delete b;
    ASSERT_EQ(group.GetControls().size(), 1u);
    EXPECT_EQ(group.GetControls()[0], c);
    c->Detach();
    EXPECT_TRUE(group.GetControls().empty());
    EXPECT_FALSE(group.Remove(c, true));
    delete c;

    // The windows went with their objects; a template still left serves.
    EXPECT_EQ(GetDlgItem(dialog.m_hWnd, IDC_CTRL_B), nullptr);
    CProbeCtrl* again = Add(IDC_CTRL_AFTER);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(group.RemoveById(IDC_CTRL_AFTER, true));
    EXPECT_EQ(g_live, 0);
}

}  // namespace
