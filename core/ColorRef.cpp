/*
 * Keeps a colour as 16-bit channels, a palette index or both, with one validity flag for each, and
 * converts between that state and pixels, packed words and greys. The RGB setters end in
 * SetRGBACore and the index setters in SetIndexAlpha; the getters go through GetRGBABytes,
 * GetIndexAlphaInts or GetGreyAlpha, which check the flags before they write any output. A palette
 * is passed per call and not kept, so the same object can resolve differently against another
 * palette. Similarity tests sit in a table indexed by mode, used directly by IsSimilar or through
 * the test chosen with SetSimilarityMode.
 */
#include "core/ColorRef.h"

#include <cstdlib>

#include "core/ColorModels.h"
#include "core/PaletteSearch.h"
#include "core/PixelMath.h"

namespace
{

bool HasPalette(int paletteSize, const uint32_t* palette)
{
    return palette != nullptr && paletteSize > 0;
}

// Entry bytes in memory: blue, green, red, reserved.
const uint8_t* EntryBytes(const uint32_t* palette, int index)
{
    // This byte order is the reverse of the packed colorRef words below, which hold red in their
    // lowest byte. The two must not be mixed.
    return reinterpret_cast<const uint8_t*>(palette + index);
}

// Needs a palette that passed HasPalette and channels of 0..255, since the casts drop higher bits.
// Callers use the result to address the palette without a further check.
int NearestIndex(int red, int green, int blue, int paletteSize, const uint32_t* palette)
{
    return FindNearestColor(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
                            EntryBytes(palette, 0), paletteSize, 4);
}

// clang-format off
int Red8(const CColorRef& c) { return c.GetRed16() >> 8; }
int Green8(const CColorRef& c) { return c.GetGreen16() >> 8; }
int Blue8(const CColorRef& c) { return c.GetBlue16() >> 8; }
int Alpha8(const CColorRef& c) { return c.GetAlpha16() >> 8; }
// clang-format on

// clang-format off
// Channel tolerance e on the 8-bit scale.
int ChannelTolerance(int tolerance) { return tolerance * 255 / 200; }
// clang-format on

void Hls(const CColorRef& c, int& hue, int& saturation)
{
    // Lightness is computed but dropped. Greys come back with hue 0 and saturation 0, so by hue
    // alone they equal red.
    uint8_t h;
    uint8_t s;
    uint8_t l;
    RgbToHls(static_cast<uint8_t>(Red8(c)), static_cast<uint8_t>(Green8(c)), static_cast<uint8_t>(Blue8(c)), h, s, l);
    hue = h;
    saturation = s;
}

// clang-format off
// The per-mode tests: (this colour, tolerance 0..200, other colour).
bool SimilarAlways(const CColorRef&, int, const CColorRef&) { return true; }
// clang-format on

bool SimilarChannels(const CColorRef& a, int tolerance, const CColorRef& b)
{
    // The tolerance runs to 200 for the full byte range: 20 gives 5100 / 200 = 25 steps per
    // channel, and the channel furthest apart decides.
    const int e = ChannelTolerance(tolerance);
    return std::abs(Blue8(a) - Blue8(b)) <= e && std::abs(Green8(a) - Green8(b)) <= e &&
           std::abs(Red8(a) - Red8(b)) <= e;
}

// The hue difference is folded by 240 (not the 256 of a hue turn) when it
// lies outside -120..120.
bool SimilarHueSaturation(const CColorRef& a, int tolerance, const CColorRef& b)
{
    int hueA, satA, hueB, satB;
    Hls(a, hueA, satA);
    Hls(b, hueB, satB);
    int dh = hueB - hueA;
    if (dh > 120)
        dh -= 240;
    else if (dh < -120)
        dh += 240;
    // A tolerance of 50 allows a hue difference of 30 and a saturation difference of 63.
    return std::abs(dh) <= tolerance * 120 / 200 && std::abs(satA - satB) <= ChannelTolerance(tolerance);
}

bool SimilarLuminance(const CColorRef& a, int tolerance, const CColorRef& b)
{
    // The weights add up to 100, so the sums run to 25500 and the limit scales with them:
    // tolerance 200 gives 25500, tolerance 20 gives 2550, or 25.5 grey levels.
    const int la = 30 * Red8(a) + 59 * Green8(a) + 11 * Blue8(a);
    const int lb = 30 * Red8(b) + 59 * Green8(b) + 11 * Blue8(b);
    return std::abs(la - lb) <= tolerance * 255 / 2;
}

// clang-format off
bool SimilarOpaque(const CColorRef& a, int, const CColorRef&) { return Alpha8(a) > 0; }
// clang-format on

bool SimilarAlpha(const CColorRef& a, int tolerance, const CColorRef& b)
{
    return std::abs(Alpha8(a) - Alpha8(b)) <= ChannelTolerance(tolerance);
}

// Hue difference without wrapping: hues either side of red are far apart.
bool SimilarHue(const CColorRef& a, int tolerance, const CColorRef& b)
{
    int hueA, satA, hueB, satB;
    Hls(a, hueA, satA);
    Hls(b, hueB, satB);
    const int dh = hueB - hueA;
    const int e = ChannelTolerance(tolerance);
    return dh >= -e && dh <= e;
}

// The position is the mode number that callers pass, and the similarity methods also test for 0, 4
// and 5 by value, so entries may be appended but not reordered. Mode 4 looks only at this colour's
// alpha and ignores the tolerance.
constexpr CColorRef::SimilarityFn kSimilarityTests[] = {
    SimilarAlways,         // 0
    SimilarChannels,       // 1
    SimilarHueSaturation,  // 2
    SimilarLuminance,      // 3
    SimilarOpaque,         // 4
    SimilarAlpha,          // 5
    SimilarHue,            // 6
};
constexpr int kModeCount = static_cast<int>(sizeof(kSimilarityTests) / sizeof(kSimilarityTests[0]));

}  // namespace

CColorRef::CColorRef(int red, int green, int blue, int alpha, int paletteSize, const uint32_t* palette)
    : m_similar(kSimilarityTests[1])
{
    SetRGBACore(red, green, blue, alpha, paletteSize, palette);
}

// The top byte of colorRef is ignored and the colour is opaque; SetColorRefA is the form that
// reads alpha from it.
CColorRef::CColorRef(uint32_t colorRef, int paletteSize, const uint32_t* palette) : m_similar(kSimilarityTests[1])
{
    SetRGBACore(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF, 255, paletteSize, palette);
}

// With a palette the colour snaps to its nearest entry: the stored channels are the entry's, not
// the ones asked for, and the index is valid too. Without one the old index value stays in place
// but is marked invalid. Alpha is stored as given in both cases.
void CColorRef::SetRGBACore(int red, int green, int blue, int alpha, int paletteSize, const uint32_t* palette)
{
    red &= 0xFF;
    green &= 0xFF;
    blue &= 0xFF;
    m_indexValid = HasPalette(paletteSize, palette);
    if (m_indexValid)
    {
        m_index = NearestIndex(red, green, blue, paletteSize, palette);
        const uint8_t* e = EntryBytes(palette, m_index);
        blue = e[0];
        green = e[1];
        red = e[2];
    }
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535, 128 becomes 32896,
    // and a shift right by 8 returns the original byte exactly.
    m_red = red * 257;
    m_green = green * 257;
    m_blue = blue * 257;
    m_alpha = (alpha & 0xFF) * 257;
    m_colorValid = true;
}

void CColorRef::SetRGBA(int red, int green, int blue, int alpha, int paletteSize, const uint32_t* palette)
{
    SetRGBACore(red, green, blue, alpha, paletteSize, palette);
}

void CColorRef::SetPixelBGR(const uint8_t* pixel, int paletteSize, const uint32_t* palette)
{
    SetRGBA(pixel[2], pixel[1], pixel[0], 255, paletteSize, palette);
}

void CColorRef::SetColorRef(uint32_t colorRef, int paletteSize, const uint32_t* palette)
{
    SetRGBA(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF, 255, paletteSize, palette);
}

void CColorRef::SetRGB(int red, int green, int blue, int paletteSize, const uint32_t* palette)
{
    SetRGBA(red, green, blue, 255, paletteSize, palette);
}

void CColorRef::SetPixelBGRA(const uint8_t* pixel, int paletteSize, const uint32_t* palette)
{
    SetRGBA(pixel[2], pixel[1], pixel[0], pixel[3], paletteSize, palette);
}

void CColorRef::SetColorRefA(uint32_t color, int paletteSize, const uint32_t* palette)
{
    SetRGBA(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, color >> 24, paletteSize, palette);
}

void CColorRef::SetIndex(int index, int paletteSize, const uint32_t* palette)
{
    SetIndexAlpha(index, 255, paletteSize, palette);
}

// The index is stored even when it lies outside the palette or no palette is given. In that case
// the channels keep their old values but are marked invalid, and a getter can still resolve the
// index against a palette passed later.
void CColorRef::SetIndexAlpha(int index, int alpha, int paletteSize, const uint32_t* palette)
{
    m_index = index;
    m_indexValid = true;
    m_colorValid = HasPalette(paletteSize, palette) && index >= 0 && index < paletteSize;
    if (m_colorValid)
    {
        const uint8_t* e = EntryBytes(palette, index);
        m_blue = e[0] * 257;
        m_green = e[1] * 257;
        m_red = e[2] * 257;
    }
    m_alpha = (alpha & 0xFF) * 257;
}

// clang-format off
void CColorRef::SetPixelGrey(const uint8_t* pixel) { SetRGBA(pixel[0], pixel[0], pixel[0], 255, 0, nullptr); }
// Passing no palette also invalidates a stored index. Only the low byte of grey counts, so 256
// gives black.
void CColorRef::SetGrey(int grey) { SetRGBA(grey, grey, grey, 255, 0, nullptr); }
void CColorRef::SetPixelGreyA(const uint8_t* pixel) { SetRGBA(pixel[0], pixel[0], pixel[0], pixel[1], 0, nullptr); }
void CColorRef::SetGreyAlpha(int grey, int alpha) { SetRGBA(grey, grey, grey, alpha, 0, nullptr); }
// Leaves the channels, the index and both flags as they are.
void CColorRef::SetAlpha(int alpha) { m_alpha = (alpha & 0xFF) * 257; }
// clang-format on

void CColorRef::Assign(const CColorRef& other)
{
    // The stored similarity test is not taken over: this object keeps the mode it had.
    m_colorValid = other.m_colorValid;
    m_indexValid = other.m_indexValid;
    m_red = other.m_red;
    m_green = other.m_green;
    m_blue = other.m_blue;
    m_alpha = other.m_alpha;
    m_index = other.m_index;
}

// Returns -1 when the colour cannot be resolved, which no real channel value of 0..255 can be
// confused with. The other three bytes are fetched because GetRGBABytes writes through all four
// pointers.
int CColorRef::GetRed(int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    return GetRGBABytes(&r, &g, &b, &a, paletteSize, palette).GetCode() == 0 ? r : -1;
}

int CColorRef::GetGreen(int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    return GetRGBABytes(&r, &g, &b, &a, paletteSize, palette).GetCode() == 0 ? g : -1;
}

int CColorRef::GetBlue(int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    return GetRGBABytes(&r, &g, &b, &a, paletteSize, palette).GetCode() == 0 ? b : -1;
}

int CColorRef::GetAlpha(int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    return GetRGBABytes(&r, &g, &b, &a, paletteSize, palette).GetCode() == 0 ? a : -1;
}

// Resolves the state to bytes. Given a palette, a valid colour takes precedence over the index and
// is searched anew, so the result is an entry of that palette; an index alone must lie inside it.
// Without a palette only a valid colour will do. On failure it returns before writing, so the
// outputs keep their values.
CJResult CColorRef::GetRGBABytes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha, int paletteSize,
                                 const uint32_t* palette) const
{
    int r, g, b;
    if (HasPalette(paletteSize, palette))
    {
        int index;
        if (m_colorValid)
            index = NearestIndex(m_red >> 8, m_green >> 8, m_blue >> 8, paletteSize, palette);
        else if (m_indexValid && m_index >= 0 && m_index < paletteSize)
            index = m_index;
        else
            return CJResult(keErrInvalidArgument);
        const uint8_t* e = EntryBytes(palette, index);
        b = e[0];
        g = e[1];
        r = e[2];
    }
    else
    {
        if (!m_colorValid)
            return CJResult(keErrInvalidArgument);
        r = m_red >> 8;
        g = m_green >> 8;
        b = m_blue >> 8;
    }
    *red = static_cast<uint8_t>(r);
    *green = static_cast<uint8_t>(g);
    *blue = static_cast<uint8_t>(b);
    *alpha = static_cast<uint8_t>(m_alpha >> 8);
    return CJResult();
}

CJResult CColorRef::GetPixelBGR(uint8_t* pixel, int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    CJResult result = GetRGBABytes(&r, &g, &b, &a, paletteSize, palette);
    if (result.IsEmpty())
    {
        pixel[0] = b;
        pixel[1] = g;
        pixel[2] = r;
    }
    return result;
}

// The widening to uint32_t comes before the shifts so that they work on unsigned values. The top
// byte is 0, as alpha is not part of this form.
CJResult CColorRef::GetColorRef(uint32_t* colorRef, int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    CJResult result = GetRGBABytes(&r, &g, &b, &a, paletteSize, palette);
    if (result.IsEmpty())
        *colorRef = uint32_t{b} << 16 | uint32_t{g} << 8 | r;
    return result;
}

CJResult CColorRef::GetRGBBytes(uint8_t* red, uint8_t* green, uint8_t* blue, int paletteSize,
                                const uint32_t* palette) const
{
    uint8_t a;
    return GetRGBABytes(red, green, blue, &a, paletteSize, palette);
}

CJResult CColorRef::GetRGB(int* red, int* green, int* blue, int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    CJResult result = GetRGBABytes(&r, &g, &b, &a, paletteSize, palette);
    if (result.IsEmpty())
    {
        *red = r;
        *green = g;
        *blue = b;
    }
    return result;
}

// Packs in the layout SetColorRefA reads. Alpha has to be unsigned before the shift by 24, because
// from 128 on it reaches the top bit.
CJResult CColorRef::GetColorRefA(uint32_t* color, int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    CJResult result = GetRGBABytes(&r, &g, &b, &a, paletteSize, palette);
    if (result.IsEmpty())
        *color = uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{g} << 8 | r;
    return result;
}

// Writes straight into the pixel, whose memory order is blue, green, red, alpha; the failure path
// of GetRGBABytes leaves it untouched.
CJResult CColorRef::GetPixelBGRA(uint8_t* pixel, int paletteSize, const uint32_t* palette) const
{
    return GetRGBABytes(pixel + 2, pixel + 1, pixel, pixel + 3, paletteSize, palette);
}

CJResult CColorRef::GetRGBA(int* red, int* green, int* blue, int* alpha, int paletteSize, const uint32_t* palette) const
{
    uint8_t r, g, b, a;
    CJResult result = GetRGBABytes(&r, &g, &b, &a, paletteSize, palette);
    if (result.IsEmpty())
    {
        *red = r;
        *green = g;
        *blue = b;
        *alpha = a;
    }
    return result;
}

// Without a palette, or without a valid colour, the stored index is returned as it is, with no
// range check. With both, the index is derived from the colour.
CJResult CColorRef::GetIndexAlphaInts(int* index, int* alpha, int paletteSize, const uint32_t* palette) const
{
    int found;
    if (!HasPalette(paletteSize, palette) || !m_colorValid)
    {
        if (!m_indexValid)
            return CJResult(keErrInvalidArgument);
        found = m_index;
    }
    else
    {
        const int r = m_red >> 8;
        const int g = m_green >> 8;
        const int b = m_blue >> 8;
        found = -1;
        // The stored index is kept while its entry still has exactly this colour. In a palette
        // with equal entries at 3 and 7, an object set to 7 stays at 7, whichever of the two a
        // search would find.
        if (m_indexValid && m_index >= 0 && m_index < paletteSize)
        {
            const uint8_t* e = EntryBytes(palette, m_index);
            if (e[0] == b && e[1] == g && e[2] == r)
                found = m_index;
        }
        if (found < 0)
            found = NearestIndex(r, g, b, paletteSize, palette);
    }
    *index = found;
    *alpha = m_alpha >> 8;
    return CJResult();
}

// Keeps only the low byte of the index: a stored 300 comes out as 44.
CJResult CColorRef::GetIndex(uint8_t* index, int paletteSize, const uint32_t* palette) const
{
    int i, a;
    CJResult result = GetIndexAlphaInts(&i, &a, paletteSize, palette);
    if (result.IsEmpty())
        *index = static_cast<uint8_t>(i);
    return result;
}

CJResult CColorRef::GetIndexAlpha(uint8_t* index, uint8_t* alpha, int paletteSize, const uint32_t* palette) const
{
    int i, a;
    CJResult result = GetIndexAlphaInts(&i, &a, paletteSize, palette);
    if (result.IsEmpty())
    {
        *index = static_cast<uint8_t>(i);
        *alpha = static_cast<uint8_t>(a);
    }
    return result;
}

CJResult CColorRef::GetPixelIndexA(uint8_t* pixel, int paletteSize, const uint32_t* palette) const
{
    return GetIndexAlpha(pixel, pixel + 1, paletteSize, palette);
}

// Takes no palette, so an object that holds only an index fails here even if a palette could
// resolve it.
CJResult CColorRef::GetGreyAlpha(uint8_t* grey, uint8_t* alpha) const
{
    if (!m_colorValid)
        return CJResult(keErrInvalidArgument);
    *grey = static_cast<uint8_t>(GreyFromRGB(m_red >> 8, m_green >> 8, m_blue >> 8));
    *alpha = static_cast<uint8_t>(m_alpha >> 8);
    return CJResult();
}

CJResult CColorRef::GetPixelGrey(uint8_t* pixel) const
{
    uint8_t a;
    return GetGreyAlpha(pixel, &a);
}

CJResult CColorRef::GetGrey(int* grey) const
{
    uint8_t g, a;
    CJResult result = GetGreyAlpha(&g, &a);
    if (result.IsEmpty())
        *grey = g;
    return result;
}

CJResult CColorRef::GetPixelGreyA(uint8_t* pixel) const
{
    return GetGreyAlpha(pixel, pixel + 1);
}

CJResult CColorRef::GetGreyAlphaInts(int* grey, int* alpha) const
{
    uint8_t g, a;
    CJResult result = GetGreyAlpha(&g, &a);
    if (result.IsEmpty())
    {
        *grey = g;
        *alpha = a;
    }
    return result;
}

// Works on the full 16-bit channels and has no way to report failure, so the caller must know that
// a colour is set.
uint16_t CColorRef::GetGrey16() const
{
    return static_cast<uint16_t>(GreyFromRGB(m_red, m_green, m_blue));
}

bool CColorRef::IsSimilar(int mode, int tolerance, const CColorRef& other) const
{
    // From 200 on the tolerance spans the whole range, so the answer is true even before the
    // validity check. Mode 4 is left out because its result does not depend on the tolerance.
    if (mode == 0 || (tolerance > 199 && mode != 4))
        return true;
    if (!m_colorValid || !other.m_colorValid)
        return false;
    const bool clear = Alpha8(*this) == 0;
    const bool otherClear = Alpha8(other) == 0;
    // Two fully transparent colours match whatever their channels hold. If just one is
    // transparent, only mode 5 goes on, since comparing alpha is its purpose.
    if (clear && otherClear)
        return true;
    if (clear != otherClear && mode != 5)
        return false;
    // Keeps the table access in range; an unknown mode matches nothing that the earlier shortcuts
    // have not already accepted.
    if (mode < 1 || mode >= kModeCount)
        return false;
    return kSimilarityTests[mode](*this, tolerance, other);
}

// A mode outside the table leaves the current test in place. The constructors start with mode 1.
void CColorRef::SetSimilarityMode(int mode)
{
    if (mode >= 0 && mode < kModeCount)
        m_similar = kSimilarityTests[mode];
}

// Here mode steers only the shortcuts, while the comparison itself is the stored test. To get the
// answer of one mode, pass the number last given to SetSimilarityMode. Unlike IsSimilar it does
// not look at the validity flags, so both colours must be set beforehand.
bool CColorRef::IsSimilarStored(int mode, int tolerance, const CColorRef& other) const
{
    if (mode == 0 || (tolerance >= 200 && mode != 4))
        return true;
    const bool clear = Alpha8(*this) == 0;
    const bool otherClear = Alpha8(other) == 0;
    if (clear && otherClear)
        return true;
    if (mode == 5 || (!clear && !otherClear))
        return m_similar(*this, tolerance, other);
    return false;
}
