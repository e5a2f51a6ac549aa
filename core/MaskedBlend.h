// Blending a processed image into an unfiltered one through a selection mask.
#pragma once

#include <cstdint>

#include "core/JResult.h"
#include "core/MaskedRows.h"
#include "core/RasterImage.h"

// Makes resultImage a copy of the unfiltered image, then blends the processed
// image into it through the mask (a keFormatGrey view): where the mask is 0
// the unfiltered pixel stays, elsewhere each channel moves toward the
// processed one by MaskSoftBlend with the mask byte; alpha channels are
// blended twice (unfiltered 0, processed 255, mask 128 gives 192). The mask's
// top-left pixel lies at offset (null: 0, 0) in all three images.
//
// unfiltered and processed must have pixels and the same view format. The
// result image, when it already has pixels, must have the unfiltered view's
// size and view format (it is overwritten through CopyImagePixels); an empty
// one is created (CRasterImage::CopyFrom). Only Grey, GreyA, BGR, BGRA and
// their 16-bit forms are blended; other formats (BGRxA, indexed) give the
// plain copy and succeed.
//
// reserved is not read. hard != 0 selects the hard rows: the processed pixel
// is copied where the mask is 0 and the unfiltered pixel kept elsewhere.
//
// 101, with the result image untouched: a missing or empty image, a mask of
// another view format, differing view formats, a mask placed beyond the
// unfiltered or processed view, a result image that is the processed image
// or the mask, or a non-empty result image of another size or format. An
// error of the copy step is returned before anything is blended.
CJResult BlendThroughMask(const CRasterImage* unfiltered, const CRasterImage* processed, CRasterImage* resultImage,
                          const CRasterImage* mask, const void* reserved = nullptr, uint8_t hard = 0,
                          const CMaskOffset* offset = nullptr);
