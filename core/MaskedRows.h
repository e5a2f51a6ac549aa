// Per-row kernels of the masked blend and the masked copy.
//
// A mask row holds one byte per pixel: 0 outside the selection, 255 fully
// inside. Rows are pure functions over byte rows (16-bit channels are
// little-endian words at any byte address); they never fail or allocate.
#pragma once

#include <cstdint>

// A point in pixels; the layout of the Win32 POINT.
struct CMaskOffset
{
    int32_t x;
    int32_t y;
};

// ---- Masked blend rows ------------------------------------------------------------

// Blends count pixels of the processed row into the result row through the
// mask row. The result row holds the unfiltered pixels on entry.
using MaskBlendRowFn = void (*)(uint8_t* result, const uint8_t* processed, const uint8_t* mask, int count);

// Soft rows: pixels with m = 0 are skipped; elsewhere every colour channel
// becomes MaskSoftBlend(result, processed, m) and the alpha channel is
// blended twice: a1 = MaskSoftBlend(result, processed, m), then
// MaskSoftBlend(a1, processed, m). Hard rows copy the whole processed pixel
// where m = 0 and keep the pixels where m != 0.
struct CMaskBlendRow
{
    int format;  // view format of the result and processed rows
    MaskBlendRowFn soft;
    MaskBlendRowFn hard;
};

// Grey, GreyA, BGR, BGRA and their 16-bit forms; ended by a keFormatNone row.
extern const CMaskBlendRow kMaskBlendRows[];
// The row of a view format, or null (the format is not blended).
const CMaskBlendRow* FindMaskBlendRow(int format);

// ---- Masked copy rows -------------------------------------------------------------

// Writes count destination pixels (colour channels, then one alpha channel)
// from a source row of the same colour layout, with or without an alpha
// channel after the colour. mask and table are read only by the rows that
// need them.
using MaskCopyRowFn = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* mask, const uint8_t* table, int count);

// Variants of one (target, source) pair:
//   colorOnly      colour channels copied, the destination alpha untouched;
//   alphaFromMask  colour copied, alpha = m (8-bit) or m x 257 (16-bit);
//   alphaScaled    colour copied, alpha = table[a x m] (8-bit; the multiply
//                  table of core/SharedTables.h) or MaskScaleWord(a, m)
//                  (16-bit; table unused), with a the source alpha. Null
//                  when the source has no alpha.
struct CMaskCopyRow
{
    int target;
    int source;  // view format of the source rows
    MaskCopyRowFn colorOnly;
    MaskCopyRowFn alphaFromMask;
    MaskCopyRowFn alphaScaled;
};

// Every (target, source) pair the masked copy accepts; ended by a
// keFormatNone row. Indexed targets take grey sources as indices into the
// grey ramp.
extern const CMaskCopyRow kMaskCopyRows[];
// The row of a pair, or null (the layouts do not match).
const CMaskCopyRow* FindMaskCopyRow(int target, int source);
