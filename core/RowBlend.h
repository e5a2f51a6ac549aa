// The compositing operation keRoRowBlend: a source row composited onto a
// destination row in one of ten sub-modes, and the opacity-scaling rows of
// the painter.
//
// Sub-modes and their formulas (bytes; M = RoundedByteProduct, ~x = 255 - x;
// s, d premultiplied colour, as, ad their alphas):
//   0, 8  Over       straight alpha, see below
//   1     Multiply   M(s, ~ad) + M(d, ~as) + M(s, d)     alpha ad + as - M(ad, as)
//   2     Screen     s + d - M(s, d)                     alpha ad + as - M(ad, as)
//   3     Darken     min(s + M(d, ~as), d + M(s, ~ad))   alpha ad + as - M(ad, as)
//   4     Lighten    max(s + M(d, ~as), d + M(s, ~ad))   alpha ad + as - M(ad, as)
//   5     Atop       M(s, ad) + M(d, ~as)                alpha M(as, ad) + M(~as, ad)
//   6     In         M(s, ad)                            alpha M(as, ad)
//   7     Out        M(s, ~ad)                           alpha M(as, ~ad)
//   9     Xor        M(s, ~ad) + M(d, ~as)               alpha M(as, ~ad) + M(ad, ~as)
// Straight-alpha halves of sub-modes 1..9 are premultiplied with M(c, alpha)
// on the way in; a straight BGRA destination row is unpremultiplied in place
// afterwards (UnpremultiplyRow_BGRA). A BGR destination counts as alpha 255 and
// gets no alpha. BGRxA halves are used as stored. For premultiplied input
// with colour <= alpha no sum passes 255; otherwise sums saturate at 255, in
// the portable rows as in the MMX rows.
//
// Over, per pixel with source alpha a (a = 0 leaves the destination pixel):
//   A = b + a - P(a, b)        b the destination alpha (full without alpha)
//   f = 65536 when a = A, else (a * 65536 + A / 2) / A     (16.16)
//   each colour channel d = Lerp8(d, s, f); the destination alpha becomes A.
// 8-bit destinations use P = M, 16-bit ones P = RoundedWordProduct and full
// alpha 65535. 8-bit sources of 16-bit destinations are widened (v * 257),
// 16-bit sources of 8-bit destinations narrowed to their high byte; a grey
// destination takes (77 R + 151 G + 28 B) >> 8 of a colour source. BGR <- BGRA
// and Grey <- GreyA are the opaque rows (no division, see core/RowBlendRows.h);
// the pairs without alpha are the raw copies of keRoRowCopy.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

// Compositing sub-modes. Sub-mode 8 shares the table of sub-mode 0.
enum : int
{
    keCompositeOver = 0,
    keCompositeMultiply = 1,
    keCompositeScreen = 2,
    keCompositeDarken = 3,
    keCompositeLighten = 4,
    keCompositeAtop = 5,
    keCompositeIn = 6,
    keCompositeOut = 7,
    keCompositeXor = 9,
};

class CRowOpBlend : public CRowOp
{
public:
    explicit CRowOpBlend(int compositeSubMode = keCompositeOver) : CRowOp(keRoRowBlend), subMode(compositeSubMode) {}

    CRowOp* Clone() const override;
    // LookupRowOpFn on GetCompositeTable(subMode); NullRowFn outside 0..9.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    const int subMode;
};

// The row table of a sub-mode; null outside 0..9.
const CRowOpTableEntry* GetCompositeTable(int subMode);

// Scales a row of count pixels by a constant opacity o in place: each byte v
// concerned becomes M(v, o) = (t + t / 256 + 128) >> 8 with t = v * o.
using OpacityScaleRowFn = void (*)(uint8_t* pixels, int count, uint8_t opacity);

// keFormatBGRA: the alpha bytes only; keFormatBGRxA: all four bytes; null for
// every other format. Portable only.
OpacityScaleRowFn GetOpacityScaleRowFn(int format);

// The process-wide Over operation (sub-mode 0), built at module load before
// the library lock (core/LibraryGlobals.cpp); painters composite through it
// when no compositing operation is set.
CRowOpBlend& GetGlobalBlendOp();
