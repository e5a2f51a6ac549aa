// Samplers: turn a run of 24.8 sample positions into pixels of the source
// format. The reader (drawing/ImageReader.h) makes one through CreateSampler
// and calls SampleSpan once per span: one virtual call per span, never per
// pixel. Every sampler runs the span loop of drawing/SamplerSpanLoop.h.
#pragma once

#include <cstdint>

#include "core/ImageReaderSettings.h"
#include "core/RasterImage.h"
#include "drawing/SamplePoints.h"

class CImageBlockSource;

// Largest pixel of the sampled formats, in bytes.
constexpr int kMaxSamplePixelBytes = 8;

class CSampler
{
public:
    CSampler(int format, int wrapMode, uint32_t background);
    virtual ~CSampler();

    CSampler(const CSampler&) = delete;
    CSampler& operator=(const CSampler&) = delete;

    // Fills the job block's width x height pixels, row by row, from the
    // positions, one per pixel in order; when the count is used up the last
    // position serves again. Band errors are raised as CJException.
    virtual void SampleSpan(const CBandDescriptor& job, const CSamplePoint* points, int count,
                            const CImageBlockSource& source) = 0;

    int GetPixelFormat() const { return m_format; }
    int GetWrapMode() const { return m_wrapMode; }
    uint32_t GetBackground() const { return m_background; }

protected:
    int m_format;
    int m_wrapMode;
    uint32_t m_background;  // colour word 0xAABBGGRR
};

// keSamplerNearest: CNearestSampler (any format); keSamplerBilinear and
// keSamplerBicubic: the interpolating samplers, which take the nearest one
// for formats they cannot interpolate. Null for another kind or when
// allocation fails.
CSampler* CreateSampler(int kind, int format, int wrapMode, uint32_t color);

// The background colour as a pixel of the format. Formats with a palette
// (the indexed ones, and the 8-bit grey formats with the grey ramp) take the
// entry nearest to the colour's red, green and blue, then the colour's alpha
// byte; the colour word returned is then that entry's colour with the
// requested alpha. Other formats store the colour (CPixelFormat::StoreColor)
// and return it unchanged.
uint32_t StoreBackgroundPixel(int format, int paletteSize, const uint32_t* palette, uint32_t color,
                              uint8_t pixel[kMaxSamplePixelBytes]);
// Whether the format's background is matched to a palette.
bool UsesPaletteBackground(int format);
