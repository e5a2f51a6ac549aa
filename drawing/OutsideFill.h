// Outside fill: copies any rectangle of source positions into a pixel block,
// filling what lies outside the source by the wrap mode, and the block
// operations it is built from.
//
// For a source of W x H pixels, the pixel at source position (sx, sy) is
//   repeat      (sx mod W, sy mod H)
//   clamp       (clamp(sx, 0, W - 1), clamp(sy, 0, H - 1))
//   background  the background pixel outside the source
//   mirror      (mirror(sx, W), mirror(sy, H)), mirror(s, n) = m when m < n,
//               else 2n - 1 - m, with m = s mod 2n (edge pixels repeat at
//               each fold)
// with non-negative remainders. Repeat and mirror copy one period of the
// source and replicate it by doubling, so wide spans over small sources cost
// a few block copies and no recursion. Source positions are taken in 64 bits.
//
// Blocks are CBandDescriptor (format, width, height, pixels, stride); their
// format has whole bytes per pixel (1- and 4-bit blocks are left alone).
#pragma once

#include <cstdint>

#include "core/RasterImage.h"

class CImageBlockSource;

// Fills rectangle R of D with the source pixels of the equally large
// rectangle whose top-left is (x, y) in source coordinates. Nothing happens
// when R is empty or not inside D, or for an empty source. The background
// pixel (wrap mode 2) may be null: then outside pixels are 0.
void FillOutside(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                 int64_t y, int wrapMode, const uint8_t* background);

// The 3 x 3 grid that the source bounds cut out of S = (x0, y0, x1, y1):
// column edges x0, x0 raised to 0 (not beyond x1), x1 lowered to the width
// (not below the previous edge), x1; rows likewise. Cell (1, 1) is the part
// inside the source.
struct COutsideGrid
{
    int64_t columns[4];
    int64_t rows[4];
};
COutsideGrid SplitOutside3x3(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, int height);

// The modes of FillOutside, for a rectangle already checked.
void FillOutsideTile(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                     int64_t y);
void FillOutsideClamp(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                      int64_t y);
void FillOutsideBackground(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                           int64_t y, const uint8_t* background);
void FillOutsideMirror(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                       int64_t y);

// Writes the pixel into the rectangle's first row and copies that row down.
void FillBlockRect(const CBandDescriptor& block, const CIntRect& rect, const uint8_t* pixel);
// Copies the source block's rectangle to (x, y) of the destination when both
// fit; nothing otherwise.
void CopyBlock(const CBandDescriptor& dst, int x, int y, const CBandDescriptor& src, const CIntRect& srcRect);
// The pixel at (column, row) of the source, through a band lock.
void ReadSourcePixel(int row, int column, const CImageBlockSource& source, uint8_t* pixel);
// Reverses the pixel order of each row (xDirection -1), the row order
// (yDirection -1), or both, inside the rectangle.
void FlipBlock(const CBandDescriptor& block, const CIntRect& rect, int xDirection, int yDirection);

// Bytes per pixel of a block's format; 0 for packed and unknown formats.
int BlockBytesPerPixel(int format);
