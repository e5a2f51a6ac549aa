// The application object of a module loaded by a host, without any window
// system type, so that portable code can derive from it.
//
// Protocol: the module defines exactly one object of a class derived from
// CWinApp at namespace scope; its constructor registers it. On Windows the
// module's loader entry runs InitInstance at load (false fails the load) and
// ExitInstance at unload (platform/win32/Framework.h). Elsewhere nothing
// calls them but the code that tests them.
#pragma once

#include <string>

class CWinApp
{
public:
    // Registers this object as the module's application unless one already is.
    // appName null: the module's file name without extension, taken at load.
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Runs at load; false makes the module's load fail.
    virtual bool InitInstance();
    // Runs at unload (and after a failed InitInstance); returns an exit code.
    virtual int ExitInstance();

    const char* GetAppName() const { return m_appName.c_str(); }
    // The module the application runs in (an HINSTANCE on Windows); null
    // before load.
    void* GetInstanceHandle() const { return m_hInstance; }

private:
    friend struct CWinAppLoader;

    void* m_hInstance;
    std::string m_appName;
};

// The registered application, null when there is none.
CWinApp* AfxGetApp() noexcept;
