/*
 * Drives the control wrappers against real Windows controls in a dialog that the fixture creates
 * for each test. A wrapper either subclasses a control the dialog already has or creates a new
 * child, and the tests then compare its answers with the window's state. The wrappers are locals
 * of the test body, so they are destroyed before the fixture's dialog.
 */
#include "platform/win32/Controls.h"
#include "platform/win32/ToolBar.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWindows.h"

using namespace test_windows;

namespace
{

// Sees its window's style just before our procedure takes the messages.
class CStyledButton : public CButton
{
public:
    DWORD m_styleSeen = 0;
    // Starts as true, so the test also fails if PreSubclassWindow is never called.
    bool m_sawOurProcedure = true;
    void PreSubclassWindow() override
    {
        m_styleSeen = GetStyle();
        m_sawOurProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc;
        // The button type is one value in the low four bits, not a set of flags, so the old type
        // is cleared as a whole: 3 for the automatic check box becomes 11 for owner draw.
        ModifyStyle(0x000F, BS_OWNERDRAW);
    }
};

class Controls : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a dialog.
    void SetUp() override { ASSERT_TRUE(m_dlg.Create()); }
    CScriptedDlg m_dlg;
};

TEST_F(Controls, SubclassingSeesTheControlFirst)
{
    CStyledButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_TEST_CHECK, &m_dlg));
    EXPECT_EQ(button.m_styleSeen & 0x000F, DWORD(BS_AUTOCHECKBOX));
    EXPECT_FALSE(button.m_sawOurProcedure);
    EXPECT_EQ(button.GetButtonStyle() & 0x000F, UINT(BS_OWNERDRAW));
    // The first wrapper is still attached to this window, so a second one is refused.
    EXPECT_FALSE(CButton().SubclassDlgItem(IDC_TEST_CHECK, &m_dlg)) << "one object per window";
}

TEST_F(Controls, ButtonEditComboAndProgressAnswerThroughTheirMessages)
{
    CButton check;
    ASSERT_TRUE(check.SubclassDlgItem(IDC_TEST_CHECK, &m_dlg));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // Read through the dialog, which shows that the state is kept by the window and not by the
    // wrapper.
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_TEST_CHECK), UINT(BST_CHECKED));

    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEST_EDIT, &m_dlg));
    edit.SetWindowText("12.5");
    // Selects the two characters "2." of "12.5"; replacing them below with one accented letter,
    // two bytes in UTF-8, leaves three characters.
    edit.SetSel(1, 3);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.ReplaceSel("\xC3\xA9");
    EXPECT_EQ(edit.GetWindowText(), "1\xC3\xA9"
                                    "5");

    CComboBox combo;
    // Created without CBS_SORT, so strings stay where they are put: the insertion at 1 below moves
    // the second string to index 2.
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 110, 110}, &m_dlg, 1006));
    EXPECT_EQ(combo.AddString("Default"), 0);
    EXPECT_EQ(combo.AddString("Gr\xC3\xBC\xC3\x9F"
                              "e"),
              1);
    EXPECT_EQ(combo.InsertString(1, "Soft"), 1);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetLBText(2), "Gr\xC3\xBC\xC3\x9F"
                                  "e");
    // An index past the three entries gives an empty string.
    EXPECT_EQ(combo.GetLBText(7), "");
    EXPECT_EQ(combo.FindStringExact(-1, "soft"), 1) << "the control's own case-insensitive match";
    EXPECT_EQ(combo.FindStringExact(-1, "Sof"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.SetItemData(1, 77);
    EXPECT_EQ(combo.GetItemData(1), DWORD_PTR(77));
    // DeleteString answers how many strings are left: 3 - 1 = 2.
    EXPECT_EQ(combo.DeleteString(0), 2);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, RECT{10, 40, 110, 50}, &m_dlg, 3013));
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    progress.SetPos(40);
    EXPECT_EQ(progress.SetPos(70), 40) << "answers the previous position";
    EXPECT_EQ(progress.GetPos(), 70);
}

}  // namespace

namespace
{

TEST_F(Controls, ToolbarsLoadFromTheirResource)
{
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&m_dlg, TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS, WS_VISIBLE));
    EXPECT_EQ(bar.GetDlgCtrlID(), int(AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR, Exe()));
    ASSERT_EQ(bar.GetCount(), 3);
    // The 0 in the middle is a separator. It counts as an item, so the second button has index 2.
    const UINT ids[] = {ID_TEST_TOOL_CHECKED, 0, ID_TEST_TOOL_HANDLED};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]) << i;
    EXPECT_EQ(bar.CommandToIndex(ID_TEST_TOOL_HANDLED), 2);
    EXPECT_TRUE(bar.GetButtonState(0) & TBSTATE_ENABLED);

    // One column of the two buttons when vertical.
    const SIZE vertical = bar.CalcFixedLayout(false, false);
    // Read after the layout call, which changes how the buttons wrap. With buttons of 23 by 22,
    // say, the column is 23 wide and 44 high; the separator adds nothing.
    const RECT first = bar.GetItemRect(0);
    EXPECT_EQ(vertical.cx, first.right - first.left);
    EXPECT_EQ(vertical.cy, 2 * (first.bottom - first.top));
    EXPECT_TRUE(bar.GetButtonState(0) & TBSTATE_WRAP);

    CToolBar broken;
    ASSERT_TRUE(broken.CreateEx(&m_dlg, TBSTYLE_FLAT, WS_VISIBLE, 7));
    EXPECT_FALSE(broken.LoadToolBar(IDR_TEST_SHORT_TOOLBAR, Exe())) << "fewer ids than it claims";
    EXPECT_FALSE(broken.LoadToolBar(4242, Exe())) << "no such resource";
    // Neither failed load may leave buttons behind, not even from the resource that was found.
    EXPECT_EQ(broken.GetCount(), 0);
}

}  // namespace
