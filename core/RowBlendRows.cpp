// Portable rows of keRoRowBlend: Over on straight alpha (and its opaque rows,
// which the Normal tables of compositing list too), the premultiplied
// sub-modes 1..9, and the opacity-scaling rows. Formulas in core/RowBlend.h.
#include <algorithm>
#include <cstddef>

#include "core/PixelLayout.h"
#include "core/PixelMath.h"
#include "core/RowBlendRows.h"
#include "core/RowCopy.h"

namespace
{
// ---- Over -----------------------------------------------------------------------

// Colour channels (grey in c[0]) and alpha of one pixel.
struct SValues
{
    // Kept in stored order, so for a colour layout c[0] is blue and c[2] is red. Values are at the
    // depth of the layout they were loaded for, up to 255 or 65535.
    uint32_t c[3];
    uint32_t a;
};

// A source pixel brought to the destination's layout: the grey of a colour
// source first (at 8 bits), then each value widened or narrowed.
template <class D, class S>
inline SValues LoadSourceFor(const uint8_t* p)
{
    // This also rejects a grey source for a colour destination, since then neither side of the
    // condition holds. A new pair such as grey from 16-bit colour fails to compile here instead of
    // giving wrong values.
    static_assert(D::kColour == S::kColour || (!D::kColour && S::kBits == 8),
                  "grey from colour is taken at 8 bits only");
    static_assert(S::kHasAlpha, "Over needs a source alpha");
    // Zeroed because a grey source fills only c[0]; the other two would otherwise be
    // indeterminate.
    SValues v{};
    for (int c = 0; c < S::kColours; ++c)
        v.c[c] = LoadChannel<S::kBits>(p, c);
    v.a = LoadChannel<S::kBits>(p, S::kAlpha);
    // Must run before the depth change below, as the grey weights are applied to 8-bit values.
    // White gives (77 + 151 + 28) * 255 >> 8 = 255, which the next step widens to 65535 for a
    // 16-bit destination.
    if constexpr (!D::kColour && S::kColour)
        v.c[0] = GreyFromRGB(v.c[2], v.c[1], v.c[0]);
    for (int c = 0; c < D::kColours; ++c)
        v.c[c] = ChangeDepth<D::kBits, S::kBits>(v.c[c]);
    // Narrowing keeps the high byte, so a 16-bit alpha below 256 becomes 0 for an 8-bit
    // destination, and OverRow then skips the pixel as fully transparent.
    v.a = ChangeDepth<D::kBits, S::kBits>(v.a);
    return v;
}

// Bits is the destination's depth: both factors have already been brought to it by LoadSourceFor,
// and mixing depths here would give a meaningless alpha.
template <int Bits>
inline uint32_t AlphaProduct(uint32_t x, uint32_t y)
{
    if constexpr (Bits == 8)
        return RoundedByteProduct(x, y);
    else
        return RoundedWordProduct(x, y);
}

// Over at the destination's depth; one division per pixel.
template <class D, class S>
void OverRow(const CRowPair* p)
{
    // The destination's count drives the loop, so the source half must hold at least as many
    // pixels.
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, s += S::kBytes, d += D::kBytes)
    {
        const SValues src = LoadSourceFor<D, S>(s);
        // This is more than a shortcut. With a = 0 over b = 0 the total would be 0 too, which is
        // the a = A case with full weight, and the hidden colour of the source would overwrite the
        // destination's.
        if (src.a == 0)
            continue;
        // Without a destination alpha, b is the full value, the total below comes out as full as
        // well, and the ratio is simply a over full. Both branches of the conditional are
        // compiled, so a layout without alpha still has to define kAlpha.
        const uint32_t b = D::kHasAlpha ? LoadChannel<D::kBits>(d, D::kAlpha) : D::kMax;
        // The product never exceeds b, so the total is at least src.a and therefore not 0 here.
        // Two 8-bit alphas of 128 give 128 + 128 - 64 = 192, and the weight becomes (128 * 65536 +
        // 96) / 192 = 43691, about two thirds source.
        const uint32_t total = b + src.a - AlphaProduct<D::kBits>(src.a, b);
        const uint32_t f = MixRatio(src.a, total);
        for (int c = 0; c < D::kColours; ++c)
            StoreChannel<D::kBits>(d, c, Lerp8(LoadChannel<D::kBits>(d, c), src.c[c], f));
        if constexpr (D::kHasAlpha)
            StoreChannel<D::kBits>(d, D::kAlpha, total);
    }
}

// Opaque rows: a source with alpha onto a destination without alpha, no
// division; the mix weight comes straight from the source alpha.
template <int Colours>
void OverOpaqueRow(const CRowPair* p)
{
    // The source alpha directly follows the colour channels, hence a source step one byte longer
    // than the destination step and the alpha at index Colours.
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, s += Colours + 1, d += Colours)
    {
        const uint32_t a = s[Colours];
        if (a == 0)
            continue;
        // Fully opaque pixels are copied, so they arrive byte for byte.
        if (a == 255)
        {
            for (int c = 0; c < Colours; ++c)
                d[c] = s[c];
            continue;
        }
        // The weight is a * 257 + 1, so 128 gives 32897, just over half of 65536. Alpha 0 would
        // still give weight 1 rather than 0, which is why it is handled before this point.
        const uint32_t w = AlphaWeight(a);
        for (int c = 0; c < Colours; ++c)
            d[c] = static_cast<uint8_t>(Lerp8(d[c], s[c], w));
    }
}

// ---- Premultiplied sub-modes ---------------------------------------------------

// How a half stores its 8-bit pixels.
enum EHalf : int
{
    keHalfBGR,    // no alpha: counts as 255
    keHalfBGRA,   // straight: premultiplied with M(c, a) on load
    keHalfBGRxA,  // premultiplied: used as stored
};

// The pixel step of a half in CompositeRow. BGRA and BGRxA differ only in the meaning of their
// colour bytes, so both take the four-byte layout.
template <int Half>
constexpr int kHalfBytes = Half == keHalfBGR ? LayoutBGR::kBytes : LayoutBGRA::kBytes;

template <int Half>
inline SValues LoadPremultiplied(const uint8_t* p)
{
    // The fourth byte is read only for halves with alpha: in a BGR row it belongs to the next
    // pixel, or lies past the end of the row.
    SValues v{{p[0], p[1], p[2]}, 255u};
    if constexpr (Half != keHalfBGR)
        v.a = p[3];
    if constexpr (Half == keHalfBGRA)
    {
        // Needs v.a set first. Colour 200 at alpha 128 becomes 100, so colour <= alpha holds from
        // here on.
        for (uint32_t& c : v.c)
            c = RoundedByteProduct(c, v.a);
    }
    return v;
}

// Guards the upper end only. The operand is unsigned, so a formula that went below 0 would wrap
// and come out as 255; the subtractions in the structs below must not go negative.
inline uint8_t Saturate(uint32_t v)
{
    return static_cast<uint8_t>(std::min(v, 255u));
}

// Expects x in 0..255; a larger value would wrap around.
constexpr uint32_t Inv(uint32_t x)
{
    return 255u - x;
}

// The product is at most the smaller alpha, so the result never falls below the larger one nor
// passes 255. Two alphas of 128 give 192, and if either is 255 the result is 255.
constexpr uint32_t UnionAlpha(uint32_t as, uint32_t ad)
{
    return ad + as - RoundedByteProduct(ad, as);
}

// One struct per sub-mode: Colour(s, d, as, ad) and Alpha(as, ad).
struct SMultiply
{
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t as, uint32_t ad)
    {
        // Each term can reach 255 on its own, so a colour stored above its alpha can push the sum
        // past a byte; CompositeRow saturates it. With both alphas 255 only M(s, d) is left.
        return RoundedByteProduct(s, Inv(ad)) + RoundedByteProduct(d, Inv(as)) + RoundedByteProduct(s, d);
    }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return UnionAlpha(as, ad); }
};

struct SScreen
{
    // The colour needs no alphas: where one side is transparent its premultiplied colour is 0 and
    // the other passes through. Colours 100 and 50 give 150 - 20 = 130.
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t, uint32_t) { return s + d - RoundedByteProduct(s, d); }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return UnionAlpha(as, ad); }
};

struct SDarken
{
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t as, uint32_t ad)
    {
        // Each candidate is one side laid over the other. With both alphas 255 the products vanish
        // and this is min(s, d).
        return std::min(s + RoundedByteProduct(d, Inv(as)), d + RoundedByteProduct(s, Inv(ad)));
    }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return UnionAlpha(as, ad); }
};

struct SLighten
{
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t as, uint32_t ad)
    {
        // For s = 100 at alpha 128 over an opaque d = 50, the candidates are 100 + 25 = 125 and 50
        // + 0 = 50; this takes 125 where SDarken takes 50.
        return std::max(s + RoundedByteProduct(d, Inv(as)), d + RoundedByteProduct(s, Inv(ad)));
    }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return UnionAlpha(as, ad); }
};

struct SAtop
{
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t as, uint32_t ad)
    {
        return RoundedByteProduct(s, ad) + RoundedByteProduct(d, Inv(as));
    }
    static uint32_t Alpha(uint32_t as, uint32_t ad)
    {
        // The weights as and ~as add up to 255, so the sum comes back to the destination's alpha,
        // up to rounding: as = 100 and ad = 200 give 78 + 122 = 200.
        return RoundedByteProduct(as, ad) + RoundedByteProduct(Inv(as), ad);
    }
};

struct SIn
{
    // The destination counts only through its alpha: its colour is dropped, and where ad is 0 the
    // pixel becomes 0 whatever the source holds.
    static uint32_t Colour(uint32_t s, uint32_t, uint32_t, uint32_t ad) { return RoundedByteProduct(s, ad); }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return RoundedByteProduct(as, ad); }
};

struct SOut
{
    // The reverse of SIn: an opaque destination pixel is cleared, and a transparent one receives
    // the source unchanged.
    static uint32_t Colour(uint32_t s, uint32_t, uint32_t, uint32_t ad) { return RoundedByteProduct(s, Inv(ad)); }
    static uint32_t Alpha(uint32_t as, uint32_t ad) { return RoundedByteProduct(as, Inv(ad)); }
};

struct SXor
{
    // Each side survives only where the other is not opaque, so two opaque pixels give 0 in colour
    // and alpha. Two alphas of 128 give 64 + 64 = 128.
    static uint32_t Colour(uint32_t s, uint32_t d, uint32_t as, uint32_t ad)
    {
        return RoundedByteProduct(s, Inv(ad)) + RoundedByteProduct(d, Inv(as));
    }
    static uint32_t Alpha(uint32_t as, uint32_t ad)
    {
        return RoundedByteProduct(as, Inv(ad)) + RoundedByteProduct(ad, Inv(as));
    }
};

// Both halves premultiplied per pixel, composited, saturated to bytes; a
// straight destination row is unpremultiplied afterwards.
template <class Op, int DstHalf, int SrcHalf>
void CompositeRow(const CRowPair* p)
{
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, s += kHalfBytes<SrcHalf>, d += kHalfBytes<DstHalf>)
    {
        // Both pixels are loaded completely before the first write, because d is input and output
        // at once and each channel needs the old destination alpha.
        const SValues sv = LoadPremultiplied<SrcHalf>(s);
        const SValues dv = LoadPremultiplied<DstHalf>(d);
        for (int c = 0; c < 3; ++c)
            d[c] = Saturate(Op::Colour(sv.c[c], dv.c[c], sv.a, dv.a));
        if constexpr (DstHalf != keHalfBGR)
            d[3] = Saturate(Op::Alpha(sv.a, dv.a));
    }
    // Works on the whole row, starting from p->dst.pixels since d has moved to the end. Pixels
    // under a transparent source make the round trip too, so colour at very low alpha can be lost:
    // 100 at alpha 1 premultiplies to 0.
    if constexpr (DstHalf == keHalfBGRA)
        UnpremultiplyRow_BGRA(p->dst.pixels, p->dst.count);
}
}  // namespace

// clang-format off
void RowBlendOver_BGR_BGRA(const CRowOp*, const CRowPair* p) { OverOpaqueRow<3>(p); }
void RowBlendOver_Grey_GreyA(const CRowOp*, const CRowPair* p) { OverOpaqueRow<1>(p); }
// Goes through OverRow although the destination has no alpha: the opaque row reads single bytes
// and cannot take a 16-bit source.
void RowBlendOver_BGR_BGRA16(const CRowOp*, const CRowPair* p) { OverRow<LayoutBGR, LayoutBGRA16>(p); }
void RowBlendOver_GreyA_GreyA(const CRowOp*, const CRowPair* p) { OverRow<LayoutGreyA, LayoutGreyA>(p); }
void RowBlendOver_GreyA16_GreyA(const CRowOp*, const CRowPair* p) { OverRow<LayoutGreyA16, LayoutGreyA>(p); }
// The one Over pair that turns colour into grey, and so the one that uses the grey step in
// LoadSourceFor.
void RowBlendOver_GreyA16_BGRA(const CRowOp*, const CRowPair* p) { OverRow<LayoutGreyA16, LayoutBGRA>(p); }
void RowBlendOver_BGRA_BGRA(const CRowOp*, const CRowPair* p) { OverRow<LayoutBGRA, LayoutBGRA>(p); }
void RowBlendOver_BGRA_BGRA16(const CRowOp*, const CRowPair* p) { OverRow<LayoutBGRA, LayoutBGRA16>(p); }
void RowBlendOver_BGRA16_BGRA(const CRowOp*, const CRowPair* p) { OverRow<LayoutBGRA16, LayoutBGRA>(p); }
void RowBlendOver_BGRA16_BGRA16(const CRowOp*, const CRowPair* p) { OverRow<LayoutBGRA16, LayoutBGRA16>(p); }
// clang-format on

void RowBlendMultiply_BGR_BGRA(const CRowOp*, const CRowPair* p)
{
    // With a BGR destination the factor ~ad is 0, leaving M(d, ~as) + M(s, d); no alpha is written
    // and no unpremultiply pass follows.
    CompositeRow<SMultiply, keHalfBGR, keHalfBGRA>(p);
}
void RowBlendMultiply_BGR_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SMultiply, keHalfBGR, keHalfBGRxA>(p);
}
void RowBlendMultiply_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SMultiply, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendMultiply_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    // Neither half is converted on load or afterwards, so stored colours have to be premultiplied
    // already.
    CompositeRow<SMultiply, keHalfBGRxA, keHalfBGRxA>(p);
}

void RowBlendScreen_BGR_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SScreen, keHalfBGR, keHalfBGRA>(p);
}
void RowBlendScreen_BGR_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SScreen, keHalfBGR, keHalfBGRxA>(p);
}
void RowBlendScreen_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SScreen, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendScreen_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SScreen, keHalfBGRxA, keHalfBGRxA>(p);
}

void RowBlendDarken_BGR_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SDarken, keHalfBGR, keHalfBGRA>(p);
}
void RowBlendDarken_BGR_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SDarken, keHalfBGR, keHalfBGRxA>(p);
}
void RowBlendDarken_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SDarken, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendDarken_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SDarken, keHalfBGRxA, keHalfBGRxA>(p);
}

void RowBlendLighten_BGR_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SLighten, keHalfBGR, keHalfBGRA>(p);
}
void RowBlendLighten_BGR_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SLighten, keHalfBGR, keHalfBGRxA>(p);
}
void RowBlendLighten_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SLighten, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendLighten_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SLighten, keHalfBGRxA, keHalfBGRxA>(p);
}

void RowBlendAtop_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SAtop, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendAtop_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SAtop, keHalfBGRxA, keHalfBGRxA>(p);
}
// clang-format off
void RowBlendIn_BGRA_BGRA(const CRowOp*, const CRowPair* p) { CompositeRow<SIn, keHalfBGRA, keHalfBGRA>(p); }
// clang-format on
void RowBlendIn_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SIn, keHalfBGRxA, keHalfBGRxA>(p);
}
void RowBlendOut_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SOut, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendOut_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SOut, keHalfBGRxA, keHalfBGRxA>(p);
}
void RowBlendXor_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SXor, keHalfBGRA, keHalfBGRA>(p);
}
void RowBlendXor_BGRxA_BGRxA(const CRowOp*, const CRowPair* p)
{
    CompositeRow<SXor, keHalfBGRxA, keHalfBGRxA>(p);
}

void RowBlendOpacityScale_BGRA(uint8_t* pixels, int count, uint8_t opacity)
{
    // The colour bytes stay as they are, since straight colour is independent of alpha. A count of
    // 0 or less does nothing.
    for (int i = 0; i < count; ++i)
        pixels[4 * i + 3] = static_cast<uint8_t>(RoundedByteProduct(pixels[4 * i + 3], opacity));
}

void RowBlendOpacityScale_BGRxA(uint8_t* pixels, int count, uint8_t opacity)
{
    // A negative count converted to size_t would become a huge length, so it is turned into 0
    // first. Multiplying as size_t also keeps the byte count out of int range limits.
    const size_t bytes = count > 0 ? static_cast<size_t>(count) * 4u : 0u;
    // Colour and alpha go through the same product, which never reverses their order, so colour <=
    // alpha still holds afterwards.
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<uint8_t>(RoundedByteProduct(pixels[i], opacity));
}
