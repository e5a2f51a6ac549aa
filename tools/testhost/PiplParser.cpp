/*
 * Turns the raw bytes of a PiPL resource into a list of properties and answers questions about
 * that list. ParsePipl checks the count and each property's length against the bytes left before
 * copying, and fills the CPiplInfo only when the whole list parses. GetFilterEntryName and
 * GetPiplName then look properties up through Find, so they need a CPiplInfo that has been parsed
 * first.
 */
#include "tools/testhost/PiplParser.h"

#include "tools/testhost/DescriptorStore.h"

namespace
{

uint32_t ReadU32(const uint8_t* p)
{
    // Built byte by byte, so p needs no alignment: the list version sits at offset 2. Each byte is
    // widened first, because a byte of 128 or more shifted by 24 would not fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr size_t kHeaderSize = 10;
constexpr size_t kPropertyHeaderSize = 16;

}  // namespace

const CPiplProperty* CPiplInfo::Find(PICode key) const
{
    // The pointer returned leads into properties and is void once that vector changes.
    for (const CPiplProperty& p : properties)
    {
        if (p.vendor == kPiplVendor && p.key == key)
            return &p;
    }
    return nullptr;
}

bool ParsePipl(const uint8_t* data, size_t size, CPiplInfo& info, std::string& error)
{
    info.properties.clear();
    if (!data || size < kHeaderSize)
    {
        error = "PiPL resource is shorter than its header";
        return false;
    }
    const int prelude = int16_t(uint16_t(data[0] | (data[1] << 8)));
    const int32_t version = int32_t(ReadU32(data + 2));
    const int32_t count = int32_t(ReadU32(data + 6));
    if (prelude != 1)
    {
        error = "PiPL resource does not start with 1 (found " + std::to_string(prelude) + ")";
        return false;
    }
    if (version != 0)
    {
        error = "PiPL list version " + std::to_string(version) + " is not supported";
        return false;
    }
    // Bounds the count before the loop: a 42-byte resource has room for (42 - 10) / 16 = 2 bare
    // property headers, so a count of 3 is refused.
    if (count < 0 || size_t(count) > (size - kHeaderSize) / kPropertyHeaderSize)
    {
        error = "PiPL property count " + std::to_string(count) + " does not fit the resource";
        return false;
    }
    size_t pos = kHeaderSize;
    // Collected apart and moved into info at the end, so a failure midway leaves info empty, not
    // half filled.
    std::vector<CPiplProperty> properties;
    for (int32_t i = 0; i < count; ++i)
    {
        if (size - pos < kPropertyHeaderSize)
        {
            error = "PiPL property " + std::to_string(i) + " is cut off";
            return false;
        }
        CPiplProperty property;
        property.vendor = ReadU32(data + pos);
        property.key = ReadU32(data + pos + 4);
        property.id = int32_t(ReadU32(data + pos + 8));
        const int32_t length = int32_t(ReadU32(data + pos + 12));
        pos += kPropertyHeaderSize;
        if (length < 0 || size_t(length) > size - pos)
        {
            error = "PiPL property '" + CodeToText(property.key) + "' has length " + std::to_string(length) +
                    " past the end of the resource";
            return false;
        }
        property.data.assign(data + pos, data + pos + length);
        // A length of 5 takes up 8 bytes. The step is capped at the bytes left, which accepts a
        // last property without fill and keeps pos <= size, so size - pos cannot wrap.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        pos += padded < size - pos ? padded : size - pos;
        properties.push_back(std::move(property));
    }
    info.properties = std::move(properties);
    return true;
}

bool GetFilterEntryName(const CPiplInfo& info, std::string& entry, std::string& error)
{
    const CPiplProperty* kind = info.Find(kPiplKind);
    if (!kind)
    {
        error = "PiPL has no 'kind' property";
        return false;
    }
    if (kind->data.size() < 4)
    {
        error = "PiPL 'kind' property is too short";
        return false;
    }
    const PICode code = ReadU32(kind->data.data());
    if (code != kPiplKindFilter)
    {
        error = "PiPL kind is '" + CodeToText(code) + "', not a filter ('8BFM')";
        return false;
    }
    const CPiplProperty* wx86 = info.Find(kPiplEntryX86);
    if (!wx86)
    {
        error = "PiPL has no 'wx86' entry property";
        return false;
    }
    size_t end = 0;
    while (end < wx86->data.size() && wx86->data[end] != 0)
        ++end;
    if (end == wx86->data.size() || end == 0)
    {
        error = "PiPL 'wx86' property is not a non-empty C string";
        return false;
    }
    entry.assign(reinterpret_cast<const char*>(wx86->data.data()), end);
    return true;
}

std::string GetPiplName(const CPiplInfo& info)
{
    const CPiplProperty* name = info.Find(kPiplName);
    if (!name || name->data.empty())
        return std::string();
    size_t length = name->data[0];
    // A length byte larger than the data is cut down: 4 bytes of data with a length byte of 9 give
    // 3 characters.
    if (length > name->data.size() - 1)
        length = name->data.size() - 1;
    return std::string(reinterpret_cast<const char*>(name->data.data()) + 1, length);
}
