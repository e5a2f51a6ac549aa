// keRoRowMask: the operation, its binding rule and its one row.
#include "core/RowMask.h"

#include <cstring>

#include "core/PixelFormat.h"
#include "core/PixelMath.h"

namespace
{
// Formats the row can step through: whole bytes per pixel, 8- or 16-bit channels.
bool IsMaskableFormat(int format)
{
    const CPixelFormat f(format);
    const int bits = f.BitsPerChannel();
    // Other channel depths are refused because ReadElement and WriteElement handle bytes and
    // 16-bit words only.
    return f.BitsPerPixel() >= 8 && (bits == 8 || bits == 16);
}

struct SLane
{
    uint8_t* pixels;
    int step;    // elements per pixel
    int offset;  // element scaled or read
    bool words;  // 16-bit elements
};

SLane LaneOf(const CRowSpan& half)
{
    const CPixelFormat f(half.format);
    SLane lane;
    lane.pixels = half.pixels;
    // Step and offset count elements, not bytes: 64 bits per pixel over 16 per channel gives a
    // step of 4.
    lane.step = f.BitsPerPixel() / f.BitsPerChannel();
    lane.offset = f.HasAlpha() ? f.ChannelIndex(keChannelAlpha) : 0;
    lane.words = f.Is16BitPerChannel();
    return lane;
}

inline uint32_t ReadElement(const SLane& lane, int i)
{
    const size_t at = static_cast<size_t>(i) * lane.step + lane.offset;
    if (!lane.words)
        return lane.pixels[at];
    uint16_t w;
    // Going through memcpy lets the row start at an odd address; at counts words, hence the factor
    // 2.
    std::memcpy(&w, lane.pixels + 2 * at, 2);
    return w;
}

inline void WriteElement(const SLane& lane, int i, uint32_t v)
{
    const size_t at = static_cast<size_t>(i) * lane.step + lane.offset;
    if (!lane.words)
    {
        lane.pixels[at] = static_cast<uint8_t>(v);
        return;
    }
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(lane.pixels + 2 * at, &w, 2);
}
}  // namespace

CRowOp* CRowOpMask::Clone() const
{
    return new CRowOpMask(*this);
}

// There is no MMX row: keRowFnMMX answers none, as LookupRowOpFn would.
RowOpFn CRowOpMask::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    if (mode != keRowFnPortable && mode != keRowFnAuto)
        return NullRowFn;
    if (!IsMaskableFormat(dstFormat) || !IsMaskableFormat(srcFormat))
        return NullRowFn;
    return RowMask_Any;
}

// The source's depth sets the range of m and picks the final multiply, while each lane's own depth
// decides how its elements are read and written, so the two halves may differ in depth.
void RowMask_Any(const CRowOp* context, const CRowPair* p)
{
    const CRowOpMask& op = *static_cast<const CRowOpMask*>(context);
    const SLane dst = LaneOf(p->dst);
    const SLane src = LaneOf(p->src);
    const uint32_t full = src.words ? 65535u : 255u;
    const uint32_t opacity = ClampToByte(op.opacity);
    for (int i = 0; i < p->dst.count; ++i)
    {
        uint32_t m = ReadElement(src, i);
        if (op.invert)
            m = full - m;
        // The multiply is skipped at 255 because it is not exact for 16-bit masks: 65535 would
        // come out as 65534.
        if (opacity != 255)
            m = PremultiplyByteTruncated(m, opacity);
        const uint32_t c = ReadElement(dst, i);
        // With 8-bit values c = 200 and m = 128, t is 25728 and the result is (25728 + 100) >> 8 =
        // 100.
        WriteElement(dst, i, src.words ? PremultiplyWordTruncated(c, m) : PremultiplyByteTruncated(c, m));
    }
}
