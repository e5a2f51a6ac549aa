// Row converters of view formats and channel views.
//
// A view format or channel view presents the rows of an image in another
// layout: a load converter turns the stored pixels of a locked span into the
// view format in a row-cache buffer, a store converter writes the buffer back.
// Every converter is (image, destination, source, pixel count) on 8-bit
// channels; palette converters read the image's palette, channel converters
// its channel byte offset. Converters marked "backwards" run from the last
// pixel to the first, so an expanding conversion may run in place.
//
// Formulas:
//   grey          (77 R + 151 G + 28 B) >> 8                    (GreyFromRGB)
//   premultiply   alpha 255 copies, alpha 0 gives 0, else M(c, a) (RoundedByteProduct)
//   un-premultiply  table [a][c] = min(255, (c x 255 + a / 2) / a), row 0 all 0
// These are the rounded forms of views; the copy rows have forms of their own.
#pragma once

#include <cstdint>

#include "core/RasterImage.h"

// ---- Unpremultiply table ------------------------------------------------------

constexpr int kUnpremultiplyTableSize = 256 * 256;  // index alpha * 256 + value

// Builds the table once (thread-safe; later calls return at once). Library
// start calls it; the converters call it on first use until then.
void BuildUnpremultiplyTable();
// The built table.
const uint8_t* GetUnpremultiplyTable();

// ---- Bit-unpacking tables -------------------------------------------------------

struct CBitUnpackTables
{
    uint8_t bits[16][4];      // each 4-bit value's bits, most significant first (0 or 1)
    uint8_t nibbles[256][2];  // each byte's high and low nibble
};
extern const CBitUnpackTables kBitUnpackTables;

// ---- Converters (destination format, then source format) ------------------------

using RowConverterFn = CRasterImage::RowConverterFn;

void UnpackRow_Index8_Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Non-zero values give 1; bits beyond the span keep their value.
void PackRow_Index1_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void UnpackRow_Index8_Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Values masked to 4 bits; a last odd pixel replaces only the high nibble.
void PackRow_Index4_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Value, 255 (also Index8 to Index8A); backwards.
void ConvertRow_GreyA_Grey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// The first byte (also Index8A to Index8).
void ConvertRow_Grey_GreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGR_Grey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);    // backwards
void ConvertRow_BGRA_Grey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);   // backwards
void ConvertRow_BGR_GreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);   // backwards
void ConvertRow_BGRA_GreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);  // backwards
void ConvertRow_Grey_BGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_GreyA_BGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_Grey_BGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);  // alpha ignored
void ConvertRow_GreyA_BGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGRA_BGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);  // alpha 255
void ConvertRow_BGR_BGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// B, G, R replaced, the stored alpha kept.
void MergeRow_BGRA_BGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void PremultiplyRow_BGRxA_BGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void UnpremultiplyRow_BGRA_BGRxA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Palette entries; backwards.
void ConvertRow_BGR_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGRA_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);   // alpha 255
void ConvertRow_BGRA_Index8A(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);  // pixel alpha
// Unpacked into the destination, then palette entries in place.
void ConvertRow_BGR_Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGRA_Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGR_Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRow_BGRA_Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// dst[i] = src[offset + i x pixel size] for pixels of 2, 3 or 4 bytes.
void ExtractChannelRow_C2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ExtractChannelRow_C3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ExtractChannelRow_C4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// dst[offset + i x pixel size] = src[i]; the other channels stay.
void InsertChannelRow_C2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void InsertChannelRow_C3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void InsertChannelRow_C4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);

// ---- Tables ------------------------------------------------------------------------

// A view format of a stored format; a null store converter makes the view
// read-only.
struct CViewFormatRow
{
    int stored;
    int view;
    RowConverterFn load;
    RowConverterFn store;
};

// A channel view of a stored format.
struct CChannelViewRow
{
    int stored;
    int channel;
    int viewFormat;
    int byteOffset;
    RowConverterFn load;
    RowConverterFn store;
};

// Null-row-ended tables (stored 0 ends them).
extern const CViewFormatRow kViewFormatRows[];
extern const CChannelViewRow kChannelViewRows[];

// The row of a pair, or null when the pair has none.
const CViewFormatRow* FindViewFormatRow(int stored, int view);
const CChannelViewRow* FindChannelViewRow(int stored, int channel);
// True when the id names the whole pixel of the stored format: -2, or 4 on
// Grey, -3 on BGR, 5 on Index8.
bool IsWholePixelChannel(int stored, int channel);
