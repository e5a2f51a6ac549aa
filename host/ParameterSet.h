// A command's parameters under small integer ids and names, with their
// registry and text forms.
//
// Registry: HKEY_CURRENT_USER\Software\Corvane\<set name>, one value per
// parameter named after it (see CGenericParameter). Load and save walk the
// parameters in ascending id order. A load reads every value on its own: one
// that is missing or unreadable leaves its parameter as it was and the rest
// still load. A save stops at the first write that fails. Status codes: 0 or -5.
//
// Text form (preset files): the set's name and '\n', then the text line of
// every parameter with non-zero flags, in id order.
#pragma once

#include "host/Parameters.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

// Registry key that holds every set, under the current user.
constexpr const char kParameterRegistryRoot[] = "Software\\Corvane";

class CParameterSet
{
public:
    static constexpr int32_t kRegistryFailed = -5;

    CParameterSet() = default;
    explicit CParameterSet(const std::string& name) : m_name(name) {}
    CParameterSet(const CParameterSet&) = delete;
    CParameterSet& operator=(const CParameterSet&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Stores the parameter and the name under the id and takes ownership; a
    // parameter already under the id is deleted. A null parameter is ignored.
    void Add(int32_t id, const std::string& name, std::unique_ptr<CGenericParameter> parameter);
    void Add(int32_t id, const std::string& name, CGenericParameter* parameter);

    // Null for an id that was not added.
    CGenericParameter* FindById(int32_t id) const;
    // The parameter of the lowest id whose name equals `name` exactly
    // (case-sensitive), or null.
    CGenericParameter* FindByName(const std::string& name) const;
    // The given parameter copies its value into the one under the id
    // (CGenericParameter::CopyValueTo); nothing for an unknown id.
    void Assign(int32_t id, const CGenericParameter& parameter);

    // 0, or -5 when a key cannot be opened or any parameter's read fails.
    int32_t LoadFromRegistry();
    // 0, or -5 when a key cannot be created or a parameter's write fails.
    int32_t SaveToRegistry() const;

    void WriteText(std::ostream& stream) const;
    // Every parameter, or with `flaggedOnly` those with non-zero flags.
    void ResetToDefaults(bool flaggedOnly);

private:
    std::string m_name;
    std::map<int32_t, std::unique_ptr<CGenericParameter>> m_parameters;
    std::map<int32_t, std::string> m_names;
};
