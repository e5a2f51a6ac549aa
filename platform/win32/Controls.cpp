/*
 * Thin wrappers over the system's window controls: Create makes a window of the matching system
 * class, and most other methods send it a message and pass on the reply. Text is UTF-8 on the
 * caller's side and UTF-16 on the control's. Owner-drawn buttons and statics receive WM_DRAWITEM
 * through OnChildNotify, which hands it to the virtual DrawItem.
 */
#include "platform/win32/Controls.h"

#include "platform/win32/WideText.h"

CLX_IMPLEMENT_DYNAMIC(CButton, CWnd)
CLX_IMPLEMENT_DYNAMIC(CStatic, CWnd)
CLX_IMPLEMENT_DYNAMIC(CEdit, CWnd)
CLX_IMPLEMENT_DYNAMIC(CComboBox, CWnd)
CLX_IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

// ---- CButton -----------------------------------------------------------------

bool CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, L"BUTTON", caption, style | WS_CHILD, rect, parent, id);
}

int CButton::GetCheck() const
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const
{
    // The reply combines the check state in its low two bits with flags such as pushed and focus,
    // so mask it before comparing.
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}

void CButton::SetState(bool highlight)
{
    // Changes only the pushed look, not the check state.
    SendMessage(BM_SETSTATE, highlight ? TRUE : FALSE);
}

UINT CButton::GetButtonStyle() const
{
    // The button's own style bits are the low word; the high word holds general window styles.
    // WS_CHILD with BS_AUTOCHECKBOX is 0x40000003 and gives 3.
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT style, bool redraw)
{
    SendMessage(BM_SETSTYLE, style, redraw ? TRUE : FALSE);
}

// Draws nothing by itself; a class for owner-drawn buttons overrides it.
void CButton::DrawItem(DRAWITEMSTRUCT*) {}

bool CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM)
    {
        // The structure belongs to the sender of the message, so DrawItem must not keep the
        // pointer.
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result)
            *result = TRUE;
        return true;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CStatic -----------------------------------------------------------------

bool CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, L"STATIC", text, style | WS_CHILD, rect, parent, id);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    // Answers the bitmap set before, or null. The control does not delete that one, so its owner
    // still has to.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HICON CStatic::SetIcon(HICON icon)
{
    // This message takes the handle in wParam, unlike STM_SETIMAGE, which has the image type
    // there.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
}

void CStatic::DrawItem(DRAWITEMSTRUCT*) {}

bool CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM)
    {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result)
            *result = TRUE;
        return true;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CEdit -------------------------------------------------------------------

bool CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(WS_EX_CLIENTEDGE, L"EDIT", "", style | WS_CHILD, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const
{
    // Read through pointers because the message's return value packs both positions into 16 bits
    // each, too few for long texts.
    DWORD first = 0;
    DWORD last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CEdit::SetSel(int start, int end, bool noScroll)
{
    // Positions 0 and -1 select the whole text; a start of -1 removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // Setting the selection does not itself bring the caret into view.
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::ReplaceSel(const std::string& text, bool canUndo)
{
    const std::wstring wide = Utf8ToWide(text);
    // With nothing selected, the text is inserted at the caret.
    SendMessage(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void CEdit::SetLimitText(UINT maximum)
{
    // Limits what the user can enter, not text set by the program; 0 stands for the control's own
    // maximum.
    SendMessage(EM_SETLIMITTEXT, maximum);
}

bool CEdit::GetModify() const
{
    return SendMessage(EM_GETMODIFY) != 0;
}

void CEdit::SetModify(bool modified)
{
    SendMessage(EM_SETMODIFY, modified ? TRUE : FALSE);
}

void CEdit::SetReadOnly(bool readOnly)
{
    SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE);
}

// ---- CComboBox ---------------------------------------------------------------

bool CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, L"COMBOBOX", "", style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    // In a sorted box the new item may land anywhere, so use the returned index for SetItemData.
    // Failures are negative.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int CComboBox::InsertString(int index, const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    // An index of -1 appends. Unlike AddString, this does not sort the list, even in a box with
    // the sort style.
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str())));
}

int CComboBox::DeleteString(int index)
{
    // Answers how many items remain, or CB_ERR. Later items move down by one, so a loop that
    // deletes several should run from the end.
    return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index)));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    // CB_ERR, which is -1, means that nothing is selected.
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index)
{
    // An index of -1 clears the selection and also answers CB_ERR, so that reply is not always a
    // failure. The parent gets no CBN_SELCHANGE.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

// A bad index and an empty item both give an empty string.
std::string CComboBox::GetLBText(int index) const
{
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR || length <= 0)
        return std::string();
    // The reported length leaves out the terminator, which the control also writes: a text of 3
    // characters needs a buffer of 4.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    if (got == CB_ERR)
        return std::string();
    return WideToUtf8(text.c_str(), static_cast<int>(got));
}

int CComboBox::FindStringExact(int startAfter, const std::string& text) const
{
    const std::wstring wide = Utf8ToWide(text);
    // Matches the whole text, ignoring case. The search begins after startAfter and wraps round;
    // -1 searches from the top.
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(wide.c_str())));
}

int CComboBox::SelectString(int startAfter, const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    // Matches the beginning of an item, unlike FindStringExact: "Pre" can select "Preset". On a
    // match the selection changes too.
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(wide.c_str())));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    // Stored data of -1 looks the same as CB_ERR.
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

// ---- CProgressCtrl -----------------------------------------------------------

bool CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The progress bar's class comes from the common controls library and must be registered
    // before its window is made.
    AfxInitCommonControls();
    return CreateEx(0, PROGRESS_CLASSW, "", style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange(int lower, int upper)
{
    // The 32-bit message keeps limits that the older PBM_SETRANGE would cut to 16 bits.
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range{};
    // FALSE only chooses which limit the message returns; both are taken from the structure.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

int CProgressCtrl::SetPos(int position)
{
    // Answers the previous position, not the new one.
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(PBM_GETPOS));
}
