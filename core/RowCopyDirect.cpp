// Conversions between direct layouts: alpha added or dropped, grey from
// colour, colour from grey, narrowing and widening. Index8 and Index8A move
// their index like a grey value.
//
// Per pixel, at the source's depth: grey from colour (G*151 + R*77 + B*28) >> 8
// or colour from grey B = G = R = grey; then each channel changes depth
// (v * 257 or v >> 8); alpha is copied, or the destination's full alpha
// when the source has none.
#include "core/PixelLayout.h"
#include "core/PixelMath.h"
#include "core/RowCopyRows.h"

namespace
{
// The destination layout comes first and the source second, in the same order as in the RowCopy_
// names; swapped arguments would still compile and convert the wrong way. The branch for a pair is
// chosen at compile time, so the loop tests no formats per pixel. Rows may share a start only when
// D's pixel is no larger than S's: the walk goes forwards, and a wider destination would overwrite
// source pixels not yet read.
template <class D, class S>
void ConvertDirect(const CRowPair* pair)
{
    const uint8_t* s = pair->src.pixels;
    uint8_t* d = pair->dst.pixels;
    // The destination half alone sets the length, so the source row must hold at least this many
    // pixels. A count of zero or less converts nothing.
    const int n = pair->dst.count;
    for (int i = 0; i < n; ++i, s += S::kBytes, d += D::kBytes)
    {
        // The whole source pixel is read before its bytes can be overwritten, which lets BGRA
        // shrink to BGR in place: pixel 1 reads bytes 4 to 7 and writes bytes 3 to 5.
        const SPixel in = LoadPixel<S>(s);
        // The preset alpha has to be D's maximum, not S's, because it skips ChangeDepth when the
        // source has no alpha: 255 left in a 16-bit destination would be nearly transparent.
        SPixel out{0, 0, 0, 0, D::kMax};
        if constexpr (D::kColour && S::kColour)
        {
            out.b = ChangeDepth<D::kBits, S::kBits>(in.b);
            out.g = ChangeDepth<D::kBits, S::kBits>(in.g);
            out.r = ChangeDepth<D::kBits, S::kBits>(in.r);
        }
        else if constexpr (D::kColour)
        {
            out.b = out.g = out.r = ChangeDepth<D::kBits, S::kBits>(in.grey);
        }
        else if constexpr (S::kColour)
        {
            // Grey is weighted before the depth change, so the low bytes of 16-bit channels still
            // count. R = G = 511, B = 0 gives 116508 >> 8 = 455, which narrows to 1; narrowing
            // first would give 228 >> 8 = 0.
            out.grey = ChangeDepth<D::kBits, S::kBits>(GreyFromRGB(in.r, in.g, in.b));
        }
        else
        {
            // Palette indices also take this branch. They survive only because both Index8 rows
            // stay at 8 bits, where ChangeDepth returns its input; a depth change would turn an
            // index into another number.
            out.grey = ChangeDepth<D::kBits, S::kBits>(in.grey);
        }
        // Full alpha stays full both ways: 255 * 257 = 65535 and 65535 >> 8 = 255. A 16-bit alpha
        // below 256 narrows to 0.
        if constexpr (S::kHasAlpha)
            out.a = ChangeDepth<D::kBits, S::kBits>(in.a);
        StorePixel<D>(d, out);
    }
}
}  // namespace

// clang-format off
void RowCopy_Index8_Index8A(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutGreyA>(p); }
void RowCopy_Index8A_Index8(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA, LayoutGrey>(p); }
void RowCopy_Grey_GreyA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutGreyA>(p); }
void RowCopy_Grey_BGR(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutBGR>(p); }
void RowCopy_Grey_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutBGRA>(p); }
// Narrowing truncates and does not round: 0x12FF becomes 0x12.
void RowCopy_Grey_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutGrey16>(p); }
void RowCopy_Grey_BGR16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutBGR16>(p); }
void RowCopy_Grey_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey, LayoutBGRA16>(p); }
void RowCopy_GreyA_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA, LayoutGrey>(p); }
void RowCopy_GreyA_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA, LayoutBGRA>(p); }
void RowCopy_GreyA_GreyA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA, LayoutGreyA16>(p); }
void RowCopy_GreyA_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA, LayoutBGRA16>(p); }
void RowCopy_BGR_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR, LayoutGrey>(p); }
void RowCopy_BGR_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR, LayoutBGRA>(p); }
// The grey byte is widened once and shared by the three channels: 124 becomes 31868 in each.
void RowCopy_BGR_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR, LayoutGrey16>(p); }
void RowCopy_BGR_BGR16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR, LayoutBGR16>(p); }
void RowCopy_BGR_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR, LayoutBGRA16>(p); }
void RowCopy_BGRA_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutGrey>(p); }
void RowCopy_BGRA_GreyA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutGreyA>(p); }
// Alpha is dropped without blending, so a fully transparent pixel keeps its stored colour.
void RowCopy_BGRA_BGR(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutBGR>(p); }
void RowCopy_BGRA_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutGrey16>(p); }
void RowCopy_BGRA_GreyA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutGreyA16>(p); }
void RowCopy_BGRA_BGR16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutBGR16>(p); }
void RowCopy_BGRA_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA, LayoutBGRA16>(p); }
void RowCopy_Grey16_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutGrey>(p); }
// Grey is rounded down at 8 bits before widening. B = 50, G = 100, R = 200 gives 31900 >> 8 = 124,
// then 124 * 257 = 31868.
void RowCopy_Grey16_BGR(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutBGR>(p); }
void RowCopy_Grey16_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutBGRA>(p); }
void RowCopy_Grey16_GreyA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutGreyA16>(p); }
void RowCopy_Grey16_BGR16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutBGR16>(p); }
void RowCopy_Grey16_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGrey16, LayoutBGRA16>(p); }
void RowCopy_GreyA16_GreyA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA16, LayoutGreyA>(p); }
void RowCopy_GreyA16_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA16, LayoutBGRA>(p); }
void RowCopy_GreyA16_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA16, LayoutGrey16>(p); }
void RowCopy_GreyA16_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutGreyA16, LayoutBGRA16>(p); }
void RowCopy_BGR16_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR16, LayoutGrey>(p); }
void RowCopy_BGR16_BGR(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR16, LayoutBGR>(p); }
void RowCopy_BGR16_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR16, LayoutBGRA>(p); }
void RowCopy_BGR16_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR16, LayoutGrey16>(p); }
void RowCopy_BGR16_BGRA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGR16, LayoutBGRA16>(p); }
void RowCopy_BGRA16_Grey(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutGrey>(p); }
void RowCopy_BGRA16_GreyA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutGreyA>(p); }
void RowCopy_BGRA16_BGR(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutBGR>(p); }
// Widening loses nothing, so narrowing a widened row restores it: v * 257 is v in both bytes, and
// >> 8 gives v back.
void RowCopy_BGRA16_BGRA(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutBGRA>(p); }
void RowCopy_BGRA16_Grey16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutGrey16>(p); }
void RowCopy_BGRA16_GreyA16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutGreyA16>(p); }
void RowCopy_BGRA16_BGR16(const CRowOp*, const CRowPair* p) { ConvertDirect<LayoutBGRA16, LayoutBGR16>(p); }
// clang-format on
