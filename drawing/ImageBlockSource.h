// An image seen by the readers and samplers as a grid of lockable bands.
//
// Protocol: a sampler asks for the band position of a point (or the band
// span of a rectangle), locks that band, reads pixels at
// (column - band left) x bytes per pixel + (row - band top) x stride from the
// locked block, and unlocks it. Band errors are raised as CJException.
//
// A pixel block is described by the first five fields of CBandDescriptor:
// format, width, height, the top-left pixel and the stride in bytes (rows
// may go downward in memory; a block of one row may have stride 0).
#pragma once

#include <cstdint>

#include "core/RasterImage.h"

class CImageBlockSource
{
public:
    // The image is not owned and must outlive the source.
    explicit CImageBlockSource(const CRasterImage& image);
    virtual ~CImageBlockSource();

    CImageBlockSource(const CImageBlockSource&) = delete;
    CImageBlockSource& operator=(const CImageBlockSource&) = delete;

    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetPixelFormat() const;

    virtual void LockBand(const CBandPosition& position, CBandDescriptor* band) const;
    virtual void UnlockBand(const CBandPosition& position) const;

    // 256 and the grey ramp for the 8-bit grey formats, else the image's.
    virtual int GetPaletteSize() const;
    virtual const uint32_t* GetPalette() const;

    virtual CBandPosition GetBandPosition(int x, int y) const;
    // First and end (one past the last) band positions of a rectangle inside the source.
    virtual void GetBandSpan(const CIntRect& rect, CBandPosition* first, CBandPosition* end) const;
    virtual CIntRect GetBandRect(const CBandPosition& position) const;

    const CRasterImage& GetImage() const { return *m_image; }

private:
    const CRasterImage* m_image;
    int m_width;
    int m_height;
    int m_bandColumns;
    int m_bandRows;
};

// A block source over the image, or null when it cannot be allocated.
CImageBlockSource* CreateImageBlockSource(const CRasterImage& image);
