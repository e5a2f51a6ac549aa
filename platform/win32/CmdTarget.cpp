/*
 * Finds the handler of a command, notification or state update by walking message maps from an
 * object's own class up through its bases, and calls it through the entry's function pointer.
 * CCmdUI::DoUpdate passes itself through the same routing, so a handler can call back into Enable,
 * SetCheck or SetText.
 */
#include "platform/win32/CmdTarget.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Wnd.h"

CLX_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace
{

// The root map's base answers null, which ends the walks over the map chain.
const CMessageMap* NoMap()
{
    return nullptr;
}

const CMessageMap g_cmdTargetMap = {&NoMap, nullptr, 0};

bool Matches(const CMessageEntry& entry, EMapKind kind, UINT message, UINT code, UINT id)
{
    // An entry without a function, like the one CLX_END_MESSAGE_MAP appends, matches nothing.
    if (entry.kind != kind || !entry.call)
        return false;
    switch (kind)
    {
    case EMapKind::Message: return entry.message == message;
    case EMapKind::Update: return id >= entry.firstId && id <= entry.lastId;
    case EMapKind::Command: return entry.code == code && id >= entry.firstId && id <= entry.lastId;
    case EMapKind::Notify:
        // Notification codes are routed as their low word.
        return LOWORD(entry.code) == LOWORD(code) && id >= entry.firstId && id <= entry.lastId;
    case EMapKind::ReflectCommand: return entry.code == code;
    case EMapKind::ReflectNotify: return LOWORD(entry.code) == LOWORD(code);
    }
    return false;
}

}  // namespace

const CMessageMap* CCmdTarget::GetThisMessageMap()
{
    return &g_cmdTargetMap;
}

const CMessageMap* CCmdTarget::GetMessageMap() const
{
    return &g_cmdTargetMap;
}

const CMessageEntry* CCmdTarget::FindEntry(EMapKind kind, UINT message, UINT code, UINT id) const
{
    for (const CMessageMap* map = GetMessageMap(); map; map = map->base())
    {
        for (size_t i = 0; i < map->count; ++i)
        {
            if (Matches(map->entries[i], kind, message, code, id))
                return &map->entries[i];
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, CCmdHandlerInfo* info)
{
    EMapKind kind = EMapKind::Command;
    UINT matchCode = static_cast<UINT>(code);
    if (code == CN_UPDATE_COMMAND_UI)
        kind = EMapKind::Update;
    else if (HIWORD(static_cast<UINT>(code)) == WM_NOTIFY)
    {
        kind = EMapKind::Notify;
        // Only 16 bits of a notification code survive routing: TTN_NEEDTEXTW, 0xFFFFFDEE, arrives
        // as 0xFDEE, so Matches compares low words.
        matchCode = LOWORD(static_cast<UINT>(code));
    }
    CMapCall call{0, 0, id, extra, 0};
    for (const CMessageMap* map = GetMessageMap(); map; map = map->base())
    {
        for (size_t i = 0; i < map->count; ++i)
        {
            const CMessageEntry& entry = map->entries[i];
            if (!Matches(entry, kind, 0, matchCode, id))
                continue;
            // A query stops at the first matching entry, even a notification handler that would
            // decline if called.
            if (info)
            {
                info->target = this;
                return true;
            }
            // A notification handler that declines leaves the search open.
            if (entry.call(*this, call))
                return true;
        }
    }
    return false;
}

// ---- Command-state updates -------------------------------------------------

void CCmdUI::Enable(bool on)
{
    // Set even when there is no window, so DoUpdate knows the handler has decided and leaves its
    // choice alone.
    m_bEnableChanged = true;
    if (!m_pOther || !m_pOther->GetSafeHwnd())
        return;
    HWND control = m_pOther->GetSafeHwnd();
    // A control about to be disabled hands the focus on first, or the
    // keyboard would be left on a dead control.
    if (!on && GetFocus() == control)
    {
        HWND parent = GetParent(control);
        if (parent)
            SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(control, on ? TRUE : FALSE);
}

void CCmdUI::SetCheck(int check)
{
    if (!m_pOther || !m_pOther->GetSafeHwnd())
        return;
    HWND control = m_pOther->GetSafeHwnd();
    // Other kinds of control are left alone, as the button message is not meant for them.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetText(const char* text)
{
    if (m_pOther && m_pOther->GetSafeHwnd())
        SetWindowTextW(m_pOther->GetSafeHwnd(), Utf8ToWide(text).c_str());
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    if (!target || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return false;  // separators and controls without an id
    m_bEnableChanged = false;
    m_bContinueRouting = false;
    // A handler that calls ContinueRouting counts as not handled, so the default below still
    // applies unless it also called Enable.
    const bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr) && !m_bContinueRouting;
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
    {
        CCmdHandlerInfo info;
        // The query form runs no command. The item is enabled if a command handler exists and
        // disabled otherwise.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
    return handled;
}
