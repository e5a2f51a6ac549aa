// The process-wide skin registry: one component object per registered class
// name, made by its runtime class on first request and set up from the
// built-in defaults or, once a skin is selected, from the skin's file.
//
// Protocol: controls register their component class names, the registry is
// reset to the defaults, and GetComponent hands out the components. A skin
// is a folder (the base folder, a separator, the skin's name) holding
// "skin.ini"; selecting one needs a reader (SetIniClass). Used from the
// user-interface thread only.
#pragma once

#include <map>
#include <string>

#include "platform/RuntimeClass.h"

class IEZSkinComponent;
class IEZSkinIni;

class CEZSkinRegistry : public CObject
{
    CLX_DECLARE_DYNCREATE(CEZSkinRegistry)

public:
    CEZSkinRegistry();
    ~CEZSkinRegistry() override;
    CEZSkinRegistry(const CEZSkinRegistry&) = delete;
    CEZSkinRegistry& operator=(const CEZSkinRegistry&) = delete;

    // Makes the skin-file reader from a class name (it must derive from
    // IEZSkinIni); false, with no reader, otherwise.
    virtual bool SetIniClass(const char* className);
    // Null when the name was never registered or its class cannot be made
    // as a component. In defaults mode a component that is not initialised
    // is freed and reset; with a skin it loads itself from the skin file.
    virtual IEZSkinComponent* GetComponent(const char* className);
    // Back to the built-in defaults.
    virtual void ResetSkin();
    // 1 when the name is the current skin's (case-insensitive); otherwise the
    // components are released and the skin is loaded: 1 when its folder
    // exists and its file reads, 0 otherwise. Empty names and names holding
    // a separator, ':' or ".." are refused (0, nothing released).
    virtual int SelectSkin(const char* name);
    // Adds the name, with no object yet, when it is not registered.
    virtual void RegisterComponent(const char* className);
    // Deletes every component; the names stay registered.
    virtual void ReleaseComponents();

    // The skin's folder: base folder, separator, name; true when it exists.
    // False for a name refused by SelectSkin or with no base folder.
    bool FindSkinFolder(const std::string& name, std::string& folder) const;
    // The current skin's folder, empty when none is found.
    std::string GetSkinFolder() const;
    void SetBaseFolder(const std::string& folder) { m_baseFolder = folder; }

    bool IsDefaults() const { return m_defaults; }
    const std::string& GetSkinName() const { return m_skinName; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetAuthor() const { return m_author; }
    const std::string& GetComments() const { return m_comments; }
    IEZSkinIni* GetIni() const { return m_ini; }

private:
    std::map<std::string, IEZSkinComponent*> m_components;
    IEZSkinIni* m_ini = nullptr;
    std::string m_name = "Default";
    std::string m_author;
    std::string m_comments;
    std::string m_baseFolder;
    std::string m_skinName;
    bool m_defaults = true;
};

// The registry, made on first use and destroyed at exit.
CEZSkinRegistry& GetSkinRegistry();
