/*
 * Samples by handing a one-pixel copying kernel to the shared span loop, together with the span's
 * points, its source and a background pixel already stored in the sampler's format.
 */
#include "drawing/NearestSampler.h"

#include <new>

#include "drawing/SamplerSpanLoop.h"

namespace
{

struct CNearestKernel
{
    // With a footprint of one pixel and no offset, Compute needs only the top-left pointer and
    // ignores its other arguments.
    static constexpr int kSize = 1;
    static constexpr int kOffset = 0;
    int bytes;

    void Compute(uint8_t* out, const uint8_t* topLeft, ptrdiff_t, int, int) const
    {
        std::memcpy(out, topLeft, static_cast<size_t>(bytes));
    }
};

}  // namespace

CNearestSampler::CNearestSampler(int format, int wrapMode, uint32_t background) : CSampler(format, wrapMode, background)
{
}

void CNearestSampler::SampleSpan(const CBandDescriptor& job, const CSamplePoint* points, int count,
                                 const CImageBlockSource& source)
{
    uint8_t background[kMaxSamplePixelBytes];
    StoreBackgroundPixel(m_format, source.GetPaletteSize(), source.GetPalette(), m_background, background);
    const CNearestKernel kernel{BlockBytesPerPixel(m_format)};
    RunSpanLoop(kernel, CSpanLoopArgs{&job, points, count, &source, m_wrapMode, background});
}

CSampler* CreateNearestSampler(int format, int wrapMode, uint32_t color)
{
    // Returns null when memory runs out, so the result needs a check.
    return new (std::nothrow) CNearestSampler(format, wrapMode, color);
}
