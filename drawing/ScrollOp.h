// CScrollOp: the image operation that moves the pixels of an image
// rectangle. A run copies the part of the region that (dx, dy) away still
// lies in the region onto its place, so the content moves by (-dx, -dy);
// the strip it uncovers keeps its pixels. The offsets are scaled by the
// request's zoom and rounded to nearest, and clamped to the image size.
#pragma once

#include <cstdint>

#include "core/ImageOp.h"

class CScrollOp : public CImageOp
{
public:
    CScrollOp(int dx, int dy);

    // The input area extended by the offsets on the sides they point to:
    // the source pixels a destination area needs.
    bool MapArea(CDoubleRect* out, const CDoubleRect* in) const override;
    bool IsAvailable() const override { return true; }
    // With a separate source the destination first becomes its deep copy.
    // Formats below 8 bits per pixel move nothing. 101 for a null request or
    // destination or a non-finite scale; a failed copy or row lock returns
    // its error.
    int Run(CImageOpRequest* request) override;

    int32_t dx;
    int32_t dy;
};

// Null when memory runs out.
CScrollOp* CreateScrollOp(int dx, int dy);
