// Copying an image into a new image with alpha, the alpha taken from a mask.
#pragma once

#include <cstdint>

#include "core/JResult.h"
#include "core/MaskedRows.h"
#include "core/Progress.h"
#include "core/RasterImage.h"

// Creates the destination anew (CRasterImage::Create, no fill colour) in the
// target format with the source view's size, placed at the source view's
// left and top, and copies the source's colour channels into it.
//
// Targets and the sources of the same colour layout they take:
//   keFormatIndex8A    Index8, Index8A (the source's palette), Grey, GreyA (the grey ramp)
//   keFormatGreyA      Grey, GreyA
//   keFormatBGRA       BGR, BGRA
//   keFormatGreyA_u16  Grey_u16, GreyA_u16
//   keFormatBGRA_u16   BGR_u16, BGRA_u16
// MaskedConvertCopy sends 16-bit targets (formats 10 to 14) to
// MaskedConvertCopy16 and every other to MaskedConvertCopy8.
//
// With a mask (one byte per pixel): the mask's view rectangle, moved by
// maskOffset, is intersected with the source's view rectangle (both in their
// images' coordinates) and only that part is written: colour copied, alpha
//   8-bit:  multiplyTable[source alpha x m] when useTable, a table is given
//           and the source has alpha; else m;
//   16-bit: MaskScaleWord(source alpha, m) when the source has alpha; else
//           m x 257 (the table is not used).
// The rest of the destination stays as created (zero). An empty intersection
// copies nothing and succeeds. Without a mask every colour channel is copied
// and the alpha stays as created.
//
// Progress: a child of parent (a fresh root when null) covers the call and
// ends on every exit; its total is the rows of the intersection, and
// SetDone(rows done) runs before each row. A cancel frees the destination's
// pixels and gives 100.
//
// 101, with the destination untouched: a missing or empty source, a missing
// destination or one that is the source or the mask, a target outside the
// path's list, a source whose layout does not match the target's, an
// indexed target without a palette to give it, or an empty mask or one
// whose view format has other than 8 bits per pixel. Errors of creating the
// destination are returned (band memory that cannot be had throws
// CJException 102, with the destination empty).
CJResult MaskedConvertCopy(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                           int targetFormat, const CRasterImage* mask = nullptr, const uint8_t* multiplyTable = nullptr,
                           bool useTable = false, const CMaskOffset* maskOffset = nullptr);

// Targets keFormatIndex8A, keFormatGreyA and keFormatBGRA.
CJResult MaskedConvertCopy8(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                            int targetFormat, const CRasterImage* mask = nullptr,
                            const uint8_t* multiplyTable = nullptr, bool useTable = false,
                            const CMaskOffset* maskOffset = nullptr);

// Targets keFormatGreyA_u16 and keFormatBGRA_u16.
CJResult MaskedConvertCopy16(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                             int targetFormat, const CRasterImage* mask = nullptr,
                             const CMaskOffset* maskOffset = nullptr);
