#include "ui/EZSkinRegistry.h"

#include "platform/OsFiles.h"
#include "ui/EZSkinComponent.h"
#include "ui/EZSkinIni.h"

CLX_IMPLEMENT_DYNCREATE(CEZSkinRegistry, CObject)

// The skin classes, by name for the registry's creation of components and
// readers. The module links this file whenever a control uses the registry.
static CRuntimeClassRegistration g_skinClasses{RUNTIME_CLASS(CEZSkinRegistry), RUNTIME_CLASS(IEZSkinComponent),
                                               RUNTIME_CLASS(IEZSkinIni), RUNTIME_CLASS(CEZSkinIni)};

namespace
{
// A skin name names one folder inside the base folder, nothing else.
bool IsPlainFolderName(const std::string& name)
{
    return !name.empty() && name.find('\\') == std::string::npos && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

// An object of the named class when it derives from `base`; null otherwise.
CObject* CreateKindOf(const char* className, const CRuntimeClass* base)
{
    CObject* object = CRuntimeClass::CreateObject(className);
    if (object != nullptr && !object->IsKindOf(base))
    {
        delete object;
        return nullptr;
    }
    return object;
}
}  // namespace

CEZSkinRegistry::CEZSkinRegistry() = default;

CEZSkinRegistry::~CEZSkinRegistry()
{
    ReleaseComponents();
    delete m_ini;
}

bool CEZSkinRegistry::SetIniClass(const char* className)
{
    delete m_ini;
    m_ini = static_cast<IEZSkinIni*>(CreateKindOf(className, RUNTIME_CLASS(IEZSkinIni)));
    return m_ini != nullptr;
}

IEZSkinComponent* CEZSkinRegistry::GetComponent(const char* className)
{
    if (className == nullptr)
        return nullptr;
    const auto found = m_components.find(className);
    if (found == m_components.end())
        return nullptr;
    IEZSkinComponent*& component = found->second;
    if (component == nullptr)
    {
        component = static_cast<IEZSkinComponent*>(CreateKindOf(className, RUNTIME_CLASS(IEZSkinComponent)));
        if (component == nullptr)
            return nullptr;
    }
    if (!component->IsInitialised())
    {
        if (m_defaults)
        {
            component->Free();
            component->Reset();
        }
        else
        {
            component->LoadFromIni(m_ini, 1);
        }
    }
    return component;
}

void CEZSkinRegistry::ResetSkin()
{
    m_skinName.clear();
    m_defaults = true;
}

int CEZSkinRegistry::SelectSkin(const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    if (SkinTextEquals(wanted, m_skinName))
        return 1;
    if (!IsPlainFolderName(wanted))
        return 0;
    ReleaseComponents();
    std::string folder;
    if (m_ini == nullptr || !FindSkinFolder(wanted, folder) || !m_ini->Load(folder))
        return 0;
    m_defaults = false;
    m_skinName = wanted;
    m_ini->GetString("SKIN", "Name", m_name);
    m_ini->GetString("SKIN", "Author", m_author);
    m_ini->GetString("SKIN", "Comments", m_comments);
    return 1;
}

void CEZSkinRegistry::RegisterComponent(const char* className)
{
    if (className != nullptr)
        m_components.emplace(className, nullptr);
}

void CEZSkinRegistry::ReleaseComponents()
{
    for (auto& entry : m_components)
    {
        delete entry.second;
        entry.second = nullptr;
    }
}

bool CEZSkinRegistry::FindSkinFolder(const std::string& name, std::string& folder) const
{
    // With no base folder the path would start at the root of the drive.
    if (m_baseFolder.empty() || !IsPlainFolderName(name))
        return false;
    folder = m_baseFolder + kOsPathSeparator + name;
    return OsPathExists(folder.c_str());
}

std::string CEZSkinRegistry::GetSkinFolder() const
{
    std::string folder;
    return FindSkinFolder(m_skinName, folder) ? folder : std::string();
}

CEZSkinRegistry& GetSkinRegistry()
{
    static CEZSkinRegistry registry;
    return registry;
}
