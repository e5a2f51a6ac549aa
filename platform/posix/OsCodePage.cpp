// Lead-byte ranges of the double-byte code pages, as the system tables give
// them; every other known code page is single-byte.
#include "platform/OsCodePage.h"

namespace
{

struct CCodePageLeads
{
    int codePage;
    uint8_t ranges[kOsLeadByteEntries];
};

constexpr CCodePageLeads kDoubleByte[] = {
    {932, {0x81, 0x9F, 0xE0, 0xFC}},               // Shift-JIS
    {936, {0x81, 0xFE}},                           // GBK
    {949, {0x81, 0xFE}},                           // Unified Hangul
    {950, {0x81, 0xFE}},                           // Big5
    {1361, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},  // Johab
};

constexpr int kSingleByte[] = {0, 1, 437, 850, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

const CCodePageLeads* FindDoubleByte(int codePage)
{
    for (const CCodePageLeads& entry : kDoubleByte)
        if (entry.codePage == codePage)
            return &entry;
    return nullptr;
}

}  // namespace

bool OsGetLeadByteRanges(int codePage, uint8_t ranges[kOsLeadByteEntries]) noexcept
{
    for (int i = 0; i < kOsLeadByteEntries; ++i)
        ranges[i] = 0;
    if (const CCodePageLeads* entry = FindDoubleByte(codePage))
    {
        for (int i = 0; i < kOsLeadByteEntries; ++i)
            ranges[i] = entry->ranges[i];
        return true;
    }
    for (int known : kSingleByte)
        if (known == codePage)
            return true;
    return false;
}

bool OsIsLeadByte(int codePage, uint8_t byte) noexcept
{
    const CCodePageLeads* entry = FindDoubleByte(codePage);
    if (entry == nullptr)
        return false;
    for (int i = 0; i + 1 < kOsLeadByteEntries && entry->ranges[i] != 0; i += 2)
        if (byte >= entry->ranges[i] && byte <= entry->ranges[i + 1])
            return true;
    return false;
}
