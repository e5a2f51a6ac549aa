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
    uint8_t bits[16][4];     // each 4-bit value's bits, most significant first (0 or 1)
    uint8_t nibbles[256][2]; // each byte's high and low nibble
};
extern const CBitUnpackTables kBitUnpackTables;

// ---- Converters (destination format, then source format) ------------------------

using RowConverterFn = CRasterImage::RowConverterFn;

void UnpackRowIndex8Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Non-zero values give 1; bits beyond the span keep their value.
void PackRowIndex1Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void UnpackRowIndex8Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Values masked to 4 bits; a last odd pixel replaces only the high nibble.
void PackRowIndex4Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Value, 255 (also Index8 to Index8A); backwards.
void ConvertRowGreyAGrey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// The first byte (also Index8A to Index8).
void ConvertRowGreyGreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRGrey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);     // backwards
void ConvertRowBGRAGrey(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);    // backwards
void ConvertRowBGRGreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);    // backwards
void ConvertRowBGRAGreyA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);   // backwards
void ConvertRowGreyBGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowGreyABGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowGreyBGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);    // alpha ignored
void ConvertRowGreyABGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRABGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);     // alpha 255
void ConvertRowBGRBGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// B, G, R replaced, the stored alpha kept.
void MergeRowBGRABGR(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void PremultiplyRowBGRxABGRA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void UnpremultiplyRowBGRABGRxA(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// Palette entries; backwards.
void ConvertRowBGRIndex8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRAIndex8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);  // alpha 255
void ConvertRowBGRAIndex8A(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n); // pixel alpha
// Unpacked into the destination, then palette entries in place.
void ConvertRowBGRIndex1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRAIndex1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRIndex4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ConvertRowBGRAIndex4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// dst[i] = src[offset + i x pixel size] for pixels of 2, 3 or 4 bytes.
void ExtractChannelRow2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ExtractChannelRow3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void ExtractChannelRow4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
// dst[offset + i x pixel size] = src[i]; the other channels stay.
void InsertChannelRow2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void InsertChannelRow3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);
void InsertChannelRow4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n);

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
