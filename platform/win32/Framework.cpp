#include "platform/win32/Framework.h"

#include "platform/ModuleResources.h"
#include "platform/WinAppLoader.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Wnd.h"

#include <utility>

namespace
{

// The module's handle, set at attach.
HINSTANCE& ModuleInstance()
{
    static HINSTANCE instance = nullptr;
    return instance;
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
    return WideToUtf8(base);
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

// ---- Module state ----------------------------------------------------------

HINSTANCE AfxGetInstanceHandle() noexcept
{
    HINSTANCE instance = ModuleInstance();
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
    if (reason == DLL_PROCESS_ATTACH)
    {
        ModuleInstance() = module;
        OsSetResourceHandle(module);
        CWinApp* app = CWinAppLoader::Registered();
        if (!app)
            return TRUE;
        bool ok = false;
        try
        {
            CWinAppLoader::SetModule(*app, module, ModuleBaseName(module));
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
        CWinAppLoader::SetInitialised(true);
        return TRUE;
    }
    if (reason == DLL_PROCESS_DETACH)
    {
        CWinApp* app = CWinAppLoader::Registered();
        if (app && CWinAppLoader::IsInitialised())
        {
            CWinAppLoader::SetInitialised(false);
            RunExitInstance(app);
        }
        AfxUnregisterWndClasses();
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
        const std::wstring wideText = Utf8ToWide(text);
        const std::wstring wideTitle = Utf8ToWide(title);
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
