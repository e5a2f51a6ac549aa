// The copy operations and the library's one format converter.
//
// keRoRowCopy copies a row from a source format into a destination format,
// converting on the way; the executor also uses its table to convert rows
// into and out of a working format. keRoRowCopyIndexed gathers pixels of
// one format at given source positions (nearest-neighbour scaling).
//
// Conversion rules (exact integer formulas; 16-bit channels are words, an
// 8-bit v widens to v * 257 and a word narrows to its high byte):
//   grey     8-bit colour -> 8-bit grey    (G*151 + R*77 + B*28) >> 8
//            16-bit colour -> 8-bit grey   (G*151 + R*77 + B*28) >> 16
//            16-bit colour -> 16-bit grey  (G*151 + R*77 + B*28) >> 8
//            8-bit colour -> 16-bit grey   ((G*151 + R*77 + B*28) >> 8) * 257
//   colour from grey: B = G = R = grey; added alpha is 255 or 65535
//   index -> colour: the palette entry's blue, green, red; an index outside
//            the palette is black; Index8A carries its alpha
//   colour -> index: the nearest entry of the destination palette to
//            (R, G, B) (high bytes of 16-bit colour); a pixel of the previous
//            pixel's colour reuses its index
//   premultiply / unpremultiply: PremultiplyByteTruncated and friends of
//            core/PixelMath.h; full alpha keeps the pixel, alpha 0 clears all
//            four channels
//   raw copy of the same layout: the bytes as they are (indices are not
//            remapped between palettes); packed rows through CopyBits
// Packed rows (Index1, Index4) start at the bit or nibble that their half's x
// gives: bit 7 - x % 8, or the high nibble for even x.
#pragma once

#include "core/RowOp.h"

class CRowOpCopy : public CRowOp
{
public:
    CRowOpCopy() : CRowOp(keRoRowCopy) {}

    CRowOp* Clone() const override;
    // LookupRowOpFn on RowCopyTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;
};

// Destination pixel i = source pixel at position columns[i], counted in
// pixels from the source row's first pixel (1- and 4-bit formats: in bits
// and nibbles from the start of the source pointer's byte). The array is the
// caller's and must hold dst.count entries; Clone copies the pointer. A null
// array leaves rows untouched.
class CRowOpCopyIndexed : public CRowOp
{
public:
    explicit CRowOpCopyIndexed(const int* sourceColumns = nullptr) : CRowOp(keRoRowCopyIndexed), columns(sourceColumns)
    {
    }

    CRowOp* Clone() const override;
    // LookupRowOpFn on RowCopyIndexedTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    const int* columns;
};

// 96 portable conversions between the image formats 1..14.
extern const CRowOpTableEntry RowCopyTable[];
// 15 portable gathers, destination format = source format.
extern const CRowOpTableEntry RowCopyIndexedTable[];

// Pixel-level premultiply and unpremultiply of B, G, R, A pixels with the
// copy rows' formulas; "copy" forms may work in place.
void PremultiplyPixel(uint8_t* bgra);
void UnpremultiplyPixel(uint8_t* bgra);
void PremultiplyPixelCopy(uint8_t* dst, const uint8_t* src);
void UnpremultiplyPixelCopy(uint8_t* dst, const uint8_t* src);
void PremultiplyPixelCopy16(uint16_t* dst, const uint16_t* src);
void UnpremultiplyPixelCopy16(uint16_t* dst, const uint16_t* src);
void PremultiplyRow_BGRA(uint8_t* bgra, int count);
void UnpremultiplyRow_BGRA(uint8_t* bgra, int count);
// Grey and alpha pixels: grey c becomes 0 at alpha 0, c < a ? c*255 / a : 255
// otherwise, unchanged at alpha 255.
void UnpremultiplyRow_GreyA(uint8_t* greyA, int count);
