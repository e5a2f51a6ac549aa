// The window base: one CWnd object per window, found again from its handle.
//
// Protocol: a CWnd gets its window by creating one (CreateEx), by wrapping
// an existing one (Attach: no messages reach the object) or by subclassing
// (SubclassWindow, SubclassDlgItem: the window's messages reach the object
// first; Default() and DefWindowProc run the procedure it had before).
// Windows this code creates get the object at once, before WM_NCCREATE. A
// window's messages are dispatched in WindowProc through OnWndMsg: commands
// and notifications to OnCommand/OnNotify (reflected to the sending child's
// object first, then routed through OnCmdMsg), WM_DRAWITEM to the child's
// OnChildNotify, everything else through the message map. Unhandled
// messages get DefWindowProc. After WM_NCDESTROY the object is detached and
// PostNcDestroy runs, where an object that owns itself deletes itself.
//
// No exception leaves a window procedure: one thrown by a handler is shown
// once in a message box and ends the innermost modal loop of the thread
// with -1 (AfxHandleWindowException). Texts are UTF-8.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/CmdTarget.h"

// A function-like macro of the system headers that would take our member.
#undef GetNextWindow

// Given to a window made for a view (through CREATESTRUCT's
// lpCreateParams): the class of the view being made.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
};

class CWnd : public CCmdTarget
{
    CLX_DECLARE_DYNCREATE(CWnd)
    CLX_DECLARE_MESSAGE_MAP()
public:
    CWnd() = default;
    // A window still attached is destroyed with its object.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window: the permanent one, else a temporary wrapper
    // that lives until the thread's next idle pass. Null for a null handle.
    static CWnd* FromHandle(HWND hwnd);
    // The permanent object only; null when the window has none.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Frees the temporary wrappers of this thread.
    static void DeleteTempMap();

    bool Attach(HWND hwnd);
    HWND Detach();
    // PreSubclassWindow, then the window's procedure becomes ours.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window its old procedure back and detaches.
    HWND UnsubclassWindow();

    // className null: the framework's default class (AfxRegisterWndClass).
    bool CreateEx(DWORD exStyle, const wchar_t* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    bool CreateEx(DWORD exStyle, const wchar_t* className, const char* windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU idOrMenu, void* param = nullptr);
    // A child window; the context reaches WM_CREATE as lpCreateParams.
    virtual bool Create(const wchar_t* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, CCreateContext* context = nullptr);
    virtual bool DestroyWindow();

    // ---- Messages ----------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // To every child (and with deep, their children), permanent objects only
    // when permanentOnly.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, bool deep = true,
                                  bool permanentOnly = false) const;
    // The message being handled, given to the previous procedure.
    LRESULT Default();
    // Messages the loop sees before dispatch; true: handled, not dispatched.
    virtual bool PreTranslateMessage(MSG* msg);
    // Command-state updates for every child control, in z-order (index = the
    // position), against target.
    void UpdateDialogControls(CCmdTarget* target, bool disableIfNoHandler);

    // ---- Modal loop (see ModalLoop.cpp) ------------------------------------
    // Runs until EndModalLoop or WM_QUIT (re-posted; the result is then -1).
    int RunModalLoop(bool showOnIdle = true);
    // Asked on every pass; false ends the loop.
    virtual bool ContinueModal();
    void EndModalLoop(int result);
    bool IsInModalLoop() const { return m_inModalLoop; }
    // Arms the loop before its window exists, so that an EndModalLoop from
    // the window's creation (a dialog's initialisation, an exception there)
    // is kept; EndModalState disarms a loop that never ran.
    void BeginModalState();
    void EndModalState();

    // ---- State and geometry -----------------------------------------------
    bool IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetWindow(UINT command) const;
    CWnd* GetTopWindow() const;
    CWnd* GetNextWindow(UINT direction = GW_HWNDNEXT) const;
    bool IsChild(const CWnd* wnd) const;
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetCapture();
    static CWnd* WindowFromPoint(POINT point);
    CWnd* SetFocus();
    CWnd* SetCapture();
    static bool ReleaseCapture();

    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    RECT GetWindowRect() const;
    RECT GetClientRect() const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
    bool MoveWindow(const RECT& rect, bool repaint = true);
    bool SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    bool BringWindowToTop();
    void CenterWindow(const CWnd* alternateOwner = nullptr);
    bool ShowWindow(int command);
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    void Invalidate(bool erase = true);
    void InvalidateRect(const RECT* rect, bool erase = true);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    bool RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // ---- Text, font, timers, icons -----------------------------------------
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    int GetWindowTextLength() const;
    bool SetDlgItemText(int id, const std::string& text);
    // "" when the control is missing.
    std::string GetDlgItemText(int id) const;
    bool CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void SetFont(HFONT font, bool redraw = true);
    HFONT GetFont() const;
    HICON SetIcon(HICON icon, bool big);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    bool KillTimer(UINT_PTR id);
    // Tool tips for this window from the thread's tool-tip control, owned by
    // the top-level parent: their TTN_NEEDTEXT notifications reach that
    // window with the tool identified by this window's handle.
    bool EnableToolTips(bool enable = true);

    // ---- Overridables ------------------------------------------------------
    virtual bool PreCreateWindow(CREATESTRUCTW& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // True when handled; result is then the answer.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this window sent to its parent, handed back; true when
    // this window handled it. The base looks in the reflected map entries.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Hands the message being handled by this (parent) window to the child
    // that sent it; true when the child handled it.
    static bool ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    // The procedure the window had before ours (null: ::DefWindowProcW).
    WNDPROC m_pfnSuper = nullptr;

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct CWndCreateHook;

private:
    bool m_inModalLoop = false;
    bool m_modalArmed = false;
    bool m_continueModal = false;
    int m_modalResult = -1;
};

// Around a creation call this code does not make itself (dialogs): the
// first window the thread creates meanwhile gets wnd as its object.
bool AfxHookWindowCreate(CWnd* wnd);
void AfxUnhookWindowCreate();

// The window procedure of every window with an object.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once per combination) a window class with this procedure-less
// default handling, CS_DBLCLKS always added; answers its name. The classes
// go again when the module unloads (AfxUnregisterWndClasses).
const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                   HICON icon = nullptr);
void AfxUnregisterWndClasses() noexcept;

// The answer to an exception caught at a system frame: shown once in a
// message box (its text when it carries one), and the thread's innermost
// modal loop ends with -1. Never throws.
void AfxHandleWindowException() noexcept;

// The common controls (progress bars, toolbars, tool tips) registered once.
void AfxInitCommonControls() noexcept;

// The thread's innermost running modal window, null when none.
CWnd* AfxGetModalWindow() noexcept;
