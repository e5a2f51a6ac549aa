// A toolbar over the system's toolbar control, loaded from a toolbar
// resource (RT_TOOLBAR: version 1, button width, height, count, then the
// command ids, 0 for a separator; a bitmap of the same id holds the images
// side by side). Command-state updates reach its buttons through a CCmdUI
// whose Enable and SetCheck set the button's state.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "platform/win32/Wnd.h"

// The control id of a window's standard toolbar.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

class CToolBar : public CWnd
{
    CLX_DECLARE_DYNAMIC(CToolBar)
    CLX_DECLARE_MESSAGE_MAP()
public:
    // controlStyle: TBSTYLE_* bits; style: WS_* bits (WS_CHILD is added).
    bool CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id = AFX_IDW_TOOLBAR);
    // False when the resource or its bitmap is missing.
    bool LoadToolBar(UINT resourceId, HINSTANCE module = nullptr);
    // Replaces the buttons: one per id (0 = separator), image i for the i-th
    // non-separator.
    bool SetButtons(const UINT* ids, int count);

    int GetCount() const;
    // -1 when no button has the command.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    // TBSTATE_* of the button at index.
    UINT GetButtonState(int index) const;
    void SetButtonState(int index, UINT state);
    RECT GetItemRect(int index) const;
    // The bar's size holding every button: one column when vertical.
    SIZE CalcFixedLayout(bool stretch, bool horizontal);

    // Updates every button against target (see CCmdUI::DoUpdate).
    virtual void OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler);

protected:
    // The modal loop's idle update; a bar in a frame-less window has no
    // target of its own and lets derived bars choose one.
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

private:
    SIZE m_buttonSize{23, 22};
    SIZE m_imageSize{16, 15};
};

// The CCmdUI of one toolbar button.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
};
