/*
 * Samples an image between pixels from a 4 x 4 window with fixed-point cubic weights of scale 256.
 * GetBicubicSpanFn looks up the kernel for a pixel format, and CreateBicubicSampler hands that
 * function to the sampler object. Layouts with straight alpha weight colours by alpha and divide
 * it out again, so transparent pixels do not tint the result.
 */
#include "drawing/BicubicSampler.h"

#include <new>

#include "drawing/NearestSampler.h"
#include "drawing/SamplerKernels.h"

namespace
{

constexpr CCubicWeights kCubicWeights = BuildCubicWeights();
static_assert(kCubicWeights.w[0][0] == 0 && kCubicWeights.w[0][1] == 256 && kCubicWeights.w[0][2] == 0 &&
                  kCubicWeights.w[0][3] == 0,
              "a whole position takes its own pixel");

template <class Layout>
struct CBicubicKernel
{
    using Acc = typename Layout::Acc;
    static constexpr int kSize = 4;
    // The window starts one pixel left of and above the sampled one, which matches weight index 1
    // being 256 at a whole position.
    static constexpr int kOffset = -1;
    int bytes;

    // Takes a sum that still carries one factor of 256. Cubic sums can leave the range on both
    // sides: in 8 bits, -512 gives 0, 25600 gives 100 and 70000 gives the maximum.
    static int64_t Clamp(Acc s)
    {
        constexpr Acc top = Layout::kWide ? (Acc{1} << 24) : Acc{65536};
        return s < 0 ? 0 : (s < top ? static_cast<int64_t>(s >> 8) : Layout::kMax);
    }

    void Compute(uint8_t* out, const uint8_t* topLeft, ptrdiff_t stride, int fx, int fy) const
    {
        const int32_t* wx = kCubicWeights.w[fx];
        const int32_t* wy = kCubicWeights.w[fy];
        auto pixel = [&](int i, int j) { return topLeft + j * stride + i * Layout::kBytes; };
        auto sum = [&](int c) {
            Acc s = 0;
            for (int j = 0; j < 4; ++j)
            {
                Acc v = 0;
                for (int i = 0; i < 4; ++i)
                    v += wx[i] * Layout::Load(pixel(i, j), c);
                s += wy[j] * (v >> 8);
            }
            return s;
        };
        constexpr int colors = Layout::kStraightAlpha ? Layout::kChannels - 1 : Layout::kChannels;
        if (!Layout::kStraightAlpha)
        {
            for (int c = 0; c < colors; ++c)
                Layout::Store(out, c, Clamp(sum(c)));
            return;
        }
        constexpr int alpha = Layout::kChannels - 1;
        const Acc sA = sum(alpha);
        const int64_t storedAlpha = Clamp(sA);
        Layout::Store(out, alpha, storedAlpha);
        // This exit also guards the division below: past it, a8 is at least 1.
        if (storedAlpha == 0)
        {
            for (int c = 0; c < colors; ++c)
                Layout::Store(out, c, 0);
            return;
        }
        // Left unclamped, so when alpha overshoots, the colours are divided by the same overshoot.
        const int64_t a8 = static_cast<int64_t>(sA >> 8);
        if (a8 == Layout::kMax)
        {
            for (int c = 0; c < colors; ++c)
                Layout::Store(out, c, Clamp(sum(c)));
            return;
        }
        for (int c = 0; c < colors; ++c)
        {
            Acc s = 0;
            for (int j = 0; j < 4; ++j)
            {
                Acc v = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const Acc q = Layout::Load(pixel(i, j), c) * Layout::Load(pixel(i, j), alpha);
                    if (!Layout::kWide)
                        v += wx[i] * q;
                    else
                        v += (wx[i] * (q / 65535)) >> 8;
                }
                // At a whole position with value 200 and alpha 128, the row sum shifts down to
                // 25600 and becomes 100 here; the final step gives 100 x 255 / 128 = 199.
                if (!Layout::kWide)
                    v = ((v >> 8) + 127) / 255;
                s += wy[j] * v;
            }
            int64_t value;
            if (!Layout::kWide)
            {
                s >>= 8;
                value = s < 0 ? 0 : static_cast<int64_t>(s) * 255 / a8;
            }
            else
                value = s < 0 ? 0 : static_cast<int64_t>(s >> 8) * 65535 / a8;
            Layout::Store(out, c, value < Layout::kMax ? value : Layout::kMax);
        }
    }
};

}  // namespace

const CCubicWeights& GetCubicWeights()
{
    return kCubicWeights;
}

SamplerSpanFn GetBicubicSpanFn(int format)
{
    return FindKernelSpanFn<CBicubicKernel>(format);
}

CSampler* CreateBicubicSampler(int format, int wrapMode, uint32_t color)
{
    const SamplerSpanFn fn = GetBicubicSpanFn(format);
    // A format without a cubic kernel gets the nearest sampler instead; a failed allocation below
    // returns null.
    if (fn == nullptr)
        return CreateNearestSampler(format, wrapMode, color);
    return new (std::nothrow) CBicubicSampler(format, wrapMode, color, fn);
}
