// Resampling kernels: scale an area of a source image, given in doubles,
// into an integer rectangle of a destination image.
//
// Protocol of every kernel: validate once (null images, formats, the
// destination rectangle inside the destination's view), build its column
// and weight tables, then for each destination row i report i to a child of
// the tracker (a non-zero answer stops with 100) and write row
// dstRect.top + i, dstW pixels from column dstRect.left. The child is ended
// and every table, buffer and row released on every exit. Codes: 0, 100
// cancelled, 101 invalid argument or unsupported format, 102 out of memory;
// a failing row lock is raised as CJException.
//
// Area coordinates: source view pixels, right and bottom edges exclusive.
// Kernels that average (area, bilinear, bicubic) work in the premultiplied
// form W of the source's view format (BGR for indexed sources) through row
// window caches, so colour with alpha is averaged premultiplied.
//
// Row families, one member per channel count 1..4 and depth 8 or 16 bits;
// each member is named <Family>Row_C<c>_<bits> and listed in its family's
// flat table, which ends with a null entry.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/ResampleWeights.h"
#include "core/RowOp.h"

class CProgressTracker;
class CRasterImage;

// Nearest neighbour, sampled at the top-left corner of each destination
// pixel's footprint: xs[i] = trunc(i areaW / dstW + left + 1e-8). The area is
// clamped to the source. Same view formats gather directly; otherwise the
// gathered row is converted (101 for an indexed destination).
int ResampleNearest(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                    CProgressTracker* progress);
// Corner-aligned bilinear: the first destination pixel samples at the
// area's left, the last at right - 1, in 1/32-pixel steps. 101 when the area
// or the rectangle leaves its image.
int ResampleBilinear(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                     CProgressTracker* progress);
// Corner-aligned bicubic (cubic convolution, a = -1) on planar 16-bit rows
// with repeated edge columns; 8-bit values as they are, 16-bit values >> 2,
// so 16-bit white comes back as 65532. 101 as the bilinear kernel, and for a
// lookup mode (keRowFn*, choosing the tap-sum row) GetBicubicRowFn refuses.
int ResampleBicubic(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                    CProgressTracker* progress, int lookupMode = keRowFnAuto);
// Separable box filter with exact partial-pixel weights out of 65536; both
// passes truncate. The area is clamped to the source.
int ResampleArea(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                 CProgressTracker* progress);
// Mean of samples spread over a block of (trunc(xStep - 1) x trunc(yStep - 1))
// source pixels per destination pixel, rounded up. Needs equal view formats
// and steps of at least 2.0 on both axes (else 101). samples 0 picks a
// tenth of the block (at least 1, at most 100); more than the block is the
// block.
int ResampleSupersample(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                        int samples, CProgressTracker* progress);

// ---- Area rows (ResampleArea.cpp) ------------------------------------------

// acc[j] += weight x values[j] over count channel values (modulo 2^32).
using AreaAccumulateFn = void (*)(uint32_t* acc, const void* values, int count, uint32_t weight);
void AreaAccumulateRow_8(uint32_t* acc, const void* values, int count, uint32_t weight);
void AreaAccumulateRow_16(uint32_t* acc, const void* values, int count, uint32_t weight);

// out[x][ch] = (sum over the taps of entry x of weight_k x
// acc[(first + k) c + ch]) >> 16, for count destination pixels; table is a
// BuildAreaWeights table of the given stride.
using AreaRowFn = void (*)(void* out, const uint32_t* acc, const int* table, int stride, int count);

// out[i][ch] = (sum of the n values at rows[sample k row], element xoff[i] +
// sample k offset + ch, times multiplier + 2^31 - 1) >> 31 in 64 bits, with
// multiplier = floor(2^31 / n): the mean, rounded up. samples holds n pairs
// {element offset, row index}.
using SupersampleRowFn = void (*)(void* out, const void* const* rows, const int* xoff, const int* samples, int n,
                                  uint32_t multiplier, int count);

struct CAreaRowEntry
{
    int channels;
    int bits;
    AreaRowFn area;
    SupersampleRowFn supersample;
};
extern const CAreaRowEntry AreaRowTable[];
const CAreaRowEntry* FindAreaRows(int channels, int bits);

// ---- Bilinear rows (ResampleBilinear.cpp) -----------------------------------

// out[i][ch] = (w00 p00 + w10 p10 + w01 p01 + w11 p11 + 128) >> 8 with the
// weights weights[fractions[i]] and the pixels at columns[2i] and
// columns[2i + 1] of row0 and row1.
using BilinearRowFn = void (*)(void* out, const void* row0, const void* row1, const int* columns,
                               const uint8_t* fractions, BilinearWeightRow weights, int count);

struct CBilinearRowEntry
{
    int channels;
    int bits;
    BilinearRowFn fn;
};
extern const CBilinearRowEntry BilinearRowTable[];
const CBilinearRowEntry* FindBilinearRows(int channels, int bits);

// ---- Bicubic rows (ResampleBicubic.cpp, ResampleBicubicMmx.cpp) ------------

// De-interleaves count pixels into planes[0 .. c - 1]: 8-bit values as they
// are, 16-bit values >> 2. 8-bit members widen through the vector table's
// UnpackBytes, for 2 to 4 channels into temp (c x count values) first.
using BicubicSplitFn = void (*)(int16_t* const* planes, const void* src, int count, int16_t* temp);
// Interleaves planes into count pixels: 8-bit clamped to 0..255 (the vector
// table's PackToBytes, for 2 to 4 channels from temp); 16-bit v < 0 gives 0,
// v < 16384 gives 4v, else 65535.
using BicubicMergeFn = void (*)(void* dst, const int16_t* const* planes, int count, int16_t* temp);

struct CBicubicRowEntry
{
    int channels;
    int bits;
    BicubicSplitFn split;
    BicubicMergeFn merge;
};
extern const CBicubicRowEntry BicubicRowTable[];
const CBicubicRowEntry* FindBicubicRows(int channels, int bits);

// Tap sum of one channel: with e = weights[fractions[i]],
//   sum = sum over ii, jj in 0..3 of planes[ii][columns[i] + jj] x e[4 ii + jj]
// in 32 bits, out[i] = (sum + 8192) / 16384 (toward zero).
using BicubicRowFn = void (*)(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                              BicubicWeightRow weights, int count);
void BicubicRow(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                BicubicWeightRow weights, int count);
void BicubicRow_Portable(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                         BicubicWeightRow weights, int count);
// Packed multiply-add over the four runs of four taps; ends with _mm_empty().
void BicubicRow_Mmx(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                    BicubicWeightRow weights, int count);
// keRowFnPortable, keRowFnMMX or keRowFnAuto (MMX when IsMmxUsable); null
// for another mode.
BicubicRowFn GetBicubicRowFn(int mode);
