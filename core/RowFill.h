// keRoRowFill: fills a row with one colour, and the constant fills that the
// fill and solid-blend rows share.
//
// The colour word is 0xAABBGGRR (red in the low byte). Indexed destinations
// take the operation's palette index, or, when it is negative, the entry of
// the destination palette nearest to the colour's red, green and blue
// (NearestPaletteIndex); without a palette that is -1, written as all bits
// set. Grey is (77 R + 151 G + 28 B) >> 8; 16-bit channels are v * 257;
// BGRxA takes the premultiplied colour (PremultiplyColor).
// Packed rows start at their half's x: bit 7 - x % 8 (Index1) or the high
// nibble for even x (Index4). Rows have no source half.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

class CRowOpFill : public CRowOp
{
public:
    explicit CRowOpFill(uint32_t colorWord = 0, int index = -1)
        : CRowOp(keRoRowFill), color(colorWord), paletteIndex(index)
    {
    }

    // A copy with the same colour and palette index -1.
    CRowOp* Clone() const override;
    // LookupRowOpFn on RowFillTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    uint32_t color;
    int paletteIndex;  // -1: the nearest palette entry to the colour
};

// 13 portable rows (no source) and the BGR MMX row.
extern const CRowOpTableEntry RowFillTable[];

// ---- Constant fills -------------------------------------------------------------
// Any alignment for byte pointers; the 16-bit fill needs 2-byte alignment.
// Nothing for count <= 0.

// count bytes of v.
void FillBytes(uint8_t* dst, uint8_t v, int count);
// count 16-bit words of v, through the word fill of the unsigned vector
// table (fetched on first use and kept).
void FillWords16(uint8_t* dst, uint16_t v, int count);
// count 32-bit words of v (little-endian: the low byte first).
void FillWords32(uint8_t* dst, uint32_t v, int count);
// count pixels B, G, R, A of the colour word (red and blue exchanged).
void FillRow32(uint8_t* dst, uint32_t color, int count);
// FillRow32 of PremultiplyColor(color).
void FillRow32Premultiplied(uint8_t* dst, uint32_t color, int count);
// count pixels B, G, R: three 32-bit words per four pixels, then single pixels.
void FillPattern24(uint8_t* dst, uint32_t color, int count);
// The same bytes with aligned 8-byte stores (RowFillMmx.cpp).
void FillPattern24Mmx(uint8_t* dst, uint32_t color, int count);

// The first `bytes` bytes B, G, R, B, G, R, ... of the colour from byte
// `phase` (0..2) of the pattern on; at most 27 bytes.
void MakePattern24(uint8_t* out, uint32_t color, int phase, int bytes);

// The palette index the fill of an indexed destination uses: the index when
// it is not negative, else NearestPaletteIndex of the colour in the half's palette.
int ResolveFillIndex(const CRowSpan& dst, uint32_t color, int index);

// ---- Rows of RowFillTable ------------------------------------------------------

void RowFill_Index1(const CRowOp*, const CRowPair*);
void RowFill_Index4(const CRowOp*, const CRowPair*);
void RowFill_Index8(const CRowOp*, const CRowPair*);
void RowFill_Index8A(const CRowOp*, const CRowPair*);
void RowFill_Grey(const CRowOp*, const CRowPair*);
void RowFill_GreyA(const CRowOp*, const CRowPair*);
void RowFill_Grey16(const CRowOp*, const CRowPair*);
void RowFill_GreyA16(const CRowOp*, const CRowPair*);
void RowFill_BGR(const CRowOp*, const CRowPair*);
void RowFill_BGR16(const CRowOp*, const CRowPair*);
void RowFill_BGRA(const CRowOp*, const CRowPair*);
void RowFill_BGRA16(const CRowOp*, const CRowPair*);
void RowFill_BGRxA(const CRowOp*, const CRowPair*);
void RowFill_BGR_Mmx(const CRowOp*, const CRowPair*);
