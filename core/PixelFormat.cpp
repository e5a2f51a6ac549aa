/*
 * Answers layout questions about a pixel format code by table lookup, and encodes one colour word
 * as a pixel. A CPixelFormat query passes its code to Traits, which returns a reference to the
 * matching row of kFormats or to the fallback kUnknown, and the query then reads one column.
 * StoreColor works with two rows: the format's own row gives the channel depth, while the row of
 * its 8-bit relative decides which channels are written and whether the colour is premultiplied.
 * The tables are constant, so the queries need no particular order.
 */
#include "core/PixelFormat.h"

#include <cstring>

namespace
{

// Reported channel ids in memory order.
constexpr int kIdsColor[] = {keChannelBlue, keChannelGreen, keChannelRed};
constexpr int kIdsColorA[] = {keChannelBlue, keChannelGreen, keChannelRed, keChannelAlpha};
constexpr int kIdsGrey[] = {keChannelGrey};
constexpr int kIdsGreyA[] = {keChannelGrey, keChannelAlpha};

// What a stored pixel holds, in memory order (indexed pixels hold the index).
constexpr int kStoreIndex[] = {keChannelIndex};
constexpr int kStoreIndexA[] = {keChannelIndex, keChannelAlpha};

// ChannelIndex answers per channel id 0..5.
using ChannelPositions = int8_t[6];
// A 0 means either the first channel or a channel the format does not have. Alpha of BGR gives 0,
// the same answer as its blue, so ask HasAlpha before relying on the alpha position.
constexpr ChannelPositions kPosNone = {0, 0, 0, 0, 0, 0};
constexpr ChannelPositions kPosAlphaAt1 = {0, 0, 0, 1, 0, 0};
constexpr ChannelPositions kPosBGR = {0, 1, 2, 0, 0, 0};
constexpr ChannelPositions kPosBGRA = {0, 1, 2, 3, 0, 0};

struct SFormatTraits
{
    // Read only by the compile-time order check; lookups go by row position.
    int code;
    const char* name;
    int bitsPerPixel;
    int bitsPerChannel;
    // Can differ from storedCount: Index8 reports the 3 colour channels of its palette entries but
    // stores 1 byte. For indexed rows bitsPerPixel is therefore not channelCount times
    // bitsPerChannel.
    int channelCount;
    const int* channelIds;
    // StoreColor takes this count and its ids from the row named by to8Bit, so the Grey row
    // decides what a Grey_u16 pixel receives.
    int storedCount;
    const int* storedIds;  // what StoreColor writes, in memory order
    bool alpha;
    bool premultiplied;
    bool indexed;
    bool grey;
    // May change more than the alpha: Index1 and Index4 lead to Index8A, which takes 16 bits per
    // pixel.
    int withAlpha;
    int premultipliedForm;
    // Keeps the premultiplied state: BGRxA_f32 leads to BGRxA, not BGRA. StoreColor depends on
    // this to know when to premultiply.
    int to8Bit;
    // A reference, so every row must bind it to an array of static lifetime.
    const ChannelPositions& positions;
};

// One row per code, -1..19, indexed by code + 1.
constexpr SFormatTraits kFormats[] = {
    // clang-format off
    // code              name                  bpp  bpc ch  ids        n  stored        alpha  premul indexed grey  +alpha             premultiplied      8-bit            positions
    {keFormatCustom,     "keFormatCustom",      0,   0,  0, nullptr,    0, nullptr,      false, false, false, false, keFormatCustom,    keFormatCustom,    keFormatNone,    kPosNone},
    {keFormatNone,       "keFormatNone",        0,   0,  0, nullptr,    0, nullptr,      false, false, false, false, keFormatNone,      keFormatNone,      keFormatNone,    kPosNone},
    {keFormatIndex1,     "keFormatIndex1",      1,   1,  3, kIdsColor,  1, kStoreIndex,  false, false, true,  false, keFormatIndex8A,   keFormatIndex1,    keFormatIndex8,  kPosNone},
    {keFormatIndex4,     "keFormatIndex4",      4,   4,  3, kIdsColor,  1, kStoreIndex,  false, false, true,  false, keFormatIndex8A,   keFormatIndex4,    keFormatIndex8,  kPosNone},
    {keFormatIndex8,     "keFormatIndex8",      8,   8,  3, kIdsColor,  1, kStoreIndex,  false, false, true,  false, keFormatIndex8A,   keFormatIndex8,    keFormatIndex8,  kPosNone},
    {keFormatIndex8A,    "keFormatIndex8A",     16,  8,  4, kIdsColorA, 2, kStoreIndexA, true,  false, true,  false, keFormatIndex8A,   keFormatIndex8A,   keFormatIndex8A, kPosAlphaAt1},
    {keFormatGrey,       "keFormatGrey",        8,   8,  1, kIdsGrey,   1, kIdsGrey,     false, false, false, true,  keFormatGreyA,     keFormatGrey,      keFormatGrey,    kPosNone},
    {keFormatGreyA,      "keFormatGreyA",       16,  8,  2, kIdsGreyA,  2, kIdsGreyA,    true,  false, false, true,  keFormatGreyA,     keFormatGreyA,     keFormatGreyA,   kPosAlphaAt1},
    {keFormatBGR,        "keFormatBGR",         24,  8,  3, kIdsColor,  3, kIdsColor,    false, false, false, false, keFormatBGRA,      keFormatBGR,       keFormatBGR,     kPosBGR},
    {keFormatBGRA,       "keFormatBGRA",        32,  8,  4, kIdsColorA, 4, kIdsColorA,   true,  false, false, false, keFormatBGRA,      keFormatBGRxA,     keFormatBGRA,    kPosBGRA},
    {keFormatBGRxA,      "keFormatBGRxA",       32,  8,  4, kIdsColorA, 4, kIdsColorA,   true,  true,  false, false, keFormatBGRxA,     keFormatBGRxA,     keFormatBGRxA,   kPosBGRA},
    {keFormatGrey_u16,   "keFormatGrey_u16",    16,  16, 1, kIdsGrey,   1, kIdsGrey,     false, false, false, true,  keFormatGreyA_u16, keFormatGrey_u16,  keFormatGrey,    kPosNone},
    {keFormatGreyA_u16,  "keFormatGreyA_u16",   32,  16, 2, kIdsGreyA,  2, kIdsGreyA,    true,  false, false, true,  keFormatGreyA_u16, keFormatGreyA_u16, keFormatGreyA,   kPosAlphaAt1},
    {keFormatBGR_u16,    "keFormatBGR_u16",     48,  16, 3, kIdsColor,  3, kIdsColor,    false, false, false, false, keFormatBGRA_u16,  keFormatBGR_u16,   keFormatBGR,     kPosBGR},
    {keFormatBGRA_u16,   "keFormatBGRA_u16",    64,  16, 4, kIdsColorA, 4, kIdsColorA,   true,  false, false, false, keFormatBGRA_u16,  keFormatBGRxA_u16, keFormatBGRA,    kPosBGRA},
    {keFormatBGRxA_u16,  "keFormatBGRxA_u16",   64,  16, 4, kIdsColorA, 4, kIdsColorA,   true,  true,  false, false, keFormatBGRxA_u16, keFormatBGRxA_u16, keFormatBGRxA,   kPosBGRA},
    {keFormatGrey_f32,   "keFormatGrey_f32",    32,  32, 1, kIdsGrey,   1, kIdsGrey,     false, false, false, true,  keFormatGreyA_f32, keFormatGrey_f32,  keFormatGrey,    kPosNone},
    {keFormatGreyA_f32,  "keFormatGreyA_f32",   64,  32, 2, kIdsGreyA,  2, kIdsGreyA,    true,  false, false, true,  keFormatGreyA_f32, keFormatGreyA_f32, keFormatGreyA,   kPosAlphaAt1},
    {keFormatBGR_f32,    "keFormatBGR_f32",     96,  32, 3, kIdsColor,  3, kIdsColor,    false, false, false, false, keFormatBGRA_f32,  keFormatBGR_f32,   keFormatBGR,     kPosBGR},
    {keFormatBGRA_f32,   "keFormatBGRA_f32",    128, 32, 4, kIdsColorA, 4, kIdsColorA,   true,  false, false, false, keFormatBGRA_f32,  keFormatBGRxA_f32, keFormatBGRA,    kPosBGRA},
    {keFormatBGRxA_f32,  "keFormatBGRxA_f32",   128, 32, 4, kIdsColorA, 4, kIdsColorA,   true,  true,  false, false, keFormatBGRxA_f32, keFormatBGRxA_f32, keFormatBGRxA,   kPosBGRA},
    // clang-format on
};

constexpr int kFirstCode = keFormatCustom;
constexpr int kFormatCount = static_cast<int>(sizeof(kFormats) / sizeof(kFormats[0]));

// Traits finds a row by position alone, so two swapped rows would silently answer for each other's
// format. Evaluated at compile time, this turns such a slip into a build error.
constexpr bool RowsMatchCodes()
{
    for (int i = 0; i < kFormatCount; ++i)
        if (kFormats[i].code != i + kFirstCode)
            return false;
    return true;
}
static_assert(RowsMatchCodes(), "one trait row per code, in code order");
// The order check alone would still pass if rows were dropped from the end. This one fixes the
// length: 19 - (-1) + 1 = 21 rows. A code added after keFormatBGRxA_f32 has to be named here as
// the new last one.
static_assert(kFormatCount == keFormatBGRxA_f32 - keFormatCustom + 1, "every code has a row");

// Any code without a row: no bits, no channels, no alpha.
constexpr SFormatTraits kUnknown = {0,     "<unknown", 0,     0, 0, nullptr,      0,       nullptr, false,
                                    false, false,      false, 0, 0, keFormatNone, kPosNone};

// Must return a reference, not a copy: WithAlpha and Premultiplied recognise an unknown code by
// comparing the address with that of kUnknown.
const SFormatTraits& Traits(int code)
{
    // Compared before subtracting: any int may come in.
    if (code < kFirstCode || code >= kFirstCode + kFormatCount)
        return kUnknown;
    // Code -1 reads row 0, code 8 row 9 and code 19 row 20.
    return kFormats[code - kFirstCode];
}

// Channel byte of a colour word 0xAABBGGRR for a stored channel id.
uint32_t ChannelByte(uint32_t color, int id)
{
    const uint32_t r = color & 0xFFu;
    const uint32_t g = (color >> 8) & 0xFFu;
    const uint32_t b = (color >> 16) & 0xFFu;
    switch (id)
    {
    case keChannelBlue: return b;
    case keChannelGreen: return g;
    case keChannelRed: return r;
    case keChannelAlpha: return color >> 24;
    // The grey weights add up to 256, so white stays 255 and the result fits a byte.
    case keChannelGrey: return GreyFromRGB(r, g, b);
    // Of the ids in the stored lists only keChannelIndex arrives here.
    default: return r;  // palette index
    }
}

}  // namespace

// clang-format off
int CPixelFormat::BitsPerPixel() const { return Traits(m_code).bitsPerPixel; }
int CPixelFormat::BitsPerChannel() const { return Traits(m_code).bitsPerChannel; }
int CPixelFormat::ChannelCount() const { return Traits(m_code).channelCount; }
bool CPixelFormat::HasAlpha() const { return Traits(m_code).alpha; }
// True for Index8 and Index8A as well, but not for the packed Index1 and Index4.
bool CPixelFormat::Is8BitPerChannel() const { return Traits(m_code).bitsPerChannel == 8; }
bool CPixelFormat::Is16BitPerChannel() const { return Traits(m_code).bitsPerChannel == 16; }
bool CPixelFormat::IsIndexed() const { return Traits(m_code).indexed; }
bool CPixelFormat::IsGrey() const { return Traits(m_code).grey; }
const char* CPixelFormat::GetName() const { return Traits(m_code).name; }
// clang-format on

void CPixelFormat::GetChannelLayout(int& count, const int*& ids) const
{
    const SFormatTraits& t = Traits(m_code);
    count = t.channelCount;
    ids = t.channelIds;
}

// Codes without a row (and the formats whose related form is themselves) stay unchanged.
CPixelFormat CPixelFormat::WithAlpha() const
{
    const SFormatTraits& t = Traits(m_code);
    // The related codes in kUnknown are 0, so without the address test a code such as 42 would
    // turn into keFormatNone.
    return &t == &kUnknown ? *this : CPixelFormat(t.withAlpha);
}

// Changes only the code; no pixel data is converted.
CPixelFormat CPixelFormat::Premultiplied() const
{
    const SFormatTraits& t = Traits(m_code);
    return &t == &kUnknown ? *this : CPixelFormat(t.premultipliedForm);
}

// clang-format off
CPixelFormat CPixelFormat::To8Bit() const { return Traits(m_code).to8Bit; }
// clang-format on

int CPixelFormat::ChannelIndex(int channelId) const
{
    // The position arrays have six entries, so other ids must stop here. kChannelSelectorIndex (7)
    // is not a channel id and also gives 0; MapChannelSelector translates it first.
    if (channelId < 0 || channelId > keChannelIndex)
        return 0;
    return Traits(m_code).positions[channelId];
}

// Example: BGRxA_u16 with 0x800000FF has red 255 and alpha 128. Premultiplying makes red 128, and
// widening by 257 stores the words 0, 0, 32896, 32896. The caller provides room for the whole
// pixel, here 8 bytes.
void CPixelFormat::StoreColor(void* pixel, uint32_t color) const
{
    const SFormatTraits& t = Traits(m_code);
    const int bits = t.bitsPerChannel;
    // Formats without channels have 0 bits and leave here too.
    if (bits != 8 && bits != 16 && bits != 32)
        return;  // packed indexed pixels, no format
    // An 8-bit format is its own relative, so base and t are then the same row.
    const SFormatTraits& base = Traits(t.to8Bit);
    // Happens at 8 bits, before widening, so wide formats carry the byte rounding: colour 100 with
    // alpha 128 becomes 50 and is stored as 12850 in 16 bits, where a 16-bit product would give
    // about 12900.
    if (base.premultiplied)
        color = PremultiplyColor(color);

    uint8_t* out = static_cast<uint8_t*>(pixel);
    for (int i = 0; i < base.storedCount; ++i)
    {
        const uint32_t v = ChannelByte(color, base.storedIds[i]);
        if (bits == 8)
        {
            out[i] = static_cast<uint8_t>(v);
        }
        else if (bits == 16)
        {
            const uint16_t w = Widen8To16(v);
            // Copied bytewise because the pixel pointer need not be aligned for 16-bit or float
            // access.
            std::memcpy(out + 2 * i, &w, sizeof w);
        }
        else
        {
            // The factor is 1/255, multiplied in double and then rounded to float, so 255 gives
            // exactly 1.0.
            const float f = static_cast<float>(v * 0.00392156862745098);
            std::memcpy(out + 4 * i, &f, sizeof f);
        }
    }
}
