// The bilinear sampler: blends the 2 x 2 source pixels around a position
// with its 8.8 fractions fx, fy (0 .. 255), per channel value p:
//   L(row) = p0 256 + fx (p1 - p0)
//   out    = (L(y) 256 + fy (L(y + 1) - L(y))) >> 16
// No rounding is added; the result stays inside the range of the inputs.
//
// Straight alpha (GreyA, BGRA and their 16-bit forms; alpha last): alpha A
// is interpolated as above; A = 0 gives all channels 0; full A interpolates
// the colour as plain values; otherwise the colour is interpolated weighted
// by alpha:
//   8-bit   q = c a; Lp = (q0 256 + fx (q1 - q0)) >> 8;
//           (Lp(y) 256 + fy (Lp(y + 1) - Lp(y))) >> 8, divided by A, at most 255
//   16-bit  q = c a / 65535; Lp = q0 256 + fx (q1 - q0);
//           ((Lp(y) 256 + fy (Lp(y + 1) - Lp(y)) + 32768) >> 16) 65535 / A,
//           at most 65535
// 16-bit sums run in 64 bits. Premultiplied BGRxA counts as plain.
#pragma once

#include "drawing/Sampler.h"

struct CSpanLoopArgs;
using SamplerSpanFn = void (*)(const CSpanLoopArgs& args);

// A sampler that runs one span function of its format with the background
// pixel stored in that format; the bilinear and bicubic samplers differ only
// in the function.
class CSpanFnSampler : public CSampler
{
public:
    // The span function must be one of the format's.
    CSpanFnSampler(int format, int wrapMode, uint32_t background, SamplerSpanFn spanFn);

    void SampleSpan(const CBandDescriptor& job, const CSamplePoint* points, int count,
                    const CImageBlockSource& source) override;

private:
    SamplerSpanFn m_spanFn;
    uint8_t m_backgroundPixel[kMaxSamplePixelBytes];
};

class CBilinearSampler : public CSpanFnSampler
{
public:
    using CSpanFnSampler::CSpanFnSampler;
};

// The span function of a format (keFormatGrey .. keFormatBGRxA_u16), else null.
SamplerSpanFn GetBilinearSpanFn(int format);

// A bilinear sampler; the nearest sampler for a format without a span
// function. Null when allocation fails.
CSampler* CreateBilinearSampler(int format, int wrapMode, uint32_t color);
