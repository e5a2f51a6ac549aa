/*
 * Blends 2 x 2 source pixels into one output pixel for each supported pixel format.
 * FindKernelSpanFn pairs CBilinearKernel with the layout of a format and yields its span function,
 * or null. The factory stores that function in a sampler, whose constructor also converts the
 * background colour once. SampleSpan then only bundles the job, points, source, wrap mode and
 * background pixel and passes them on.
 */
#include "drawing/BilinearSampler.h"

#include <new>

#include "drawing/NearestSampler.h"
#include "drawing/SamplerKernels.h"

namespace
{

// Layout supplies channel count, byte size, maximum, loading and storing, so one body serves every
// format.
template <class Layout>
struct CBilinearKernel
{
    using Acc = typename Layout::Acc;
    static constexpr int kSize = 2;
    static constexpr int kOffset = 0;
    int bytes;

    // Keeps 16 fraction bits until the final shift. Values 10, 20, 30, 40 with fx = fy = 128 give
    // top 3840, bottom 8960 and the result 25.
    static Acc Mix(Acc p0, Acc p1, Acc p2, Acc p3, Acc fx, Acc fy)
    {
        const Acc top = p0 * 256 + fx * (p1 - p0);
        const Acc bottom = p2 * 256 + fx * (p3 - p2);
        return (top * 256 + fy * (bottom - top)) >> 16;
    }

    void Compute(uint8_t* out, const uint8_t* topLeft, ptrdiff_t stride, int fx, int fy) const
    {
        const uint8_t* p0 = topLeft;
        const uint8_t* p1 = topLeft + Layout::kBytes;
        const uint8_t* p2 = topLeft + stride;
        const uint8_t* p3 = p2 + Layout::kBytes;
        auto plain = [&](int c) {
            return Mix(Layout::Load(p0, c), Layout::Load(p1, c), Layout::Load(p2, c), Layout::Load(p3, c), fx, fy);
        };
        constexpr int colors = Layout::kStraightAlpha ? Layout::kChannels - 1 : Layout::kChannels;
        if (!Layout::kStraightAlpha)
        {
            for (int c = 0; c < colors; ++c)
                Layout::Store(out, c, plain(c));
            return;
        }
        constexpr int alpha = Layout::kChannels - 1;
        const Acc a = plain(alpha);
        Layout::Store(out, alpha, a);
        // Zero alpha has to leave here, since alpha is the divisor below.
        if (a == 0 || a == Layout::kMax)
        {
            for (int c = 0; c < colors; ++c)
                Layout::Store(out, c, a == 0 ? 0 : plain(c));
            return;
        }
        const Acc a0 = Layout::Load(p0, alpha);
        const Acc a1 = Layout::Load(p1, alpha);
        const Acc a2 = Layout::Load(p2, alpha);
        const Acc a3 = Layout::Load(p3, alpha);
        for (int c = 0; c < colors; ++c)
        {
            Acc q0 = Layout::Load(p0, c) * a0;
            Acc q1 = Layout::Load(p1, c) * a1;
            Acc q2 = Layout::Load(p2, c) * a2;
            Acc q3 = Layout::Load(p3, c) * a3;
            int64_t v;
            // The shift after the x pass keeps the 8-bit sums small: 65025 * 256 * 256 would not
            // fit a signed 32-bit value.
            if (!Layout::kWide)
            {
                const Acc top = (q0 * 256 + fx * (q1 - q0)) >> 8;
                const Acc bottom = (q2 * 256 + fx * (q3 - q2)) >> 8;
                v = ((top * 256 + fy * (bottom - top)) >> 8) / a;
            }
            else
            {
                q0 /= 65535;
                q1 /= 65535;
                q2 /= 65535;
                q3 /= 65535;
                const Acc top = q0 * 256 + fx * (q1 - q0);
                const Acc bottom = q2 * 256 + fx * (q3 - q2);
                v = ((top * 256 + fy * (bottom - top) + 32768) >> 16) * 65535 / a;
            }
            // Truncated alpha can push the quotient over the maximum. Colour 255 with alphas 255
            // and 0, fx = 128 and fy = 0 gives 32512 / 127 = 256, stored as 255.
            Layout::Store(out, c, v < Layout::kMax ? v : Layout::kMax);
        }
    }
};

}  // namespace

CSpanFnSampler::CSpanFnSampler(int format, int wrapMode, uint32_t background, SamplerSpanFn spanFn)
    : CSampler(format, wrapMode, background), m_spanFn(spanFn), m_backgroundPixel{}
{
    CPixelFormat(format).StoreColor(m_backgroundPixel, background);
}

void CSpanFnSampler::SampleSpan(const CBandDescriptor& job, const CSamplePoint* points, int count,
                                const CImageBlockSource& source)
{
    if (m_spanFn != nullptr)
        m_spanFn(CSpanLoopArgs{&job, points, count, &source, m_wrapMode, m_backgroundPixel});
}

SamplerSpanFn GetBilinearSpanFn(int format)
{
    return FindKernelSpanFn<CBilinearKernel>(format);
}

CSampler* CreateBilinearSampler(int format, int wrapMode, uint32_t color)
{
    const SamplerSpanFn fn = GetBilinearSpanFn(format);
    if (fn == nullptr)
        return CreateNearestSampler(format, wrapMode, color);
    return new (std::nothrow) CBilinearSampler(format, wrapMode, color, fn);
}
