// The row functions of RowCopyTable and RowCopyIndexedTable, by family
// (private to core/RowCopy*.cpp). Named RowCopy_<destination>_<source>.
#pragma once

#include "core/RowOp.h"

// Raw copies of the same layout (RowCopyRaw.cpp).
void RowCopy_Index1_Index1(const CRowOp*, const CRowPair*);
// Nibbles are copied as bits: x & 1 becomes a bit offset of 0 or 4 and the count is multiplied by
// 4. Only the parity of x is used, so pixels must already point at the byte holding the first
// pixel; x = 3 means the low nibble of that byte.
void RowCopy_Index4_Index4(const CRowOp*, const CRowPair*);
// The whole-byte copies use memmove, so overlapping rows are allowed. A count of zero or less
// returns early, before the cast to size_t could turn a negative count into a huge length.
void RowCopy_Index8_Index8(const CRowOp*, const CRowPair*);
void RowCopy_Index8A_Index8A(const CRowOp*, const CRowPair*);
void RowCopy_Grey_Grey(const CRowOp*, const CRowPair*);
void RowCopy_GreyA_GreyA(const CRowOp*, const CRowPair*);
void RowCopy_BGR_BGR(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_BGRA(const CRowOp*, const CRowPair*);
// Premultiplied pixels move unchanged here; no alpha arithmetic is applied when both sides are
// BGRxA.
void RowCopy_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_GreyA16_GreyA16(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRxA16_BGRxA16(const CRowOp*, const CRowPair*);

// Gathers at source positions, one per pixel size (RowCopyRaw.cpp).
void RowCopyIndexed_Index1(const CRowOp*, const CRowPair*);
// The context is cast to CRowOpCopyIndexed without a check, so it must be one; a null context or
// null columns leaves the destination untouched. With columns {3, 0} and an odd dst.x, the low
// nibble of source byte 1 goes to the low nibble of destination byte 0, then the high nibble of
// source byte 0 to the high nibble of byte 1.
void RowCopyIndexed_Index4(const CRowOp*, const CRowPair*);
// The number is the pixel size in bits, and the bytes are moved without interpretation. Columns
// count pixels from src.pixels and are not range-checked. Source and destination must be separate
// rows, since a later column could otherwise read an element already replaced.
void RowCopyIndexed_8(const CRowOp*, const CRowPair*);
void RowCopyIndexed_16(const CRowOp*, const CRowPair*);
void RowCopyIndexed_24(const CRowOp*, const CRowPair*);
void RowCopyIndexed_32(const CRowOp*, const CRowPair*);
void RowCopyIndexed_48(const CRowOp*, const CRowPair*);
void RowCopyIndexed_64(const CRowOp*, const CRowPair*);

// Alpha added or dropped, grey from colour, colour from grey, narrowing and
// widening between direct layouts (RowCopyDirect.cpp).
void RowCopy_Index8_Index8A(const CRowOp*, const CRowPair*);
void RowCopy_Index8A_Index8(const CRowOp*, const CRowPair*);
void RowCopy_Grey_GreyA(const CRowOp*, const CRowPair*);
void RowCopy_Grey_BGR(const CRowOp*, const CRowPair*);
void RowCopy_Grey_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_Grey_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_Grey_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_Grey_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_GreyA_Grey(const CRowOp*, const CRowPair*);
void RowCopy_GreyA_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_GreyA_GreyA16(const CRowOp*, const CRowPair*);
void RowCopy_GreyA_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGR_Grey(const CRowOp*, const CRowPair*);
void RowCopy_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_BGR_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_BGR_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_BGR_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Grey(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_GreyA(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_BGR(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_GreyA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_Grey(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_BGR(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_GreyA16(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_Grey16_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_GreyA16_GreyA(const CRowOp*, const CRowPair*);
void RowCopy_GreyA16_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_GreyA16_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_GreyA16_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_Grey(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_BGR(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Grey(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_GreyA(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_BGR(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Grey16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_GreyA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_BGR16(const CRowOp*, const CRowPair*);

// Palette colours of indices, and indices of colours (RowCopyPalette.cpp).
void RowCopy_BGR_Index1(const CRowOp*, const CRowPair*);
// The parity of src.x selects the first nibble, high for even. Palette entries are 4 bytes apart
// and only their first three are read, so a fourth byte never reaches alpha.
void RowCopy_BGR_Index4(const CRowOp*, const CRowPair*);
void RowCopy_BGR_Index8(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Index1(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Index4(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Index8(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_Index8A(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_Index1(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_Index4(const CRowOp*, const CRowPair*);
void RowCopy_BGR16_Index8(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Index1(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Index4(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Index8(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_Index8A(const CRowOp*, const CRowPair*);
// Only the lowest bit of the found index is stored, and the other bits of a shared byte are kept,
// so a row may start or end inside a byte.
void RowCopy_Index1_BGR(const CRowOp*, const CRowPair*);
void RowCopy_Index1_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_Index1_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_Index1_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_Index4_BGR(const CRowOp*, const CRowPair*);
void RowCopy_Index4_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_Index4_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_Index4_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_Index8_BGR(const CRowOp*, const CRowPair*);
void RowCopy_Index8_BGRA(const CRowOp*, const CRowPair*);
// Colours are compared after narrowing, so neighbours that differ only in their low bytes, such as
// 0x1200 and 0x12FF, share one palette search.
void RowCopy_Index8_BGR16(const CRowOp*, const CRowPair*);
void RowCopy_Index8_BGRA16(const CRowOp*, const CRowPair*);
// Alpha is written for each pixel even when the index is reused, because it takes no part in the
// colour comparison.
void RowCopy_Index8A_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_Index8A_BGRA16(const CRowOp*, const CRowPair*);

// Premultiply and unpremultiply (RowCopyPremultiply.cpp).
void RowCopy_BGRxA_BGRA(const CRowOp*, const CRowPair*);
// Alpha is narrowed before the zero test, so a 16-bit alpha of 255 becomes 0 and the whole pixel
// is cleared.
void RowCopy_BGRxA_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRxA16_BGRA(const CRowOp*, const CRowPair*);
void RowCopy_BGRxA16_BGRA16(const CRowOp*, const CRowPair*);
void RowCopy_BGRA_BGRxA(const CRowOp*, const CRowPair*);
// The zero test runs at 16 bits here: an alpha of 255 still has its colours unpremultiplied, and
// only afterwards narrows to 0.
void RowCopy_BGRA_BGRxA16(const CRowOp*, const CRowPair*);
// Widening comes first, so the division works on 16-bit values; alpha 255 becomes 65535 and the
// pixel passes through as opaque.
void RowCopy_BGRA16_BGRxA(const CRowOp*, const CRowPair*);
void RowCopy_BGRA16_BGRxA16(const CRowOp*, const CRowPair*);
