// Tool tips for the child controls of a window, their texts asked for by
// callback: each control is a tool of the top-level window's tool-tip
// control, identified by its handle, so TTN_NEEDTEXT reaches the
// top-level window with idFrom the control's handle and TTF_IDISHWND set.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "platform/win32/Wnd.h"

// Every direct child of parent with a control id other than 0 and 0xFFFF
// (labels without an id have no tip). Answers the number of tools added.
int EnableChildToolTips(CWnd& parent);

// The control id a tool-tip notification names: the control's id when the
// tool is a window, else idFrom itself.
UINT ToolTipControlId(const NMHDR& header, UINT toolFlags);
