// Lead bytes of the double-byte code pages: the system's tables on win32, a
// table of the East Asian code pages elsewhere (where code pages 0 and 1,
// the system's own, are taken as single-byte).
#pragma once

#include <cstdint>

constexpr int kOsLeadByteEntries = 12;

// Up to six (first, last) lead-byte ranges, the rest 0: all 0 for a
// single-byte code page. False when the code page is unknown.
bool OsGetLeadByteRanges(int codePage, uint8_t ranges[kOsLeadByteEntries]) noexcept;
// True when the byte starts a two-byte character in the code page.
bool OsIsLeadByte(int codePage, uint8_t byte) noexcept;
