// Bit and byte helpers of the packed-pixel rows (1-bit and 4-bit formats)
// and of the fill rows.
//
// Bit positions count from the most significant bit of the first byte:
// position p is bit (7 - p % 8) of byte p / 8. Nibble parity 0 is the high
// nibble of a byte, 1 the low nibble. None of these allocate or fail.
#pragma once

#include <cstdint>

// Sets to 0 the count bits starting at bitPosition. Returns 0 when count <= 0,
// the row is null or the position is negative, and after writing; when
// capacity (in bytes) is below (bitPosition + count + 7) / 8 nothing is
// written and that number of bytes is returned.
int ClearBits(uint8_t* row, int bitPosition, int capacity, int count);
// The same, setting the bits to 1.
int SetBits(uint8_t* row, int bitPosition, int capacity, int count);

// Copies count bits from src at srcBit to dst at dstBit, most significant
// first; bits of dst outside the run keep their values. Whole bytes move at
// once when both positions are byte-aligned. Nothing for count <= 0 or
// negative positions. The runs must not overlap unless they are the same.
void CopyBits(uint8_t* dst, int dstBit, const uint8_t* src, int srcBit, int count);

// Writes value % 16 into count consecutive nibbles from the byte at dst; an
// odd parity starts with that byte's low nibble. Other nibbles keep their
// values.
void FillNibbles(int value, uint8_t* dst, int parity, int count);

// Splits a run of count items starting at phase into head, body and tail:
//   head = 0 when phase % alignment == 0, else
//          min(alignment - phase % alignment, count)
//   body = the largest multiple of unit not above count - head
//   tail = count - head - body
// A count below 1 gives three zeros; an alignment below 1 gives no head and a
// unit below 1 no body.
void SplitAlignedRun(int& head, int& body, int& tail, unsigned phase, int count, int alignment, int unit);

// Replaces each of count bytes by its complement, four bytes at a time while
// at least four remain.
void InvertBytes(uint8_t* bytes, int count);
