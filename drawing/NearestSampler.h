// The nearest-neighbour sampler: each pixel is a copy of the source pixel
// under its position. Serves every format with whole bytes per pixel; the
// reader expands 1- and 4-bit sources to 8-bit indices beforehand.
#pragma once

#include "drawing/Sampler.h"

class CNearestSampler : public CSampler
{
public:
    CNearestSampler(int format, int wrapMode, uint32_t background);

    // The background pixel of wrap mode 2 is matched to the source's palette
    // for the formats that have one (StoreBackgroundPixel).
    void SampleSpan(const CBandDescriptor& job, const CSamplePoint* points, int count,
                    const CImageBlockSource& source) override;
};

CSampler* CreateNearestSampler(int format, int wrapMode, uint32_t color);
