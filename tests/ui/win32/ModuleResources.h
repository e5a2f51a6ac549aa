// The built module's resources for the dialog tests: loaded as data and made
// the resource handle for as long as a test runs.
#pragma once

#include <windows.h>

#include "platform/win32/Framework.h"
#include "ui/EZSkinRegistry.h"

class CModuleResources
{
public:
    ~CModuleResources() { Release(); }

    bool Load(const char* file)
    {
        m_module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!m_module)
            return false;
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        return true;
    }

    void Release()
    {
        if (!m_module)
            return;
        AfxSetResourceHandle(m_previous);
        // Skin components point into the module's pictures: none outlives it.
        GetSkinRegistry().ReleaseComponents();
        FreeLibrary(m_module);
        m_module = nullptr;
    }

    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};
