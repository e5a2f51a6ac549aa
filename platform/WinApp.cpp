#include "platform/WinApp.h"

#include "platform/WinAppLoader.h"

namespace
{

// One per module, as the framework is linked statically.
struct CAppState
{
    CWinApp* app = nullptr;
    bool initialised = false;
};

CAppState& AppState()
{
    static CAppState state;
    return state;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_hInstance(nullptr), m_appName(appName ? appName : "")
{
    CAppState& state = AppState();
    if (!state.app)
        state.app = this;
}

CWinApp::~CWinApp()
{
    CAppState& state = AppState();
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
    return AppState().app;
}

CWinApp* CWinAppLoader::Registered() noexcept
{
    return AppState().app;
}

bool CWinAppLoader::IsInitialised() noexcept
{
    return AppState().initialised;
}

void CWinAppLoader::SetInitialised(bool initialised) noexcept
{
    AppState().initialised = initialised;
}

void CWinAppLoader::SetModule(CWinApp& app, void* module, const std::string& defaultName)
{
    app.m_hInstance = module;
    if (app.m_appName.empty())
        app.m_appName = defaultName;
}
