// MMX rows of keRoChannelLUT: the table is read per element, and the results
// are merged into the destination's 8-byte words under a channel mask
// (dst & ~mask | values), two BGRA or eight BGR pixels per step.
#include <mmintrin.h>

#include "core/MmxMemory.h"
#include "core/PixelFormat.h"
#include "core/RowLookup.h"

namespace
{
using mmx::Load;
using mmx::Store;

// The OR fills the bytes that the mask cleared in dst, so values must be zero wherever mask is
// zero, else stray bits would reach the other channels.
inline __m64 Merge(__m64 dst, __m64 mask, __m64 values)
{
    return _mm_or_si64(_mm_andnot_si64(mask, dst), values);
}
}  // namespace

void RowLookup_BGRA_BGRA_Mmx(const CRowOp* context, const CRowPair* p)
{
    const uint8_t* table = static_cast<const CRowOpLookup*>(context)->table;
    // Returning here needs no _mm_empty, since no MMX instruction has run yet.
    if (!table)
        return;
    const int at = LookupElement(context, keFormatBGRA);
    uint8_t maskBytes[8] = {};
    maskBytes[at] = maskBytes[4 + at] = 0xFF;
    const __m64 mask = Load(maskBytes);

    uint8_t* d = p->dst.pixels;
    const uint8_t* s = p->src.pixels;
    int n = p->dst.count;
    for (; n >= 2; n -= 2, d += 8, s += 8)
    {
        uint8_t values[8] = {};
        values[at] = table[s[at]];
        values[4 + at] = table[s[4 + at]];
        Store(d, Merge(Load(d), mask, Load(values)));
    }
    // An odd last pixel is written as one byte; d and s already stand past the pairs.
    if (n == 1)
        d[at] = table[s[at]];
    _mm_empty();
}

void RowLookup_BGR_BGR_Mmx(const CRowOp* context, const CRowPair* p)
{
    const uint8_t* table = static_cast<const CRowOpLookup*>(context)->table;
    if (!table)
        return;
    const int at = LookupElement(context, keFormatBGR);
    uint8_t maskBytes[24] = {};
    // Three bytes per pixel do not divide an 8-byte word, so each word has its own mask: at = 1
    // marks bytes 1, 4, 7 of the first, 2, 5 of the second and 0, 3, 6 of the third.
    for (int i = at; i < 24; i += 3)
        maskBytes[i] = 0xFF;
    const __m64 masks[3] = {Load(maskBytes), Load(maskBytes + 8), Load(maskBytes + 16)};

    uint8_t* d = p->dst.pixels;
    const uint8_t* s = p->src.pixels;
    int n = p->dst.count;
    for (; n >= 8; n -= 8, d += 24, s += 24)
    {
        uint8_t values[24] = {};
        for (int i = at; i < 24; i += 3)
            values[i] = table[s[i]];
        // The eight lookups are done before the first store, so s and d may be the same row.
        for (int j = 0; j < 3; ++j)
            Store(d + 8 * j, Merge(Load(d + 8 * j), masks[j], Load(values + 8 * j)));
    }
    for (; n > 0; --n, d += 3, s += 3)
        d[at] = table[s[at]];
    // MMX registers share the x87 state, which must be released before floating-point code runs.
    _mm_empty();
}
