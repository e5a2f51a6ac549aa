// Win32 lead bytes: GetCPInfo and IsDBCSLeadByteEx.
#include "platform/OsCodePage.h"

#include <windows.h>

bool OsGetLeadByteRanges(int codePage, uint8_t ranges[kOsLeadByteEntries]) noexcept
{
    for (int i = 0; i < kOsLeadByteEntries; ++i)
        ranges[i] = 0;
    CPINFO info;
    if (!GetCPInfo(static_cast<UINT>(codePage), &info))
        return false;
    static_assert(MAX_LEADBYTES == kOsLeadByteEntries, "lead-byte table size");
    for (int i = 0; i < kOsLeadByteEntries; ++i)
        ranges[i] = info.LeadByte[i];
    return true;
}

bool OsIsLeadByte(int codePage, uint8_t value) noexcept
{
    return IsDBCSLeadByteEx(static_cast<UINT>(codePage), value) != FALSE;
}
