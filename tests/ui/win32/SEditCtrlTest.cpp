/*
 * Checks how a numeric edit box turns text, keys and wheel turns into a value inside its group's
 * range and on its step, and that the linked slider follows. The fixture puts a plain EDIT window
 * on a test dialog, lets the group take it over and reads both controls back from the group's
 * list. Text is committed by a timer, so those checks must pump messages; keys and wheel act at
 * once.
 */
#include "ui/win32/SEditCtrl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"
#include "ui/win32/SLinkedCtrlGroup.h"
#include "ui/win32/SSliderCtrl.h"

#include "CtrlTestIds.h"

namespace
{

constexpr int kEditId = 1105;

class CTestDialog : public CDialog
{
public:
    CTestDialog() : CDialog(IDD_CTRL_TEST, GetModuleHandleW(nullptr)) {}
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

// Runs the message loop for a while, so timers fire.
void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 is 32 ms.
    while (GetTickCount() - start < ms)
    {
        Pump();
        Sleep(5);
    }
    Pump();
}

// Runs the message loop until pred holds or thirty seconds pass (a loaded
// machine delays timers, never hastens them).
bool PumpUntil(const std::function<bool()>& pred)
{
    const DWORD start = GetTickCount();
    while (!pred() && GetTickCount() - start < 30000)
    {
        Pump();
        Sleep(5);
    }
    return pred();
}

class SEditCtrl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create());
        HWND templ =
            CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 100, 30, 60, 16,
                            dialog.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        ASSERT_NE(templ, nullptr);
        group.Create(&dialog, 0, nullptr, nullptr);
        group.SetValues(CSValueRecord{0, 100, 4, 3});
        // The order matters: the edit becomes entry 0 and the slider entry 1, and the unchecked
        // cast below relies on it.
        ASSERT_TRUE(group.AddControl(keLinkedEdit, kEditId));
        ASSERT_TRUE(group.AddControl(keLinkedSlider, IDC_CTRL_A));
        edit = static_cast<CSEditCtrl*>(group.GetControls()[0]);
        ASSERT_EQ(edit->m_hWnd, templ);  // the template itself, subclassed
        slider = group.GetControls()[1];
    }
    void TearDown() override
    {
        group.DeleteAll();
        dialog.DestroyWindow();
        Pump();
    }
    void Type(const char* text)
    {
        // Each character is sent, not posted, so the edit has handled it before the next one
        // comes. The cast through unsigned char keeps codes above 127 from being sign-extended.
        for (const char* c = text; *c; ++c)
            edit->SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
    }
    void Precision(int index, double value)
    {
        group.SetValues(CSValueRecord{0, 100, value, index});
        PumpFor(30);
    }

    CTestDialog dialog;
    CSLinkedCtrlGroup group;
    CSEditCtrl* edit = nullptr;
    CSValueCtrl* slider = nullptr;
};

TEST_F(SEditCtrl, TypedTextIsCommittedAfterTheDelay)
{
    EXPECT_EQ(edit->GetWindowText(), "4");
    EXPECT_EQ(edit->GetCommitDelay(), 500);
    const struct
    {
        int precision;
        const char* typed;  // typed keys, or pasted text after '='
        const char* shown;
        double value;
    } cases[] = {
        {3, "=1.5", "2", 2},      // step 1: rounded to it
        {3, "1.5", "15", 15},     // step 1: the separator is swallowed
        {2, "1.55", "1.6", 1.6},  // step 0.1
        {3, "=250", "100", 100},  // held inside the range
        {3, "-3", "0", 0},
    };
    for (const auto& c : cases)
    {
        Precision(c.precision, 50);
        edit->SetWindowText("");
        edit->SendMessage(EM_SETSEL, 0, 0);
        const DWORD typedAt = GetTickCount();
        // Setting the text bypasses the character filter, so a pasted 1.5 keeps its separator and
        // rounds to 2, while a typed one becomes 15.
        if (c.typed[0] == '=')
            edit->SetWindowText(c.typed + 1);
        else
            Type(c.typed);
        // Not before the delay: the typing alone commits nothing, and the
        // timer's commit comes 150 ms after it at the earliest.
        EXPECT_EQ(edit->GetValue(), 50) << c.typed;
        // Every expected value in the table differs from the starting 50, which lets this wait
        // notice the commit.
        ASSERT_TRUE(PumpUntil([&] { return edit->GetValue() != 50; })) << c.typed;
        EXPECT_GE(GetTickCount() - typedAt, 150u) << c.typed;
        EXPECT_EQ(edit->GetWindowText(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value) << c.typed;
        EXPECT_DOUBLE_EQ(slider->GetValue(), c.value) << c.typed;
    }
}

TEST_F(SEditCtrl, AHoverTickCommitsNothing)
{
    edit->SetWindowText("7");
    // The handler must tell its timers apart by id: this tick leaves the 7 uncommitted until the
    // commit timer fires during the wait below.
    edit->SendMessage(WM_TIMER, CSCtrlBase::kHoverTimer, 0);
    EXPECT_EQ(edit->GetValue(), 4);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetValue() != 4; }));
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_EQ(slider->GetValue(), 7);  // reported, not taken silently
}

TEST_F(SEditCtrl, ArrowsWheelAndFilteredCharacters)
{
    // Each case starts at 4 with a step of 1. The wheel delta is the signed high word of wParam,
    // so a turn back is -120, stored as 0xFF88.
    const struct
    {
        UINT message;
        WPARAM wParam;
        double expected;
    } cases[] = {
        {WM_KEYDOWN, VK_UP, 3},  // Up lowers by a step
        {WM_KEYDOWN, VK_DOWN, 5},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 5},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 3},
    };
    for (const auto& c : cases)
    {
        group.SetValues(CSValueRecord{0, 100, 4, 3});
        edit->SendMessage(c.message, c.wParam, 1);
        EXPECT_EQ(edit->GetValue(), c.expected) << c.wParam;
        EXPECT_EQ(edit->GetWindowText(), edit->Format()) << c.wParam;
        EXPECT_EQ(slider->GetValue(), c.expected) << c.wParam;
    }
    // Refused characters never reach the control.
    edit->SetWindowText("12");
    edit->SendMessage(EM_SETSEL, 2, 2);
    // With the caret behind 12 a minus is refused too; at position 0, below, it is accepted.
    Type("x-+ .");
    EXPECT_EQ(edit->GetWindowText(), "12");
    Type("e3");
    EXPECT_EQ(edit->GetWindowText(), "12e3");
    edit->SendMessage(EM_SETSEL, 0, 0);
    Type("-");
    EXPECT_EQ(edit->GetWindowText(), "-12e3");
}

}  // namespace
