// Palette colours of indices (index -> colour) and indices of colours
// (colour -> index).
//
// Index -> colour: the source palette entry's blue, green, red (widened for
// 16-bit destinations); an index at or beyond the palette count is black.
// Alpha is the full value, or Index8A's own alpha byte.
// Colour -> index: the destination palette entry nearest to (R, G, B) of the
// source (high bytes of 16-bit channels); a pixel with the previous pixel's
// colour reuses its index; a registered palette answers from its cache
// (NearestPaletteIndex). Index8A destinations take the source's alpha.
// Without a destination palette the index is -1, written with all bits set.
#include "core/PaletteSearch.h"
#include "core/PixelLayout.h"
#include "core/RowCopyRows.h"

namespace
{
// Packed index formats as (bits per index, has alpha).
template <int Bits, bool Alpha = false>
struct SIndexed
{
    static constexpr int kBits = Bits;
    static constexpr bool kAlpha = Alpha;
};
using IIndex1 = SIndexed<1>;
using IIndex4 = SIndexed<4>;
using IIndex8 = SIndexed<8>;
using IIndex8A = SIndexed<8, true>;

// Reads index i of a row whose first pixel sits at the given position
// (bit 0..7 for 1-bit rows, nibble 0..1 for 4-bit rows); alpha of Index8A.
template <class I>
inline uint32_t ReadIndex(const uint8_t* row, int position, int i, uint32_t& alpha)
{
    if constexpr (I::kBits == 1)
    {
        const int p = position + i;
        return (row[p >> 3] >> (7 - (p & 7))) & 1u;
    }
    else if constexpr (I::kBits == 4)
    {
        const int p = position + i;
        return (p & 1) ? (row[p >> 1] & 0x0Fu) : (row[p >> 1] >> 4);
    }
    else if constexpr (I::kAlpha)
    {
        alpha = row[2 * i + 1];
        return row[2 * i];
    }
    else
    {
        return row[i];
    }
}

template <class I>
inline void WriteIndex(uint8_t* row, int position, int i, int index, uint32_t alpha)
{
    if constexpr (I::kBits == 1)
    {
        const int p = position + i;
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (p & 7));
        uint8_t& b = row[p >> 3];
        b = (index & 1) ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
    }
    else if constexpr (I::kBits == 4)
    {
        const int p = position + i;
        const uint8_t v = static_cast<uint8_t>(index & 0x0F);
        uint8_t& b = row[p >> 1];
        b = (p & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
    }
    else if constexpr (I::kAlpha)
    {
        row[2 * i] = static_cast<uint8_t>(index);
        row[2 * i + 1] = static_cast<uint8_t>(alpha);
    }
    else
    {
        row[i] = static_cast<uint8_t>(index);
    }
}

// The first pixel's position inside its byte: a bit for 1-bit rows, a nibble
// for 4-bit rows, 0 otherwise.
template <class I>
constexpr int StartPosition(int x)
{
    return I::kBits == 1 ? (x & 7) : (I::kBits == 4 ? (x & 1) : 0);
}

template <class D, class I>
void ExpandIndices(const CRowPair* pair)
{
    static_assert(D::kColour, "palette colours go to colour layouts");
    const uint8_t* s = pair->src.pixels;
    uint8_t* d = pair->dst.pixels;
    const uint8_t* palette = pair->src.palette;
    const uint32_t entries =
        (palette && pair->src.paletteCount > 0) ? static_cast<uint32_t>(pair->src.paletteCount) : 0u;
    const int position = StartPosition<I>(pair->src.x);
    for (int i = 0; i < pair->dst.count; ++i, d += D::kBytes)
    {
        uint32_t alpha = 255;
        const uint32_t index = ReadIndex<I>(s, position, i, alpha);
        SPixel px{0, 0, 0, 0, ChangeDepth<D::kBits, 8>(alpha)};
        if (index < entries)
        {
            const uint8_t* entry = palette + 4 * index;
            px.b = ChangeDepth<D::kBits, 8>(entry[0]);
            px.g = ChangeDepth<D::kBits, 8>(entry[1]);
            px.r = ChangeDepth<D::kBits, 8>(entry[2]);
        }
        StorePixel<D>(d, px);
    }
}

template <class I, class S>
void QuantizeColours(const CRowPair* pair)
{
    static_assert(S::kColour, "indices are found for colour layouts");
    const uint8_t* s = pair->src.pixels;
    uint8_t* d = pair->dst.pixels;
    const uint8_t* palette = pair->dst.palette;
    const int count = pair->dst.paletteCount;
    const int position = StartPosition<I>(pair->dst.x);
    bool havePrevious = false;
    uint32_t previous = 0;
    int index = 0;
    for (int i = 0; i < pair->dst.count; ++i, s += S::kBytes)
    {
        const SPixel px = LoadPixel<S>(s);
        const uint32_t r = ChangeDepth<8, S::kBits>(px.r);
        const uint32_t g = ChangeDepth<8, S::kBits>(px.g);
        const uint32_t b = ChangeDepth<8, S::kBits>(px.b);
        const uint32_t colour = (r << 16) | (g << 8) | b;
        if (!havePrevious || colour != previous)
        {
            index = NearestPaletteIndex(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                                        palette, count);
            previous = colour;
            havePrevious = true;
        }
        WriteIndex<I>(d, position, i, index, ChangeDepth<8, S::kBits>(px.a));
    }
}
}  // namespace

// clang-format off
void RowCopy_BGR_Index1(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR, IIndex1>(p); }
void RowCopy_BGR_Index4(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR, IIndex4>(p); }
void RowCopy_BGR_Index8(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR, IIndex8>(p); }
void RowCopy_BGRA_Index1(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA, IIndex1>(p); }
void RowCopy_BGRA_Index4(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA, IIndex4>(p); }
void RowCopy_BGRA_Index8(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA, IIndex8>(p); }
void RowCopy_BGRA_Index8A(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA, IIndex8A>(p); }
void RowCopy_BGR16_Index1(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR16, IIndex1>(p); }
void RowCopy_BGR16_Index4(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR16, IIndex4>(p); }
void RowCopy_BGR16_Index8(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGR16, IIndex8>(p); }
void RowCopy_BGRA16_Index1(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA16, IIndex1>(p); }
void RowCopy_BGRA16_Index4(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA16, IIndex4>(p); }
void RowCopy_BGRA16_Index8(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA16, IIndex8>(p); }
void RowCopy_BGRA16_Index8A(const CRowOp*, const CRowPair* p) { ExpandIndices<LayoutBGRA16, IIndex8A>(p); }
// clang-format on

// clang-format off
void RowCopy_Index1_BGR(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex1, LayoutBGR>(p); }
void RowCopy_Index1_BGRA(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex1, LayoutBGRA>(p); }
void RowCopy_Index1_BGR16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex1, LayoutBGR16>(p); }
void RowCopy_Index1_BGRA16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex1, LayoutBGRA16>(p); }
void RowCopy_Index4_BGR(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex4, LayoutBGR>(p); }
void RowCopy_Index4_BGRA(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex4, LayoutBGRA>(p); }
void RowCopy_Index4_BGR16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex4, LayoutBGR16>(p); }
void RowCopy_Index4_BGRA16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex4, LayoutBGRA16>(p); }
void RowCopy_Index8_BGR(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8, LayoutBGR>(p); }
void RowCopy_Index8_BGRA(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8, LayoutBGRA>(p); }
void RowCopy_Index8_BGR16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8, LayoutBGR16>(p); }
void RowCopy_Index8_BGRA16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8, LayoutBGRA16>(p); }
void RowCopy_Index8A_BGRA(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8A, LayoutBGRA>(p); }
void RowCopy_Index8A_BGRA16(const CRowOp*, const CRowPair* p) { QuantizeColours<IIndex8A, LayoutBGRA16>(p); }
// clang-format on
