// Message maps, command routing and command-state updates.
//
// Protocol: a class that answers messages declares CLX_DECLARE_MESSAGE_MAP()
// in its body and lists its handlers in one source file:
//
//     CLX_BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         MapMessage<&CMyDlg::OnSize>(WM_SIZE),
//         MapCommand<&CMyDlg::OnHelp>(32651),
//         MapCommandRange<&CMyDlg::OnTool>(32776, 33776),
//         MapUpdateCommand<&CMyDlg::OnUpdateTool>(32776, 33776),
//         MapControl<&CMyDlg::OnPreset>(CBN_SELCHANGE, 1006),
//         MapNotify<&CMyDlg::OnToolTip>(TTN_NEEDTEXTW, 0, 0xFFFF),
//     CLX_END_MESSAGE_MAP()
//
// A class's entries are searched before its base's; the first match
// handles the message. Handler forms:
//     message:           LRESULT OnX(WPARAM, LPARAM)  (call Default() inside for the old behaviour)
//     command, control:  void OnX()        range: void OnX(UINT id)
//     update:            void OnX(CCmdUI*)
//     notify:            bool OnX(NMHDR*, LRESULT*)  (false: not handled, routing goes on)
//     reflected command: void OnX()        reflected notify: bool OnX(NMHDR*, LRESULT*)
// Commands are WM_COMMAND with notification code 0 (menus, accelerators,
// button clicks); control entries match one notification code of a range
// of control ids. Reflected entries sit in the child control's own map and
// see the notifications it sends to its parent, before the parent does.
#pragma once

#include <windows.h>

#include "platform/RuntimeClass.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// Routing codes of OnCmdMsg besides the control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// WM_NOTIFY is routed with code MAKELONG(notification code, WM_NOTIFY).
constexpr int NotifyRouteCode(UINT code)
{
    return static_cast<int>(MAKELONG(code, WM_NOTIFY));
}

// Sent to the descendants of a modal dialog on each idle pass; wParam is the
// disable-when-no-handler flag.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

struct CNotifyArgs
{
    NMHDR* header;
    LRESULT* result;
};

// Given to OnCmdMsg to ask whether a handler exists without calling it.
struct CCmdHandlerInfo
{
    CCmdTarget* target = nullptr;
};

enum class EMapKind : unsigned char
{
    Message,
    Command,  // WM_COMMAND, any code given in the entry
    Update,
    Notify,
    ReflectCommand,
    ReflectNotify,
};

struct CMapCall
{
    WPARAM wParam;
    LPARAM lParam;
    UINT id;
    void* extra;     // CCmdUI* for updates, CNotifyArgs* for notifications
    LRESULT result;  // message entries
};

struct CMessageEntry
{
    EMapKind kind;
    UINT message;  // Message entries
    UINT code;     // notification code of Command/Notify/Reflect entries
    UINT firstId;
    UINT lastId;
    bool (*call)(CCmdTarget& target, CMapCall& call);
};

struct CMessageMap
{
    const CMessageMap* (*base)();
    const CMessageEntry* entries;
    size_t count;
};

class CCmdTarget : public CObject
{
    CLX_DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of (id, code) from the message map: code is
    // CN_COMMAND, a control notification code, CN_UPDATE_COMMAND_UI (extra is
    // the CCmdUI) or NotifyRouteCode (extra is CNotifyArgs). With info, only
    // answers whether a handler exists. True when handled.
    virtual bool OnCmdMsg(UINT id, int code, void* extra, CCmdHandlerInfo* info);

    virtual const CMessageMap* GetMessageMap() const;
    static const CMessageMap* GetThisMessageMap();

    // The first entry of this object's map chain that matches.
    const CMessageEntry* FindEntry(EMapKind kind, UINT message, UINT code, UINT id) const;
};

// Command-state update of one command: a toolbar button or a control.
class CCmdUI
{
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CWnd* m_pOther = nullptr;  // the control, or the toolbar
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

    virtual void Enable(bool on = true);
    // 0 clear, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);
    // The handler lets the next target decide too.
    void ContinueRouting() { m_bContinueRouting = true; }

    // Asks target's update handler; without one and with disableIfNoHandler,
    // the item is disabled when target has no command handler for the id
    // either. True when an update handler ran.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};

// ---- Map entries -----------------------------------------------------------

namespace mapdetail
{
template <class T>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)>
{
    using type = C;
};
template <auto F>
using ClassOf = typename MemberClass<decltype(F)>::type;

template <auto F>
bool CallMessage(CCmdTarget& target, CMapCall& call)
{
    call.result = (static_cast<ClassOf<F>&>(target).*F)(call.wParam, call.lParam);
    return true;
}
template <auto F>
bool CallVoid(CCmdTarget& target, CMapCall&)
{
    (static_cast<ClassOf<F>&>(target).*F)();
    return true;
}
template <auto F>
bool CallWithId(CCmdTarget& target, CMapCall& call)
{
    (static_cast<ClassOf<F>&>(target).*F)(call.id);
    return true;
}
template <auto F>
bool CallUpdate(CCmdTarget& target, CMapCall& call)
{
    (static_cast<ClassOf<F>&>(target).*F)(static_cast<CCmdUI*>(call.extra));
    return true;
}
template <auto F>
bool CallNotify(CCmdTarget& target, CMapCall& call)
{
    auto* args = static_cast<CNotifyArgs*>(call.extra);
    return (static_cast<ClassOf<F>&>(target).*F)(args->header, args->result);
}
}  // namespace mapdetail

template <auto F>
constexpr CMessageEntry MapMessage(UINT message)
{
    return {EMapKind::Message, message, 0, 0, 0, &mapdetail::CallMessage<F>};
}
template <auto F>
constexpr CMessageEntry MapCommand(UINT id)
{
    return {EMapKind::Command, 0, 0, id, id, &mapdetail::CallVoid<F>};
}
template <auto F>
constexpr CMessageEntry MapCommandRange(UINT firstId, UINT lastId)
{
    return {EMapKind::Command, 0, 0, firstId, lastId, &mapdetail::CallWithId<F>};
}
template <auto F>
constexpr CMessageEntry MapUpdateCommand(UINT firstId, UINT lastId = 0)
{
    return {EMapKind::Update, 0, 0, firstId, lastId ? lastId : firstId, &mapdetail::CallUpdate<F>};
}
template <auto F>
constexpr CMessageEntry MapControl(UINT code, UINT id)
{
    return {EMapKind::Command, 0, code, id, id, &mapdetail::CallVoid<F>};
}
template <auto F>
constexpr CMessageEntry MapControlRange(UINT code, UINT firstId, UINT lastId)
{
    return {EMapKind::Command, 0, code, firstId, lastId, &mapdetail::CallWithId<F>};
}
// The routing id of a notification is the control id of its sender window
// (0 for tool-tip windows); the header's idFrom is the handler's to read.
template <auto F>
constexpr CMessageEntry MapNotify(UINT code, UINT firstId, UINT lastId)
{
    return {EMapKind::Notify, 0, code, firstId, lastId, &mapdetail::CallNotify<F>};
}
template <auto F>
constexpr CMessageEntry MapReflectCommand(UINT code)
{
    return {EMapKind::ReflectCommand, 0, code, 0, 0, &mapdetail::CallVoid<F>};
}
template <auto F>
constexpr CMessageEntry MapReflectNotify(UINT code)
{
    return {EMapKind::ReflectNotify, 0, code, 0, 0, &mapdetail::CallNotify<F>};
}

#define CLX_DECLARE_MESSAGE_MAP()                                                                                      \
public:                                                                                                                \
    const CMessageMap* GetMessageMap() const override;                                                                 \
    static const CMessageMap* GetThisMessageMap();

#define CLX_BEGIN_MESSAGE_MAP(name, base)                                                                              \
    const CMessageMap* name::GetMessageMap() const                                                                     \
    {                                                                                                                  \
        return name::GetThisMessageMap();                                                                              \
    }                                                                                                                  \
    const CMessageMap* name::GetThisMessageMap()                                                                       \
    {                                                                                                                  \
        using MapBase = base;                                                                                          \
        static const CMessageEntry entries[] = {

#define CLX_END_MESSAGE_MAP()                                                                                          \
    {                                                                                                                  \
        EMapKind::Message, 0, 0, 0, 0, nullptr                                                                         \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const CMessageMap map = {&MapBase::GetThisMessageMap, entries, sizeof(entries) / sizeof(entries[0]) - 1};   \
    return &map;                                                                                                       \
    }
