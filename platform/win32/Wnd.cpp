#include "platform/win32/Wnd.h"

#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"

#include <commctrl.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

CLX_IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CLX_BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
CLX_END_MESSAGE_MAP()

namespace
{

// ---- Handle maps -----------------------------------------------------------

// Permanent objects, process-wide: a window and its object may be reached
// from any thread that holds the handle (cross-thread sends).
std::mutex& MapLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// Temporary wrappers are the thread's own.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TempMap()
{
    thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

void AddPermanent(HWND hwnd, CWnd* wnd)
{
    std::lock_guard<std::mutex> guard(MapLock());
    PermanentMap()[hwnd] = wnd;
}

void RemovePermanent(HWND hwnd, const CWnd* wnd)
{
    std::lock_guard<std::mutex> guard(MapLock());
    auto found = PermanentMap().find(hwnd);
    if (found != PermanentMap().end() && found->second == wnd)
        PermanentMap().erase(found);
}

// ---- The message being handled ---------------------------------------------

struct CCurrentMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

CCurrentMessage& CurrentMessage()
{
    thread_local CCurrentMessage current;
    return current;
}

// ---- Window classes ----------------------------------------------------------

struct CWndClassRegistry
{
    std::mutex lock;
    std::list<std::wstring> names;  // stable addresses; unregistered at unload
    ~CWndClassRegistry() { UnregisterAll(); }

    void UnregisterAll() noexcept
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::wstring& name : names)
            UnregisterClassW(name.c_str(), AfxGetInstanceHandle());
        names.clear();
    }
};

CWndClassRegistry& ClassRegistry()
{
    static CWndClassRegistry registry;
    return registry;
}

}  // namespace

// ---- Creation hook ---------------------------------------------------------

// The object of a window being created is attached to the first window the
// thread creates while the hook is set, so that WM_NCCREATE and WM_CREATE
// already reach it.
struct CWndCreateHook
{
    static CWnd*& Pending()
    {
        thread_local CWnd* pending = nullptr;
        return pending;
    }
    static HHOOK& Hook()
    {
        thread_local HHOOK hook = nullptr;
        return hook;
    }

    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        CWnd* wnd = code == HCBT_CREATEWND ? Pending() : nullptr;
        if (wnd)
        {
            Pending() = nullptr;
            HWND hwnd = reinterpret_cast<HWND>(wParam);
            bool attached = false;
            try
            {
                attached = wnd->Attach(hwnd);
            }
            catch (...)
            {
                attached = false;  // the map could not grow: the window stays without an object
            }
            if (attached)
            {
                WNDPROC old = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
                if (old != &AfxWndProc)
                    wnd->m_pfnSuper = old;
            }
        }
        return CallNextHookEx(Hook(), code, wParam, lParam);
    }

    // Set for one creation call; false when the hook cannot be set.
    static bool Begin(CWnd* wnd)
    {
        Pending() = wnd;
        if (!Hook())
            Hook() = SetWindowsHookExW(WH_CBT, &Proc, nullptr, GetCurrentThreadId());
        return Hook() != nullptr;
    }

    static void End()
    {
        Pending() = nullptr;
        if (Hook())
        {
            UnhookWindowsHookEx(Hook());
            Hook() = nullptr;
        }
    }
};

bool AfxHookWindowCreate(CWnd* wnd)
{
    return CWndCreateHook::Begin(wnd);
}

void AfxUnhookWindowCreate()
{
    CWndCreateHook::End();
}

// ---- Registered classes ----------------------------------------------------

const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    classStyle |= CS_DBLCLKS;
    HINSTANCE instance = AfxGetInstanceHandle();
    wchar_t name[96];
    wsprintfW(name, L"ClxWnd:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle, static_cast<void*>(cursor),
              static_cast<void*>(background), static_cast<void*>(icon));
    CWndClassRegistry& registry = ClassRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const std::wstring& known : registry.names)
    {
        if (known == name)
            return known.c_str();
    }
    WNDCLASSW cls{};
    cls.style = classStyle;
    cls.lpfnWndProc = &DefWindowProcW;  // our procedure comes with the object
    cls.hInstance = instance;
    cls.hCursor = cursor;
    cls.hbrBackground = background;
    cls.hIcon = icon;
    cls.lpszClassName = name;
    if (!RegisterClassW(&cls))
    {
        WNDCLASSW existing{};
        if (!GetClassInfoW(instance, name, &existing))
            return nullptr;
    }
    registry.names.emplace_back(name);
    return registry.names.back().c_str();
}

void AfxInitCommonControls() noexcept
{
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

void AfxUnregisterWndClasses() noexcept
{
    ClassRegistry().UnregisterAll();
}

// ---- Handle maps -----------------------------------------------------------

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    std::lock_guard<std::mutex> guard(MapLock());
    auto found = PermanentMap().find(hwnd);
    return found != PermanentMap().end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hwnd))
        return permanent;
    auto& temps = TempMap();
    auto found = temps.find(hwnd);
    if (found != temps.end())
        return found->second.get();
    std::unique_ptr<CWnd> wrapper(new CWnd);
    wrapper->m_hWnd = hwnd;  // not in the permanent map
    CWnd* result = wrapper.get();
    temps.emplace(hwnd, std::move(wrapper));
    return result;
}

void CWnd::DeleteTempMap()
{
    auto& temps = TempMap();
    for (auto& entry : temps)
        entry.second->m_hWnd = nullptr;  // the wrappers own no window
    temps.clear();
}

CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
    {
        // The window must not outlive the object its procedure reaches.
        HWND hwnd = m_hWnd;
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        if (m_hWnd)
            Detach();
    }
}

bool CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return false;
    m_hWnd = hwnd;
    AddPermanent(hwnd, this);
    return true;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd)
        RemovePermanent(hwnd, this);
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return false;
    PreSubclassWindow();
    WNDPROC old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (!old)
    {
        Detach();
        return false;
    }
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !parent->m_hWnd)
        return false;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    if (m_pfnSuper)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

bool CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, void* param)
{
    if (m_hWnd)
        return false;
    const std::wstring name = windowName ? Utf8ToWide(windowName) : std::wstring();
    CREATESTRUCTW cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = name.c_str();
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return false;
    }
    if (!CWndCreateHook::Begin(this))
        return false;
    HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    CWndCreateHook::End();
    if (!hwnd)
    {
        // A window that failed in WM_CREATE has been destroyed already.
        if (m_hWnd)
            Detach();
        return false;
    }
    if (m_hWnd != hwnd)
    {
        ::DestroyWindow(hwnd);  // made, but never joined its object
        return false;
    }
    return true;
}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

bool CWnd::Create(const wchar_t* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

bool CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return false;
    HWND hwnd = m_hWnd;
    const bool destroyed = ::DestroyWindow(hwnd) != FALSE;
    // An attached window without our procedure is not detached by its
    // WM_NCDESTROY.
    if (m_hWnd == hwnd && !::IsWindow(hwnd))
        Detach();
    return destroyed;
}

// ---- Message dispatch ------------------------------------------------------

LRESULT CWnd::Default()
{
    const CCurrentMessage& current = CurrentMessage();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND)
    {
        if (OnCommand(wParam, lParam))
        {
            *result = 0;
            return true;
        }
        return false;
    }
    if (message == WM_NOTIFY)
    {
        LRESULT answer = 0;
        if (OnNotify(wParam, lParam, &answer))
        {
            *result = answer;
            return true;
        }
        return false;
    }
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
    {
        // Owner-drawn controls draw themselves.
        HWND child = nullptr;
        if (message == WM_DRAWITEM)
            child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        else if (reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlType != ODT_MENU)
            child = ::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
        if (child && ReflectToChild(child, message, wParam, lParam, result))
            return true;
    }
    const CMessageEntry* entry = FindEntry(EMapKind::Message, message, 0, 0);
    if (!entry)
        return false;
    CMapCall call{wParam, lParam, 0, nullptr, 0};
    entry->call(*this, call);
    *result = call.result;
    return true;
}

bool CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    return wnd && wnd->OnChildNotify(message, wParam, lParam, result);
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CMapCall call{wParam, lParam, static_cast<UINT>(GetDlgCtrlID()), nullptr, 0};
    if (message == WM_COMMAND)
    {
        const CMessageEntry* entry = FindEntry(EMapKind::ReflectCommand, 0, HIWORD(wParam), 0);
        if (!entry)
            return false;
        entry->call(*this, call);
        if (result)
            *result = 0;
        return true;
    }
    if (message == WM_NOTIFY)
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const CMessageEntry* entry = FindEntry(EMapKind::ReflectNotify, 0, header->code, 0);
        if (!entry)
            return false;
        LRESULT answer = 0;
        CNotifyArgs args{header, &answer};
        call.extra = &args;
        if (!entry->call(*this, call))
            return false;
        if (result)
            *result = answer;
        return true;
    }
    return false;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control)
        code = CN_COMMAND;  // menus and accelerators route as commands
    else
    {
        if (ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr))
            return true;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return false;
    HWND sender = header->hwndFrom;
    if (sender && ReflectToChild(sender, WM_NOTIFY, 0, lParam, result))
        return true;
    // Routed by the sender's control id, so tool tips (id 0) route as one.
    const UINT id = sender ? LOWORD(static_cast<UINT>(::GetDlgCtrlID(sender))) : static_cast<UINT>(header->idFrom);
    CNotifyArgs args{header, result};
    return OnCmdMsg(id, NotifyRouteCode(header->code), &args, nullptr);
}

bool CWnd::PreTranslateMessage(MSG*)
{
    return false;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    CCurrentMessage& current = CurrentMessage();
    const CCurrentMessage saved = current;
    current = CCurrentMessage{message, wParam, lParam};
    LRESULT result = 0;
    try
    {
        result = wnd->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        AfxHandleWindowException();
        // Creation fails, and a failed paint is not asked for again.
        if (message == WM_CREATE)
            result = -1;
        else if (message == WM_NCCREATE)
            result = FALSE;
        else if (message == WM_PAINT)
            ValidateRect(hwnd, nullptr);
    }
    current = saved;
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd)
    {
        // The window is gone: give back the old procedure and let the object go.
        WNDPROC super = wnd->m_pfnSuper;
        if (super && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &AfxWndProc)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        try
        {
            wnd->PostNcDestroy();
        }
        catch (...)
        {
            AfxHandleWindowException();
        }
    }
    return result;
}
