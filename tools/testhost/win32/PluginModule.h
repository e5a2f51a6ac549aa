// Loading a filter module and finding its entry through its PiPL resource.
#pragma once

#include "host/PluginInterface.h"
#include "tools/testhost/PiplParser.h"

#include <windows.h>

#include <string>

class CPluginModule
{
public:
    CPluginModule() = default;
    ~CPluginModule();  // unloads the module

    CPluginModule(const CPluginModule&) = delete;
    CPluginModule& operator=(const CPluginModule&) = delete;

    // Loads the module, reads the PiPL (resource type "PIPL" in any case,
    // kind '8BFM') and resolves the export its 'wx86' property names.
    bool Load(const std::string& path, std::string& error);
    void Unload();

    PluginEntryProc GetEntry() const { return m_entry; }
    const CPiplInfo& GetPipl() const { return m_pipl; }
    const std::string& GetEntryName() const { return m_entryName; }

private:
    bool FindPipl(std::string& error);

    HMODULE m_module = nullptr;
    PluginEntryProc m_entry = nullptr;
    CPiplInfo m_pipl;
    std::string m_entryName;
};

// The system's text for a Win32 error code.
std::string SystemErrorText(DWORD code);
