/*
 * Registers a window's direct children as tool-tip tools, and turns a tool-tip notification back
 * into a control id.
 */
#include "platform/win32/ChildToolTips.h"

int EnableChildToolTips(CWnd& parent)
{
    int added = 0;
    for (HWND child = ::GetWindow(parent.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        const int id = ::GetDlgCtrlID(child);
        // The missing id is tested both as a 16-bit value and as a full int of -1.
        if (id == 0 || id == 0xFFFF || id == -1)
            continue;
        if (CWnd::FromHandle(child)->EnableToolTips(true))
            ++added;
    }
    return added;
}

UINT ToolTipControlId(const NMHDR& header, UINT toolFlags)
{
    if (toolFlags & TTF_IDISHWND)
        return static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header.idFrom)));
    return static_cast<UINT>(header.idFrom);
}
