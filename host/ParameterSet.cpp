#include "host/ParameterSet.h"

#include <ostream>

namespace
{

// Closes its keys on every path out of a load or save.
struct CKeyPair
{
    OsRegistryKey root = nullptr;
    OsRegistryKey set = nullptr;

    ~CKeyPair()
    {
        OsRegistryCloseKey(set);
        OsRegistryCloseKey(root);
    }
};

}  // namespace

void CParameterSet::Add(int32_t id, const std::string& name, std::unique_ptr<CGenericParameter> parameter)
{
    if (!parameter)
        return;
    m_parameters[id] = std::move(parameter);
    m_names[id] = name;
}

void CParameterSet::Add(int32_t id, const std::string& name, CGenericParameter* parameter)
{
    Add(id, name, std::unique_ptr<CGenericParameter>(parameter));
}

CGenericParameter* CParameterSet::FindById(int32_t id) const
{
    auto found = m_parameters.find(id);
    return found == m_parameters.end() ? nullptr : found->second.get();
}

CGenericParameter* CParameterSet::FindByName(const std::string& name) const
{
    for (const auto& entry : m_names)
    {
        if (entry.second == name)
            return FindById(entry.first);
    }
    return nullptr;
}

void CParameterSet::Assign(int32_t id, const CGenericParameter& parameter)
{
    if (CGenericParameter* target = FindById(id))
        parameter.CopyValueTo(*target);
}

int32_t CParameterSet::LoadFromRegistry()
{
    CKeyPair keys;
    if (!OsRegistryOpenKey(nullptr, kParameterRegistryRoot, &keys.root) ||
        !OsRegistryOpenKey(keys.root, m_name.c_str(), &keys.set))
        return kRegistryFailed;
    // Each value on its own: one unreadable value must not cost the others.
    int32_t status = 0;
    for (const auto& entry : m_parameters)
    {
        if (entry.second->ReadRegistry(keys.set) != 0)
            status = kRegistryFailed;
    }
    return status;
}

int32_t CParameterSet::SaveToRegistry() const
{
    CKeyPair keys;
    if (!OsRegistryCreateKey(nullptr, kParameterRegistryRoot, &keys.root) ||
        !OsRegistryCreateKey(keys.root, m_name.c_str(), &keys.set))
        return kRegistryFailed;
    for (const auto& entry : m_parameters)
    {
        if (entry.second->WriteRegistry(keys.set) != 0)
            return kRegistryFailed;
    }
    return 0;
}

void CParameterSet::WriteText(std::ostream& stream) const
{
    stream << m_name << '\n';
    for (const auto& entry : m_parameters)
    {
        if (entry.second->GetFlags() != 0)
            entry.second->WriteText(stream);
    }
}

void CParameterSet::ResetToDefaults(bool flaggedOnly)
{
    for (const auto& entry : m_parameters)
    {
        if (!flaggedOnly || entry.second->GetFlags() != 0)
            entry.second->ResetToDefault();
    }
}
