// keRoRowMask: scales a destination's alpha by a mask row.
//
// The scaled element is the destination's alpha, or its first element when
// it has none; the mask value m is the source's alpha, or its first element.
// Pixels are stepped by their element count (bits per pixel over bits per
// channel); 16-bit formats are read and written as words.
//   1. invert set: m = 255 - m (8-bit source) or 65535 - m (16-bit source)
//   2. opacity o (clamped to 0..255) not 255: t = m * o + 128,
//      m = (t + (t >> 8)) >> 8, for 8- and 16-bit masks alike
//   3. c = (t + (t >> 8)) >> 8 with t = m * c + 128       (8-bit m)
//      c = (t + (t >> 16)) >> 16 with t = c * m + 32768   (16-bit m)
// One row function serves every pair of formats with 8 to 64 bits per pixel
// and 8- or 16-bit channels; packed, float and unknown formats and a pair
// without a source get no row (the executor may then bind through a
// working format).
#pragma once

#include "core/RowOp.h"

class CRowOpMask : public CRowOp
{
public:
    explicit CRowOpMask(int opacityValue = 255, int invertFlag = 0)
        : CRowOp(keRoRowMask), opacity(opacityValue), invert(invertFlag)
    {
    }

    CRowOp* Clone() const override;
    // RowMask_Any for every pair it can serve (above) in the portable and
    // automatic modes, else NullRowFn.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    int opacity;
    int invert;
};

void RowMask_Any(const CRowOp*, const CRowPair*);
