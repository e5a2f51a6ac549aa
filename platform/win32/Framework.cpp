#include "platform/win32/Framework.h"

#include "platform/ModuleResources.h"

#include <utility>

namespace
{

// The module state: one per module, as this framework is linked statically.
struct CModuleState
{
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;  // set at attach
    bool initialised = false;      // InitInstance succeeded; ExitInstance is due at detach
};

CModuleState& ModuleState()
{
    static CModuleState state;
    return state;
}

MessageBoxHook& CurrentHook()
{
    static MessageBoxHook hook;
    return hook;
}

HINSTANCE ModuleOfThisCode()
{
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&ModuleOfThisCode), &module))
        return GetModuleHandleW(nullptr);
    return module;
}

// The file name of module without folder and extension.
std::string ModuleBaseName(HINSTANCE module)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
    {
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    }
    std::wstring base(name);
    const size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0)
        base.resize(dot);
    const int size = WideCharToMultiByte(CP_UTF8, 0, base.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, base.c_str(), -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// UTF-8 to UTF-16; text that is not valid UTF-8 is read in the ANSI code page.
std::wstring Widen(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    UINT codePage = CP_UTF8;
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (size <= 0)
    {
        codePage = CP_ACP;
        size = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
        if (size <= 0)
            return std::wstring();
    }
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, &result[0], size);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// ExitInstance with every exception caught; the application may be half set up.
void RunExitInstance(CWinApp* app) noexcept
{
    try
    {
        app->ExitInstance();
    }
    catch (...)
    {
    }
}

}  // namespace

// ---- Application object ----------------------------------------------------

CWinApp::CWinApp(const char* appName) : m_hInstance(nullptr), m_appName(appName ? appName : "")
{
    CModuleState& state = ModuleState();
    if (!state.app)
        state.app = this;
}

CWinApp::~CWinApp()
{
    CModuleState& state = ModuleState();
    if (state.app == this)
    {
        state.app = nullptr;
        state.initialised = false;
    }
}

bool CWinApp::InitInstance()
{
    return true;
}

int CWinApp::ExitInstance()
{
    return 0;
}

CWinApp* AfxGetApp() noexcept
{
    return ModuleState().app;
}

// ---- Module state ----------------------------------------------------------

HINSTANCE AfxGetInstanceHandle() noexcept
{
    HINSTANCE instance = ModuleState().instance;
    return instance ? instance : ModuleOfThisCode();
}

HINSTANCE AfxGetResourceHandle() noexcept
{
    HINSTANCE resources = static_cast<HINSTANCE>(OsGetResourceHandle());
    return resources ? resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE module) noexcept
{
    OsSetResourceHandle(module);
}

BOOL AfxDllMain(HINSTANCE module, DWORD reason) noexcept
{
    CModuleState& state = ModuleState();
    if (reason == DLL_PROCESS_ATTACH)
    {
        state.instance = module;
        OsSetResourceHandle(module);
        CWinApp* app = state.app;
        if (!app)
            return TRUE;
        bool ok = false;
        try
        {
            app->m_hInstance = module;
            if (app->m_appName.empty())
                app->m_appName = ModuleBaseName(module);
            ok = app->InitInstance();
        }
        catch (...)
        {
            ok = false;
        }
        if (!ok)
        {
            RunExitInstance(app);
            return FALSE;
        }
        state.initialised = true;
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH)
    {
        if (state.app && state.initialised)
        {
            state.initialised = false;
            RunExitInstance(state.app);
        }
        return TRUE;
    }
    return TRUE;
}

// ---- Message box -----------------------------------------------------------

MessageBoxHook AfxSetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(CurrentHook(), std::move(hook));
}

int AfxShowMessageBox(HWND owner, const char* text, const char* title, UINT type) noexcept
{
    try
    {
        const MessageBoxHook& hook = CurrentHook();
        if (hook)
        {
            CMessageBoxRequest request{owner, text ? text : "", title ? title : "", type};
            return hook(request);
        }
        const std::wstring wideText = Widen(text);
        const std::wstring wideTitle = Widen(title);
        return MessageBoxW(owner, wideText.c_str(), wideTitle.c_str(), type);
    }
    catch (...)
    {
        return 0;
    }
}

int AfxMessageBox(const char* text, UINT type) noexcept
{
    CWinApp* app = AfxGetApp();
    return AfxShowMessageBox(nullptr, text, app ? app->GetAppName() : "", type);
}

CMessageBoxCapture::CMessageBoxCapture(int answer)
{
    m_previous = AfxSetMessageBoxHook([this, answer](const CMessageBoxRequest& request) {
        m_requests.push_back(request);
        return answer;
    });
}

CMessageBoxCapture::~CMessageBoxCapture()
{
    AfxSetMessageBoxHook(std::move(m_previous));
}
