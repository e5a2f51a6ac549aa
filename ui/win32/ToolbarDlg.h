// The lowest dialog level of the preview: a zoomable view made from a
// runtime class in place of a placeholder, a vertical toolbar in place of
// another, keyboard accelerators, the dialog icon and a title showing the
// zoom ("title [N%]").
//
// Input: Ctrl pressed or released over a view goes to the dialog's view,
// the wheel over a view to that view, whatever has the focus; accelerators
// are translated once. Only the dialog's own windows are looked at, and
// only while it is the innermost modal window: keys typed in a nested
// dialog (a preset's name) stay text. Commands reach the view first.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "host/HostImageAdapter.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/ToolBar.h"
#include "platform/win32/View.h"
#include "ui/IZoomable.h"
#include "ui/win32/ImageView.h"

// Keeps its buttons' state up to date while it lives in a dialog.
class CDialogToolBar : public CToolBar
{
    CLX_DECLARE_DYNAMIC(CDialogToolBar)
    CLX_DECLARE_MESSAGE_MAP()
private:
    LRESULT OnIdleUpdate(WPARAM wParam, LPARAM lParam);
};

constexpr UINT kDialogIconId = 128;

class CToolbarDlg : public CDialog, public IZoomListener
{
    CLX_DECLARE_DYNAMIC(CToolbarDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    // Ids 0: no accelerators, no title.
    CToolbarDlg(UINT templateId, UINT acceleratorId, UINT titleId, CWnd* parent = nullptr);
    ~CToolbarDlg() override;

    // Not owned; handed to the view.
    void SetAdapter(CHostImageAdapter* adapter) { m_adapter = adapter; }
    CHostImageAdapter* GetAdapter() const { return m_adapter; }
    // Null before CreateView and after the view's window went.
    CImageView* GetView() const;
    CDialogToolBar& GetToolBar() { return m_toolBar; }
    const std::string& GetTitle() const { return m_title; }
    bool HasAccelerators() const { return m_accelerators != nullptr; }

    bool CreateView(UINT placeholderId, CRuntimeClass* viewClass);
    bool CreateToolbar(UINT placeholderId, UINT toolBarId);

    bool OnCmdMsg(UINT id, int code, void* extra, CCmdHandlerInfo* info) override;
    bool ContinueModal() override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnInitDialog() override;
    void OnZoomChanged(double newZoom, double oldZoom) override;

protected:
    // Whether the keys and wheel of msg are this dialog's to take.
    bool IsOwnInput(const MSG& msg) const;
    // The view among this dialog's windows under a screen point; null when none.
    CView* ViewAt(POINT screen) const;

    int m_minTrackWidth = 0;
    int m_minTrackHeight = 0;
    int m_viewRightMargin = 0;
    int m_viewBottomMargin = 0;

private:
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    bool OnToolTipText(NMHDR* header, LRESULT* result);

    CViewRef m_view;
    CImageView* m_imageView = nullptr;  // valid while m_view is
    CDialogToolBar m_toolBar;
    CHostImageAdapter* m_adapter = nullptr;
    HACCEL m_accelerators = nullptr;
    HICON m_smallIcon = nullptr;
    HICON m_bigIcon = nullptr;
    std::string m_title;
};

// "title [N%]" with the zoom in percent truncated toward zero.
std::string FormatZoomPercent(double zoom);

// Puts text (UTF-8) into a TTN_NEEDTEXTA or TTN_NEEDTEXTW notification's own
// buffer, cut to fit with its zero on a character boundary: converted to the
// process code page for the narrow form, to UTF-16 for the wide one.
void SetToolTipText(NMHDR* header, const std::string& text);
