#include "host/Parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace
{

// Registry values of the typed kinds are read into buffers of these sizes;
// a longer value is not read.
constexpr uint32_t kDwordSize = 4;
constexpr uint32_t kIntegerValueCapacity = 64;

// The first 4 bytes (little-endian) of a DWORD or binary value of 4 to
// `capacity` bytes; text values are not numbers ("abc" is not a radius).
bool ReadDword(OsRegistryKey key, const std::string& name, uint32_t capacity, uint32_t* out)
{
    unsigned char buffer[kIntegerValueCapacity] = {};
    uint32_t size = std::min(capacity, kIntegerValueCapacity);
    uint32_t type = keOsRegistryNone;
    if (!OsRegistryReadValue(key, name.c_str(), buffer, &size, &type) || size < kDwordSize)
        return false;
    if (type != keOsRegistryDword && type != keOsRegistryBinary)
        return false;
    *out = uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 | uint32_t(buffer[3]) << 24;
    return true;
}

int32_t WriteDword(OsRegistryKey key, const std::string& name, uint32_t value)
{
    return OsRegistryWriteDword(key, name.c_str(), value) ? 0 : -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// ---- CGenericParameter --------------------------------------------------------

// clang-format off
CGenericParameter::CGenericParameter() : CGenericParameter("generic param") {}
// clang-format on

// clang-format off
CGenericParameter::CGenericParameter(const std::string& name) : m_name(name) {}
// clang-format on

CGenericParameter::CGenericParameter(const std::string& name, int32_t registryType)
    : m_name(name), m_registryType(registryType)
{
}

CGenericParameter::~CGenericParameter() = default;

// clang-format off
void CGenericParameter::WriteText(std::ostream&) const {}
// clang-format on

int32_t CGenericParameter::ParseText(const std::string&)
{
    return -1;
}

int32_t CGenericParameter::ReadRegistry(OsRegistryKey)
{
    return 0;
}

int32_t CGenericParameter::WriteRegistry(OsRegistryKey) const
{
    return 0;
}

// clang-format off
void CGenericParameter::SetText(const std::string&) {}
void CGenericParameter::SetBool(bool) {}
void CGenericParameter::SetFloat(float) {}
void CGenericParameter::SetInt(int32_t) {}
void CGenericParameter::GetBool(bool&) const {}
void CGenericParameter::GetFloat(float&) const {}
void CGenericParameter::GetInt(int32_t&) const {}
// clang-format on

std::unique_ptr<CGenericParameter> CGenericParameter::Clone() const
{
    return std::make_unique<CGenericParameter>(m_name);
}

// clang-format off
void CGenericParameter::CopyValueTo(CGenericParameter&) const {}
// clang-format on

CGenericParameter& CGenericParameter::AssignBool(bool)
{
    return *this;
}

CGenericParameter& CGenericParameter::AssignFloat(float)
{
    return *this;
}

CGenericParameter& CGenericParameter::AssignInt(int32_t)
{
    return *this;
}

bool CGenericParameter::Equals(const CGenericParameter&) const
{
    return false;
}

// clang-format off
void CGenericParameter::ResetToDefault() {}
// clang-format on

// ---- CBooleanParameter --------------------------------------------------------

// clang-format off
CBooleanParameter::CBooleanParameter() : CGenericParameter("Boolean Parameter", kRegistryDword) {}
// clang-format on

CBooleanParameter::CBooleanParameter(const std::string& name, bool defaultValue)
    : CGenericParameter(name, kRegistryDword), m_value(defaultValue), m_default(defaultValue)
{
}

void CBooleanParameter::WriteText(std::ostream& stream) const
{
    stream << '\t' << GetName() << " : " << (m_value ? "True" : "False") << '\n';
}

int32_t CBooleanParameter::ParseText(const std::string& text)
{
    if (text == "False")
        m_value = false;
    else if (text == "True")
        m_value = true;
    return 0;
}

int32_t CBooleanParameter::ReadRegistry(OsRegistryKey key)
{
    uint32_t stored = 0;
    if (!ReadDword(key, GetName(), kDwordSize, &stored))
        return -1;
    m_value = stored == 1;
    return 0;
}

int32_t CBooleanParameter::WriteRegistry(OsRegistryKey key) const
{
    return WriteDword(key, GetName(), m_value ? 1 : 0);
}

std::unique_ptr<CGenericParameter> CBooleanParameter::Clone() const
{
    return std::make_unique<CBooleanParameter>(*this);
}

void CBooleanParameter::CopyValueTo(CGenericParameter& other) const
{
    if (auto* target = dynamic_cast<CBooleanParameter*>(&other))
        target->m_value = m_value;
}

CGenericParameter& CBooleanParameter::AssignBool(bool value)
{
    m_value = value;
    return *this;
}

CGenericParameter& CBooleanParameter::AssignInt(int32_t value)
{
    m_value = value != 0;
    return *this;
}

bool CBooleanParameter::Equals(const CGenericParameter& other) const
{
    auto* same = dynamic_cast<const CBooleanParameter*>(&other);
    return same && same->m_value == m_value;
}

// ---- CIntegerParameter --------------------------------------------------------

CIntegerParameter::CIntegerParameter()
    : CGenericParameter("integer param", kRegistryDword), m_minimum(std::numeric_limits<int32_t>::min()),
      m_maximum(std::numeric_limits<int32_t>::max())
{
}

CIntegerParameter::CIntegerParameter(const std::string& name, int32_t minimum, int32_t maximum, int32_t defaultValue)
    : CGenericParameter(name, kRegistryDword), m_value(defaultValue), m_minimum(minimum), m_maximum(maximum),
      m_default(defaultValue)
{
}

int32_t CIntegerParameter::Clamp(int32_t value) const
{
    return std::min(m_maximum, std::max(m_minimum, value));
}

void CIntegerParameter::WriteText(std::ostream& stream) const
{
    stream << '\t' << GetName() << " : " << m_value << '\n';
}

int32_t CIntegerParameter::ParseText(const std::string& text)
{
    size_t at = SkipBlanks(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // Without leading digits the conversion gives 0, as C's does.
    // Magnitude capped just past the 32-bit range, so saturation needs no wider type.
    const int64_t cap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
        magnitude = std::min(cap, magnitude * 10 + (text[at] - '0'));
    const int64_t value = negative ? -magnitude : magnitude;
    m_value = int32_t(std::min<int64_t>(std::numeric_limits<int32_t>::max(), value));
    return 0;
}

int32_t CIntegerParameter::ReadRegistry(OsRegistryKey key)
{
    uint32_t stored = 0;
    if (!ReadDword(key, GetName(), kIntegerValueCapacity, &stored))
        return -1;
    m_value = int32_t(stored);
    return 0;
}

int32_t CIntegerParameter::WriteRegistry(OsRegistryKey key) const
{
    return WriteDword(key, GetName(), uint32_t(m_value));
}

std::unique_ptr<CGenericParameter> CIntegerParameter::Clone() const
{
    return std::make_unique<CIntegerParameter>(*this);
}

void CIntegerParameter::CopyValueTo(CGenericParameter& other) const
{
    if (auto* target = dynamic_cast<CIntegerParameter*>(&other))
    {
        target->m_value = m_value;
        target->m_minimum = m_minimum;
        target->m_maximum = m_maximum;
        target->m_default = m_default;
    }
}

CGenericParameter& CIntegerParameter::AssignInt(int32_t value)
{
    m_value = value;
    return *this;
}

bool CIntegerParameter::Equals(const CGenericParameter& other) const
{
    auto* same = dynamic_cast<const CIntegerParameter*>(&other);
    return same && same->m_value == m_value;
}

// ---- CFloatParameter ----------------------------------------------------------

CFloatParameter::CFloatParameter()
    : CGenericParameter("Float Parameter", kRegistryDword), m_maximum(std::numeric_limits<float>::max()),
      m_minimum(-std::numeric_limits<float>::max())
{
}

CFloatParameter::CFloatParameter(const std::string& name, float minimum, float maximum, float defaultValue)
    : CGenericParameter(name, kRegistryDword), m_value(defaultValue), m_maximum(maximum), m_minimum(minimum),
      m_default(defaultValue)
{
}

// A NaN (stored raw) reads as the minimum.
float CFloatParameter::Clamp(float value) const
{
    return std::min(m_maximum, std::max(m_minimum, value));
}

void CFloatParameter::WriteText(std::ostream& stream) const
{
    stream << '\t' << GetName() << " : " << m_value << '\n';
}

int32_t CFloatParameter::ParseText(const std::string& text)
{
    size_t at = SkipBlanks(text, 0);
    // from_chars takes a minus sign but no plus sign; "+-" starts no number.
    bool signTwice = false;
    if (at < text.size() && text[at] == '+')
    {
        ++at;
        signTwice = at < text.size() && text[at] == '-';
    }
    // No number converts to 0, as C's conversion does; beyond the double range is refused.
    double parsed = 0.0;
    if (!signTwice)
    {
        const char* first = text.data() + at;
        const std::from_chars_result result = std::from_chars(first, text.data() + text.size(), parsed);
        if (result.ec == std::errc::invalid_argument)
            parsed = 0.0;
        else if (result.ec != std::errc() || !std::isfinite(parsed))
            return -1;
    }
    // Compared in double before narrowing, so a text just past a limit is refused.
    if (parsed < double(m_minimum) || parsed > double(m_maximum))
        return -1;
    m_value = float(parsed);
    return 0;
}

int32_t CFloatParameter::ReadRegistry(OsRegistryKey key)
{
    uint32_t bits = 0;
    if (!ReadDword(key, GetName(), kDwordSize, &bits))
        return -1;
    float stored = 0.0f;
    std::memcpy(&stored, &bits, sizeof stored);
    if (!std::isfinite(stored))
        return -1;
    m_value = stored;
    return 0;
}

int32_t CFloatParameter::WriteRegistry(OsRegistryKey key) const
{
    uint32_t bits = 0;
    std::memcpy(&bits, &m_value, sizeof bits);
    return WriteDword(key, GetName(), bits);
}

void CFloatParameter::SetFloat(float value)
{
    if (std::isfinite(value))
        m_value = Clamp(value);
}

std::unique_ptr<CGenericParameter> CFloatParameter::Clone() const
{
    return std::make_unique<CFloatParameter>(*this);
}

void CFloatParameter::CopyValueTo(CGenericParameter& other) const
{
    if (auto* target = dynamic_cast<CFloatParameter*>(&other))
    {
        target->m_value = m_value;
        target->m_maximum = m_maximum;
        target->m_minimum = m_minimum;
        target->m_default = m_default;
    }
}

CGenericParameter& CFloatParameter::AssignFloat(float value)
{
    m_value = value;
    return *this;
}
