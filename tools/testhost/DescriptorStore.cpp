#include "tools/testhost/DescriptorStore.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr PICode kMagic = MakeCode("THD1");

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

class CByteReader
{
public:
    CByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool U32(uint32_t& v)
    {
        if (m_size - m_pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(m_data[m_pos + i]) << (8 * i);
        m_pos += 4;
        return true;
    }

    bool U64(uint64_t& v)
    {
        if (m_size - m_pos < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += 8;
        return true;
    }

    bool U8(uint8_t& v)
    {
        if (m_pos >= m_size)
            return false;
        v = m_data[m_pos++];
        return true;
    }

    bool AtEnd() const { return m_pos == m_size; }
    size_t Left() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The whole text must be a number.
bool ParseInt32(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int32_t(v);
    return true;
}

bool ParseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

}  // namespace

CDescriptorItem CDescriptorItem::Integer(PICode key, int32_t value)
{
    CDescriptorItem item;
    item.key = key;
    item.type = kTypeInteger;
    item.integer = value;
    return item;
}

CDescriptorItem CDescriptorItem::Float(PICode key, double value)
{
    CDescriptorItem item;
    item.key = key;
    item.type = kTypeFloat;
    item.number = value;
    return item;
}

CDescriptorItem CDescriptorItem::Boolean(PICode key, bool value)
{
    CDescriptorItem item;
    item.key = key;
    item.type = kTypeBoolean;
    item.boolean = value;
    return item;
}

bool operator==(const CDescriptorItem& a, const CDescriptorItem& b)
{
    if (a.key != b.key || a.type != b.type)
        return false;
    if (a.type == kTypeInteger)
        return a.integer == b.integer;
    if (a.type == kTypeFloat)
        return std::memcmp(&a.number, &b.number, sizeof(double)) == 0;
    if (a.type == kTypeBoolean)
        return a.boolean == b.boolean;
    return true;
}

void CDescriptorStore::Set(const CDescriptorItem& item)
{
    for (CDescriptorItem& existing : m_items)
    {
        if (existing.key == item.key)
        {
            existing = item;
            return;
        }
    }
    m_items.push_back(item);
}

const CDescriptorItem* CDescriptorStore::Find(PICode key) const
{
    for (const CDescriptorItem& item : m_items)
    {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

std::vector<uint8_t> CDescriptorStore::Serialise() const
{
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU32(out, uint32_t(m_items.size()));
    for (const CDescriptorItem& item : m_items)
    {
        PutU32(out, item.key);
        PutU32(out, item.type);
        if (item.type == kTypeInteger)
        {
            PutU32(out, uint32_t(item.integer));
        }
        else if (item.type == kTypeFloat)
        {
            uint64_t bits;
            std::memcpy(&bits, &item.number, 8);
            PutU64(out, bits);
        }
        else if (item.type == kTypeBoolean)
        {
            out.push_back(item.boolean ? 1 : 0);
        }
    }
    return out;
}

bool CDescriptorStore::Deserialise(const uint8_t* data, size_t size, std::string& error)
{
    m_items.clear();
    CByteReader reader(data, data ? size : 0);
    uint32_t magic = 0, count = 0;
    if (!reader.U32(magic) || magic != kMagic)
    {
        error = "descriptor has no header";
        return false;
    }
    // Every item takes at least 9 bytes.
    if (!reader.U32(count) || count > reader.Left() / 9)
    {
        error = "descriptor item count does not fit its size";
        return false;
    }
    std::vector<CDescriptorItem> items;
    for (uint32_t i = 0; i < count; ++i)
    {
        CDescriptorItem item;
        bool ok = reader.U32(item.key) && reader.U32(item.type);
        if (ok && item.type == kTypeInteger)
        {
            uint32_t v = 0;
            ok = reader.U32(v);
            item.integer = int32_t(v);
        }
        else if (ok && item.type == kTypeFloat)
        {
            uint64_t bits = 0;
            ok = reader.U64(bits);
            std::memcpy(&item.number, &bits, 8);
        }
        else if (ok && item.type == kTypeBoolean)
        {
            uint8_t v = 0;
            ok = reader.U8(v) && v <= 1;
            item.boolean = v != 0;
        }
        else if (ok)
        {
            error = "descriptor item of unknown type " + CodeToText(item.type);
            return false;
        }
        if (!ok)
        {
            error = "descriptor item " + std::to_string(i) + " is truncated or malformed";
            return false;
        }
        items.push_back(item);
    }
    if (!reader.AtEnd())
    {
        error = "descriptor has trailing bytes";
        return false;
    }
    m_items = std::move(items);
    return true;
}

bool ParseDescriptorSetting(const std::string& text, CDescriptorItem& item, std::string& error)
{
    const size_t equals = text.find('=');
    const size_t colon = text.find(':', equals == std::string::npos ? 0 : equals);
    if (equals != 4 || colon != 9)
    {
        error = "descriptor setting '" + text + "' is not KEY=TYPE:VALUE with four-character KEY and TYPE";
        return false;
    }
    char key[5] = {};
    char type[5] = {};
    std::memcpy(key, text.data(), 4);
    std::memcpy(type, text.data() + 5, 4);
    const std::string value = text.substr(10);
    const PICode keyCode = MakeCode(key);
    const PICode typeCode = MakeCode(type);
    if (typeCode == kTypeInteger)
    {
        int32_t v = 0;
        if (!ParseInt32(value, v))
        {
            error = "'" + value + "' is not a 32-bit integer";
            return false;
        }
        item = CDescriptorItem::Integer(keyCode, v);
        return true;
    }
    if (typeCode == kTypeFloat)
    {
        double v = 0.0;
        if (!ParseDouble(value, v))
        {
            error = "'" + value + "' is not a finite number";
            return false;
        }
        item = CDescriptorItem::Float(keyCode, v);
        return true;
    }
    if (typeCode == kTypeBoolean)
    {
        if (value == "1" || value == "true")
            item = CDescriptorItem::Boolean(keyCode, true);
        else if (value == "0" || value == "false")
            item = CDescriptorItem::Boolean(keyCode, false);
        else
        {
            error = "'" + value + "' is not a boolean (0, 1, true, false)";
            return false;
        }
        return true;
    }
    error = "descriptor type '" + std::string(type) + "' is not long, doub or bool";
    return false;
}

std::string CodeToText(PICode code)
{
    char text[16];
    const char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    bool printable = true;
    for (char ch : c)
        printable = printable && ch >= 0x20 && ch < 0x7F;
    if (printable)
        return std::string(c, 4);
    std::snprintf(text, sizeof(text), "0x%08X", unsigned(code));
    return text;
}

std::string FormatDescriptorItem(const CDescriptorItem& item)
{
    std::string line = CodeToText(item.key) + " " + CodeToText(item.type) + " ";
    char value[40];
    if (item.type == kTypeInteger)
        std::snprintf(value, sizeof(value), "%ld", long(item.integer));
    else if (item.type == kTypeFloat)
    {
        // The shortest form that reads back to the same double.
        for (int digits = 1; digits <= 17; ++digits)
        {
            std::snprintf(value, sizeof(value), "%.*g", digits, item.number);
            if (std::strtod(value, nullptr) == item.number)
                break;
        }
    }
    else if (item.type == kTypeBoolean)
        std::snprintf(value, sizeof(value), "%d", item.boolean ? 1 : 0);
    else
        value[0] = '\0';
    return line + value;
}
