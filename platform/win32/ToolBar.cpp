#include "platform/win32/ToolBar.h"

#include "platform/win32/Framework.h"

CLX_IMPLEMENT_DYNAMIC(CToolBar, CWnd)

CLX_BEGIN_MESSAGE_MAP(CToolBar, CWnd)
MapMessage<&CToolBar::OnIdleUpdateCmdUI>(WM_IDLEUPDATECMDUI),
    CLX_END_MESSAGE_MAP()

        bool CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id)
{
    AfxInitCommonControls();
    RECT none{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, "", style | controlStyle | WS_CHILD, none, parent, id))
        return false;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId, HINSTANCE module)
{
    if (!m_hWnd)
        return false;
    if (!module)
        module = AfxGetResourceHandle();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(241) /* RT_TOOLBAR */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    const DWORD bytes = found ? SizeofResource(module, found) : 0;
    if (!data || bytes < 8 || data[0] != 1)
        return false;
    const int count = data[3];
    if (bytes < DWORD(8 + 2 * count))
        return false;
    HBITMAP images = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
    if (!images)
        return false;
    m_imageSize = SIZE{data[1], data[2]};
    m_buttonSize = SIZE{data[1] + 7, data[2] + 7};
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_imageSize.cx, m_imageSize.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_buttonSize.cx, m_buttonSize.cy));
    int imageCount = 0;
    std::vector<UINT> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        ids[size_t(i)] = data[4 + i];
        if (data[4 + i])
            ++imageCount;
    }
    // The control keeps the bitmap's own copy of the images.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(images)};
    const bool added = SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(imageCount), reinterpret_cast<LPARAM>(&add)) >= 0;
    if (!added)
    {
        DeleteObject(images);
        return false;
    }
    return SetButtons(ids.data(), count);
}

bool CToolBar::SetButtons(const UINT* ids, int count)
{
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON& button = buttons[size_t(i)];
        button = TBBUTTON{};
        if (ids[i] == 0)
        {
            button.fsStyle = TBSTYLE_SEP;
            continue;
        }
        button.iBitmap = image++;
        button.idCommand = static_cast<int>(ids[i]);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_BUTTON;
    }
    return count == 0 ||
           SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data())) != 0;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CToolBar::CommandToIndex(UINT id) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return (button.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(button.idCommand);
}

UINT CToolBar::GetButtonState(int index) const
{
    const UINT id = GetItemID(index);
    const LRESULT state = id ? SendMessage(TB_GETSTATE, id) : -1;
    return state < 0 ? 0 : static_cast<UINT>(state);
}

void CToolBar::SetButtonState(int index, UINT state)
{
    const UINT id = GetItemID(index);
    if (id)
        SendMessage(TB_SETSTATE, id, MAKELONG(state, 0));
}

RECT CToolBar::GetItemRect(int index) const
{
    RECT rect{};
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

SIZE CToolBar::CalcFixedLayout(bool, bool horizontal)
{
    const int count = GetCount();
    int buttons = 0;
    for (int i = 0; i < count; ++i)
    {
        if (GetItemID(i))
            ++buttons;
    }
    SIZE button = m_buttonSize;
    const DWORD packed = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    if (LOWORD(packed) && HIWORD(packed))
        button = SIZE{LOWORD(packed), HIWORD(packed)};
    if (horizontal)
        return SIZE{button.cx * buttons, button.cy};
    // One button per row: every button but the last wraps.
    for (int i = 0; i < count; ++i)
    {
        const UINT id = GetItemID(i);
        if (!id)
            continue;
        const LRESULT state = SendMessage(TB_GETSTATE, id);
        if (state >= 0)
            SendMessage(TB_SETSTATE, id, MAKELONG((static_cast<UINT>(state) | TBSTATE_WRAP), 0));
    }
    return SIZE{button.cx, button.cy * buttons};
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    const int count = GetCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i)
    {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = GetItemID(i);
        if (state.m_nID)
            state.DoUpdate(target, disableIfNoHandler);
    }
}

LRESULT CToolBar::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    return 0;
}

void CToolCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    auto* bar = static_cast<CToolBar*>(m_pOther);
    UINT state = bar->GetButtonState(static_cast<int>(m_nIndex));
    state = on ? (state | TBSTATE_ENABLED) : (state & ~static_cast<UINT>(TBSTATE_ENABLED));
    bar->SetButtonState(static_cast<int>(m_nIndex), state);
}

void CToolCmdUI::SetCheck(int check)
{
    auto* bar = static_cast<CToolBar*>(m_pOther);
    UINT state =
        bar->GetButtonState(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
    if (check == 1)
        state |= TBSTATE_CHECKED;
    else if (check == 2)
        state |= TBSTATE_INDETERMINATE;
    bar->SetButtonState(static_cast<int>(m_nIndex), state);
}
