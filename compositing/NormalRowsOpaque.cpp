// The opaque 8-bit Normal rows: no division, the mix weight comes straight
// from the source alpha.
#include "compositing/NormalRows.h"

#include "compositing/BlendMath.h"
#include "core/PixelMath.h"

namespace
{
// The source holds Colours channels and an alpha, the destination Colours.
template <int Colours>
void NormalOpaqueRow(const CRowPair* p)
{
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, s += Colours + 1, d += Colours)
    {
        const uint32_t a = s[Colours];
        if (a == 0)
            continue;
        if (a == 255)
        {
            for (int c = 0; c < Colours; ++c)
                d[c] = s[c];
            continue;
        }
        const uint32_t w = AlphaWeight(a);
        for (int c = 0; c < Colours; ++c)
            d[c] = static_cast<uint8_t>(Lerp8(d[c], s[c], w));
    }
}
}  // namespace

void NormalRowBGRBGRAOpaque(const CRowOp*, const CRowPair* p) { NormalOpaqueRow<3>(p); }
void NormalRowGreyGreyAOpaque(const CRowOp*, const CRowPair* p) { NormalOpaqueRow<1>(p); }
