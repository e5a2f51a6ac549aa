// Normal mode onto an 8-bit palette image: the mixed colour is mapped back to
// the nearest entry of the destination palette.
#include <cstdint>

#include "compositing/LayerBlend.h"
#include "compositing/NormalRows.h"
#include "core/PaletteSearch.h"
#include "core/PixelMath.h"

namespace
{

// Indices are bytes, so at most the first 256 entries can be written.
constexpr int kMaxIndex8Entries = 256;

}  // namespace

// keFormatIndex8 <- keFormatBGRA, no ranges, any opacity (its low byte, O).
// Nothing happens when O is 0 or the destination palette is missing or empty.
// Per pixel with Sa not 0:
//   a = Sa when O = 255, else Round255(Sa * O); w = a * 257 + 1
//   the current colour is the palette entry of the destination index (black
//   for an index past the palette's end); the new colour is the source's
//   when w = 65536, else Lerp8(current, source, w) per component
//   a colour equal to the previous pixel's reuses its index; otherwise the
//   index is NearestPaletteIndex of the colour in the destination palette.
void NormalRowIndex8BGRA(const CRowOp* context, const CRowPair* pair)
{
    const auto* op = static_cast<const CRowOpLayerBlend*>(context);
    const uint32_t opacity = static_cast<uint32_t>(op->opacity) & 0xFFu;
    const uint8_t* palette = pair->dst.palette;
    const int entries = pair->dst.paletteCount < kMaxIndex8Entries ? pair->dst.paletteCount : kMaxIndex8Entries;
    if (opacity == 0 || palette == nullptr || entries <= 0)
        return;

    uint8_t* d = pair->dst.pixels;
    const uint8_t* s = pair->src.pixels;
    bool haveLast = false;
    uint8_t lastB = 0, lastG = 0, lastR = 0, lastIndex = 0;
    for (int i = 0; i < pair->dst.count; ++i, ++d, s += 4)
    {
        const uint32_t sa = s[3];
        if (sa == 0)
            continue;
        const uint32_t a = opacity == 255 ? sa : Round255(sa * opacity);
        const uint32_t w = AlphaWeight(a);
        uint8_t b = s[0], g = s[1], r = s[2];
        if (w != 65536u)
        {
            const uint8_t* entry = *d < entries ? palette + *d * 4 : nullptr;
            const int32_t pb = entry ? entry[0] : 0;
            const int32_t pg = entry ? entry[1] : 0;
            const int32_t pr = entry ? entry[2] : 0;
            b = static_cast<uint8_t>(Lerp8(pb, b, w));
            g = static_cast<uint8_t>(Lerp8(pg, g, w));
            r = static_cast<uint8_t>(Lerp8(pr, r, w));
        }
        if (!haveLast || b != lastB || g != lastG || r != lastR)
        {
            lastB = b;
            lastG = g;
            lastR = r;
            lastIndex = static_cast<uint8_t>(NearestPaletteIndex(r, g, b, palette, entries));
            haveLast = true;
        }
        *d = lastIndex;
    }
}
