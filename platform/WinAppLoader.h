// What the loader entry of a platform needs of the application object: the
// registration state and the fields set at load. Not for other code.
#pragma once

#include "platform/WinApp.h"

struct CWinAppLoader
{
    // The application registered by the first CWinApp constructor.
    static CWinApp* Registered() noexcept;
    // InitInstance succeeded and ExitInstance is due at unload.
    static bool IsInitialised() noexcept;
    static void SetInitialised(bool initialised) noexcept;
    // Records the module; an empty name becomes `defaultName`.
    static void SetModule(CWinApp& app, void* module, const std::string& defaultName);
};
