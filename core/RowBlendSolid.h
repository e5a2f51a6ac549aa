// keRoRowBlendSolid: composites a constant colour with alpha over a row.
//
// The colour word is 0xAABBGGRR; a = its alpha. a = 0 changes nothing; a = 255
// fills the row as keRoRowFill would (Index8 with the palette entry nearest
// to the colour). M(x, y) is the rounded byte product RoundedByteProduct.
//   Grey    g = (77 R + 151 G + 28 B) >> 8; d = M(g, a) + M(d, 255 - a)
//   GreyA   premultiplied grey M(g, a) + M(M(d, ad), 255 - a), alpha
//           ad + a - M(ad, a); the row's grey is then unpremultiplied
//   Index8  per channel of the pixel's palette colour P: t = P (255 - a) + C a,
//           (t + (t >> 8) + 128) >> 8, then the nearest palette index; a run
//           of equal indices is searched once
//   BGR     each channel M(C, a) + M(d, 255 - a)
//   BGRA    straight alpha: k = multiply table [(255 - ad) a], A = ad + k,
//           w = reciprocal table [a][A] (a / A in 16.16); a channel moves
//           toward C by (w |C - d| + 32768) >> 16 upward or
//           (w |C - d| + 32767) >> 16 downward; alpha A
//   BGRxA   Cp = PremultiplyColor(colour): each channel Cp + M(d, 255 - a),
//           alpha ad + a - M(ad, a)
// The MMX rows differ from these on purpose:
//   BGRxA MMX  all four lanes Cp + M(d, 255 - a), the alpha lane a + M(ad,
//              255 - a), saturated; no early exits. Its alpha is one below
//              the portable row's for some pairs (ad 152, a 26 gives 162
//              against 163).
//   BGR MMX    rows under 32 pixels use the portable row; otherwise every
//              byte is (a C + (255 - a) d + 128) >> 8 (a division by 256),
//              the ragged ends through BlendBytesConstant.
// Rows have no source half.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

class CRowOpBlendSolid : public CRowOp
{
public:
    explicit CRowOpBlendSolid(uint32_t colorWord = 0) : CRowOp(keRoRowBlendSolid), color(colorWord) {}

    CRowOp* Clone() const override;
    // LookupRowOpFn on RowBlendSolidTable; the BGRA row, which reads the
    // shared multiply and reciprocal tables, binds only while they exist.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    uint32_t color;
};

// 6 portable rows (no source), BGRxA MMX and BGR MMX.
extern const CRowOpTableEntry RowBlendSolidTable[];

// dst[i] = (alpha * src[i] + (255 - alpha) * dst[i] + 128) >> 8 for alpha 0..255.
void BlendBytesConstant(int alpha, uint8_t* dst, const uint8_t* src, int count);

void RowBlendSolid_Grey(const CRowOp*, const CRowPair*);
void RowBlendSolid_GreyA(const CRowOp*, const CRowPair*);
void RowBlendSolid_Index8(const CRowOp*, const CRowPair*);
void RowBlendSolid_BGR(const CRowOp*, const CRowPair*);
void RowBlendSolid_BGRA(const CRowOp*, const CRowPair*);
void RowBlendSolid_BGRxA(const CRowOp*, const CRowPair*);
// RowBlendSolidMmx.cpp.
void RowBlendSolid_BGRxA_Mmx(const CRowOp*, const CRowPair*);
void RowBlendSolid_BGR_Mmx(const CRowOp*, const CRowPair*);
