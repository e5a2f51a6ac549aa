// Typed, named parameters of a command: boolean, integer and float, each with
// a default and, for numbers, limits [minimum, maximum].
//
// Protocol: the clamping setters (SetInt, SetFloat) and the getters (GetInt,
// GetFloat) keep values inside the limits, clamp(x) = min(maximum, max(minimum, x)).
// Text parsing, registry reads and the raw assignments store without
// clamping, so a getter clamps again on the way out. An operation that a
// kind does not hold does nothing: a getter then leaves its out argument as
// it was, and parsing or reading answers as listed per kind.
//
// Text form (preset files): a tab, the name, " : ", the value, '\n'.
// Registry form: one 4-byte value named after the parameter; booleans 0 or 1,
// integers as they are, floats as the bits of their 32-bit float. Reads take
// DWORD and binary values only.
// Status codes: 0 done, -1 refused or failed.
#pragma once

#include "platform/OsRegistry.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

class CGenericParameter
{
public:
    // Registry value types: none for the base, REG_DWORD for the typed kinds.
    static constexpr int32_t kRegistryNone = 0;
    static constexpr int32_t kRegistryDword = 4;
    // Flags of every parameter when made; 0 leaves it out of text dumps and flagged resets.
    static constexpr int32_t kDefaultFlags = 3;

    CGenericParameter();
    explicit CGenericParameter(const std::string& name);
    virtual ~CGenericParameter();

    // Tab, name, " : ", value, end of line. The base writes nothing.
    virtual void WriteText(std::ostream& stream) const;
    // Takes a value from its text form; 0 or -1. The base refuses every text.
    virtual int32_t ParseText(const std::string& text);
    // Value named after the parameter in an open key; 0 or -1. On failure the
    // value stays. The base stores nothing and answers 0.
    virtual int32_t ReadRegistry(OsRegistryKey key);
    virtual int32_t WriteRegistry(OsRegistryKey key) const;
    // No kind holds a text value; kept for kinds that would.
    virtual void SetText(const std::string& text);

    virtual void SetBool(bool value);
    virtual void SetFloat(float value);
    virtual void SetInt(int32_t value);

    virtual void GetBool(bool& out) const;
    virtual void GetFloat(float& out) const;
    virtual void GetInt(int32_t& out) const;

    // A new parameter of the same kind; the base copies only the name.
    virtual std::unique_ptr<CGenericParameter> Clone() const;
    // Copies the value (and for numbers the limits and default) into a
    // parameter of the same kind; one of another kind is left as it was.
    virtual void CopyValueTo(CGenericParameter& other) const;

    // Raw assignments: no clamping, no checks.
    virtual CGenericParameter& AssignBool(bool value);
    virtual CGenericParameter& AssignFloat(float value);
    virtual CGenericParameter& AssignInt(int32_t value);

    // Same kind and equal values; floats never compare equal, the base never.
    virtual bool Equals(const CGenericParameter& other) const;
    virtual void ResetToDefault();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t GetRegistryType() const { return m_registryType; }

protected:
    CGenericParameter(const CGenericParameter&) = default;
    CGenericParameter& operator=(const CGenericParameter&) = default;
    CGenericParameter(const std::string& name, int32_t registryType);

private:
    std::string m_name;
    int32_t m_flags = kDefaultFlags;
    int32_t m_registryType = kRegistryNone;
};

class CBooleanParameter : public CGenericParameter
{
public:
    CBooleanParameter();
    explicit CBooleanParameter(const std::string& name, bool defaultValue = false);

    // "True" or "False".
    void WriteText(std::ostream& stream) const override;
    // "True" or "False" exactly; any other text leaves the value. Always 0.
    int32_t ParseText(const std::string& text) override;
    // A 4-byte value; true only when it is 1.
    int32_t ReadRegistry(OsRegistryKey key) override;
    int32_t WriteRegistry(OsRegistryKey key) const override;

    void SetBool(bool value) override { m_value = value; }
    void SetInt(int32_t value) override { m_value = value != 0; }
    void GetBool(bool& out) const override { out = m_value; }
    void GetInt(int32_t& out) const override { out = m_value ? 1 : 0; }

    std::unique_ptr<CGenericParameter> Clone() const override;
    void CopyValueTo(CGenericParameter& other) const override;
    CGenericParameter& AssignBool(bool value) override;
    CGenericParameter& AssignInt(int32_t value) override;
    bool Equals(const CGenericParameter& other) const override;
    void ResetToDefault() override { m_value = m_default; }

    bool GetValue() const { return m_value; }
    bool GetDefault() const { return m_default; }
    void SetDefault(bool value) { m_default = value; }

private:
    bool m_value = false;
    bool m_default = false;
};

class CIntegerParameter : public CGenericParameter
{
public:
    // Limits of a parameter made without them: the whole 32-bit range.
    CIntegerParameter();
    // Value = default.
    CIntegerParameter(const std::string& name, int32_t minimum, int32_t maximum, int32_t defaultValue);

    void WriteText(std::ostream& stream) const override;
    // Optional blanks and sign, then the leading decimal digits; what follows
    // them is ignored, and no digits give 0. Not clamped; beyond 32 bits
    // saturates. Always 0.
    int32_t ParseText(const std::string& text) override;
    // The first 4 bytes of a value of 4 to 64 bytes.
    int32_t ReadRegistry(OsRegistryKey key) override;
    int32_t WriteRegistry(OsRegistryKey key) const override;

    void SetInt(int32_t value) override { m_value = Clamp(value); }
    void GetInt(int32_t& out) const override { out = Clamp(m_value); }

    std::unique_ptr<CGenericParameter> Clone() const override;
    void CopyValueTo(CGenericParameter& other) const override;
    CGenericParameter& AssignInt(int32_t value) override;
    bool Equals(const CGenericParameter& other) const override;
    void ResetToDefault() override { m_value = m_default; }

    int32_t GetValue() const { return m_value; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetDefault() const { return m_default; }
    void SetLimits(int32_t minimum, int32_t maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetDefault(int32_t value) { m_default = value; }

private:
    int32_t Clamp(int32_t value) const;

    int32_t m_value = 0;
    int32_t m_minimum;
    int32_t m_maximum;
    int32_t m_default = 0;
};

// Values are finite: text, setters and registry reads refuse NaN and infinities.
class CFloatParameter : public CGenericParameter
{
public:
    // Limits of a parameter made without them: the whole finite float range.
    CFloatParameter();
    // Value = default.
    CFloatParameter(const std::string& name, float minimum, float maximum, float defaultValue);

    // The stream's current float format.
    void WriteText(std::ostream& stream) const override;
    // Optional blanks and sign, then a decimal number (point, not comma);
    // what follows it is ignored, and no number gives 0. -1 for a non-finite
    // number or one outside [minimum, maximum]; the value then stays.
    int32_t ParseText(const std::string& text) override;
    // A 4-byte value holding the float's bits; -1 when they are not a finite float.
    int32_t ReadRegistry(OsRegistryKey key) override;
    int32_t WriteRegistry(OsRegistryKey key) const override;

    // Non-finite values are ignored.
    void SetFloat(float value) override;
    void GetFloat(float& out) const override { out = Clamp(m_value); }

    std::unique_ptr<CGenericParameter> Clone() const override;
    void CopyValueTo(CGenericParameter& other) const override;
    CGenericParameter& AssignFloat(float value) override;
    void ResetToDefault() override { m_value = m_default; }

    float GetValue() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetDefault() const { return m_default; }
    void SetLimits(float minimum, float maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetDefault(float value) { m_default = value; }

private:
    float Clamp(float value) const;

    float m_value = 0.0f;
    float m_maximum;
    float m_minimum;
    float m_default = 0.0f;
};
