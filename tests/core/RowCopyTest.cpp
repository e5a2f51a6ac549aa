/*
 * Checks the format conversion rows and the column gather rows against slow models that handle one
 * pixel at a time. The letters in kRules say which conversion each format pair uses; Reference
 * applies that letter to unpacked values, and WritePixel packs the result into an expected row.
 * RunOne builds random rows and palettes, lets the model fill a copy of the destination, then runs
 * the real row and compares every byte, including the guard bytes. The regression tests pin single
 * values worked out by hand, and the pixel tests hold the in-place and single-pixel helpers to the
 * same results as the table rows.
 */
#include "core/RowCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/PaletteSearch.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "support/RandomBytes.h"

namespace
{
// The conversion rule of each pair, destination down, source across
// (formats 1..14); '.' = no row.
const char* const kRules[14] = {
    "C.....QQ...QQ.",  // Index1
    ".C....QQ...QQ.",  // Index4
    "..CD..QQ...QQ.",  // Index8
    "..AC...Q....Q.",  // Index8A
    "....CDWW.N.WW.",  // Grey
    "....AC.W..N.W.",  // GreyA
    "XXX.R.CD.R.NN.",  // BGR
    "XXXXRRACURRNNU",  // BGRA
    ".......MC...M.",  // BGRxA
    "....E.WW.CDWW.",  // Grey_u16
    ".....E.W.AC.W.",  // GreyA_u16
    "XXX.R.EE.R.CD.",  // BGR_u16
    "XXXXRREEURRACU",  // BGRA_u16
    ".......M....MC",  // BGRxA_u16
};

// Valid for codes 1 to 14 only. C copies, D drops the last value, A appends full alpha, W weighs
// colour into grey, R spreads grey over three colours, N and E change depth, X looks up a palette,
// Q searches one, M premultiplies and U unpremultiplies.
char RuleOf(int d, int s)
{
    return kRules[d - 1][s - 1];
}

// ---- A slow, plain model of pixels ----------------------------------------------

struct SFormat
{
    int bpp;     // bits per pixel
    int depth;   // bits per stored channel value (8 for indexed)
    int values;  // stored values per pixel
    bool indexed, grey, alpha;
};

SFormat Describe(int code)
{
    const CPixelFormat f(code);
    SFormat s{};
    s.bpp = f.BitsPerPixel();
    s.indexed = f.IsIndexed();
    s.grey = f.IsGrey();
    s.alpha = f.HasAlpha();
    // Indexed formats report depth 8 even when they are packed, so code that handles packed bits
    // must look at bpp instead.
    s.depth = s.indexed ? 8 : f.BitsPerChannel();
    s.values = s.indexed ? (s.alpha ? 2 : 1) : f.ChannelCount();
    return s;
}

// Stored values of one pixel in memory order: index (alpha), grey (alpha) or
// blue, green, red (alpha).
struct SValues
{
    uint32_t v[4];
};

// Writes stored value k of pixel i of a row whose first pixel is at bit
// `first` (packed rows) or at the row pointer.
void WritePixel(uint8_t* row, int first, int i, const SFormat& f, int k, uint32_t value)
{
    if (f.bpp < 8)
    {
        // Pixels fill a byte from its high bits down. A 4-bit pixel at bit 4 gets shift 8 - 4 - 4
        // = 0 and mask 0x0F, the low half. Masking the value as well keeps an oversized index from
        // spilling into its neighbours. Packed pixels hold one value, so k is unused here.
        const int off = first + i * f.bpp;
        const uint32_t mask = ((1u << f.bpp) - 1) << (8 - f.bpp - off % 8);
        row[off / 8] = static_cast<uint8_t>((row[off / 8] & ~mask) | ((value << (8 - f.bpp - off % 8)) & mask));
        return;
    }
    uint8_t* p = row + static_cast<size_t>(i) * (f.bpp / 8);
    if (f.depth == 8)
    {
        p[k] = static_cast<uint8_t>(value);
    }
    else
    {
        // Written byte by byte, low byte first, because the tests also place 16-bit rows at odd
        // addresses.
        p[2 * k] = static_cast<uint8_t>(value);
        p[2 * k + 1] = static_cast<uint8_t>(value >> 8);
    }
}

uint32_t Full(int depth)
{
    return depth == 16 ? 65535u : 255u;
}

// Multiplying by 257 repeats the byte, so 0x12 becomes 0x1212 and 255 becomes exactly 65535.
// Narrowing keeps the high byte without rounding: 0x1234 becomes 0x12.
uint32_t ToDepth(uint32_t v, int from, int to)
{
    if (from == to)
        return v;
    return to == 16 ? v * 257u : v >> 8;
}

// Exhaustive search by squared distance over entries of four bytes: blue, green, red and one that
// is ignored. No palette gives -1.
int RefNearest(uint32_t r, uint32_t g, uint32_t b, const uint8_t* palette, int count)
{
    if (!palette)
        return -1;
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < count; ++i)
    {
        // The signed type matters: in unsigned arithmetic a palette byte below the colour would
        // wrap around instead of going negative.
        const long long db = static_cast<long long>(palette[4 * i]) - b;
        const long long dg = static_cast<long long>(palette[4 * i + 1]) - g;
        const long long dr = static_cast<long long>(palette[4 * i + 2]) - r;
        const long long dist = db * db + dg * dg + dr * dr;
        // The strict comparison keeps the lowest index when two entries are equally near.
        if (bestDistance < 0 || dist < bestDistance)
        {
            bestDistance = dist;
            best = i;
        }
    }
    return best;
}

// The rule of the pair applied to one pixel, written straight from the
// conversion formulas.
SValues Reference(int d, int s, const SValues& in, const CRowPair& pair)
{
    const SFormat df = Describe(d), sf = Describe(s);
    const char rule = RuleOf(d, s);
    const int sd = sf.depth, dd = df.depth;
    SValues out{{0, 0, 0, 0}};
    // Alpha is the last stored value whenever the source has one. A source without alpha counts as
    // opaque at its own depth.
    const uint32_t inAlpha = sf.alpha ? in.v[sf.values - 1] : Full(sd);
    auto alphaOut = [&](int slot) { out.v[slot] = sf.alpha ? ToDepth(inAlpha, sd, dd) : Full(dd); };
    switch (rule)
    {
    case 'C': out = in; break;
    case 'D':
        // The loop runs over the shorter destination, which leaves out the source's trailing
        // alpha.
        for (int k = 0; k < df.values; ++k)
            out.v[k] = in.v[k];
        break;
    case 'A':
        for (int k = 0; k < sf.values; ++k)
            out.v[k] = in.v[k];
        out.v[df.values - 1] = Full(dd);
        break;
    case 'W':
    {
        // The weights add up to 256, so white stays white after the shift, and the largest 16-bit
        // sum, 65535 * 256, still fits in 32 bits. Blue 10, green 20, red 30 gives 3020 + 2310 +
        // 280 = 5610, and 5610 >> 8 = 21.
        const uint32_t sum = in.v[1] * 151u + in.v[2] * 77u + in.v[0] * 28u;
        // The shift depends on both depths. From 8 to 16 bits the sum is narrowed before it is
        // widened, so both bytes of the result are equal: 21 becomes 21 * 257 = 5397.
        if (sd == 8 && dd == 8)
            out.v[0] = sum >> 8;
        else if (sd == 16 && dd == 8)
            out.v[0] = sum >> 16;
        else if (sd == 16 && dd == 16)
            out.v[0] = sum >> 8;
        else
            out.v[0] = (sum >> 8) * 257u;
        if (df.alpha)
            alphaOut(1);
        break;
    }
    case 'R':
        out.v[0] = out.v[1] = out.v[2] = ToDepth(in.v[0], sd, dd);
        if (df.alpha)
            alphaOut(3);
        break;
    case 'N':
    case 'E':
        for (int k = 0; k < (df.grey ? 1 : 3); ++k)
            out.v[k] = ToDepth(in.v[k], sd, dd);
        if (df.alpha)
            alphaOut(df.values - 1);
        break;
    case 'X':
    {
        const uint32_t index = in.v[0];
        // Without a palette, or with an index past its end, out keeps its initial zeros and the
        // colour is black.
        if (pair.src.palette && index < static_cast<uint32_t>(pair.src.paletteCount))
            for (int k = 0; k < 3; ++k)
                out.v[k] = ToDepth(pair.src.palette[4 * index + k], 8, dd);
        // Index8A alone carries its own alpha, which survives even when the index is out of range.
        if (df.alpha)
            out.v[3] = s == keFormatIndex8A ? ToDepth(in.v[1], 8, dd) : Full(dd);
        break;
    }
    case 'Q':
    {
        // The search always runs on 8-bit colour; 16-bit sources contribute their high bytes.
        const int index = RefNearest(in.v[2] >> (sd - 8), in.v[1] >> (sd - 8), in.v[0] >> (sd - 8), pair.dst.palette,
                                     pair.dst.paletteCount);
        // The mask fits the index to the pixel width and turns the -1 of a missing palette into
        // all ones: 1, 15 or 255.
        out.v[0] = static_cast<uint32_t>(index) & (df.bpp < 8 ? (1u << df.bpp) - 1 : 255u);
        if (d == keFormatIndex8A)
            out.v[1] = inAlpha >> (sd - 8);
        break;
    }
    case 'M':
    {
        // 8-bit destination: narrow, then t = c*a + 128, (t + (t >> 8)) >> 8.
        // 16-bit destination: widen, then t = c*a + 32768, ((t >> 16) + t) >> 16.
        uint32_t c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = ToDepth(in.v[k], sd, dd);
        const uint32_t a = c[3];
        // Full alpha is left untouched, while alpha 0 clears the colours and is itself already 0.
        if (a == Full(dd))
        {
        }
        else if (a == 0)
        {
            c[0] = c[1] = c[2] = 0;
        }
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                if (dd == 8)
                {
                    // For 200 at alpha 128, t = 25728 and (25728 + 100) >> 8 = 100.
                    const uint32_t t = c[k] * a + 128;
                    c[k] = (t + (t >> 8)) >> 8;
                }
                else
                {
                    // Even 65535 * 65534 + 32768, plus its own high half, stays below 2^32, so 32
                    // bits are enough.
                    const uint32_t t = c[k] * a + 32768u;
                    c[k] = ((t >> 16) + t) >> 16;
                }
            }
        }
        for (int k = 0; k < 4; ++k)
            out.v[k] = c[k];
        break;
    }
    case 'U':
    {
        // In 16 bits when either side has 16-bit channels, else in 8 bits.
        const int work = (sd == 16 || dd == 16) ? 16 : 8;
        uint32_t c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = ToDepth(in.v[k], sd, work);
        const uint32_t a = c[3];
        // Alpha 0 clears the colours before any division. A colour at or above its alpha becomes
        // full; otherwise the quotient is truncated, so 50 at alpha 100 gives 12750 / 100 = 127.
        if (a == 0)
            c[0] = c[1] = c[2] = 0;
        else if (a != Full(work))
            for (int k = 0; k < 3; ++k)
                c[k] = c[k] < a ? c[k] * Full(work) / a : Full(work);
        // Narrowing comes last, so a 16-bit source is divided at full precision and only the
        // quotient loses its low byte.
        for (int k = 0; k < 4; ++k)
            out.v[k] = ToDepth(c[k], work, dd);
        break;
    }
    default: ADD_FAILURE() << "no rule for " << d << " <- " << s;
    }
    return out;
}

// Random stored values with the cases that matter: alpha 0 and full, runs
// of repeated colours.
SValues RandomValues(std::mt19937& rng, const SFormat& f, const SValues* previous)
{
    SValues v{{0, 0, 0, 0}};
    // About one pixel in four repeats its predecessor. The first pixel has none and passes null.
    if (previous && rng() % 4 == 0)
        return *previous;
    const uint32_t full = f.bpp < 8 ? (1u << f.bpp) - 1 : Full(f.depth);
    for (int k = 0; k < f.values; ++k)
        v.v[k] = rng() & full;
    // Two in five draws force alpha to 0 or full, which plain random values would rarely hit,
    // least of all in 16 bits. Index8A is left out because its alpha is only carried along.
    if (f.alpha && !f.indexed)
    {
        const uint32_t pick = rng() % 5;
        if (pick == 0)
            v.v[f.values - 1] = 0;
        else if (pick == 1)
            v.v[f.values - 1] = Full(f.depth);
    }
    return v;
}

std::vector<uint8_t> RandomPalette(std::mt19937& rng, int entries)
{
    std::vector<uint8_t> p(static_cast<size_t>(entries) * 4);
    for (auto& b : p)
        b = static_cast<uint8_t>(rng());
    return p;
}

int FullPalette(int code)
{
    return code == keFormatIndex1 ? 2 : (code == keFormatIndex4 ? 16 : 256);
}

// Palettes shorter than the index range, so that random indices such as 11 to 15 in a 4-bit row
// fall outside and test the black result.
int PartialPalette(int code)
{
    return code == keFormatIndex1 ? 1 : (code == keFormatIndex4 ? 11 : 200);
}

// Where the first pixel sits: a bit position for packed rows, a byte offset
// (0 or 1, odd addresses) otherwise.
int StartCount(int code)
{
    const int bpp = CPixelFormat(code).BitsPerPixel();
    // Covers every position inside a byte, eight for 1-bit and two for 4-bit rows; the other
    // formats start at byte 0 or 1.
    return bpp < 8 ? 8 / bpp : 2;
}

// For packed rows start counts pixels, and the size rounds up to whole bytes: start 1 and two
// 4-bit pixels need 12 bits, so 2 bytes. Otherwise start counts bytes, so three BGR pixels from
// byte 1 need 10.
size_t RowBytes(int code, int start, int n)
{
    const int bpp = CPixelFormat(code).BitsPerPixel();
    if (bpp < 8)
        return static_cast<size_t>((start * bpp + n * bpp + 7) / 8);
    return static_cast<size_t>(start + n * bpp / 8);
}

using test_support::RandomBytes;

// Random bytes kept after the destination row; a write past the end shows up as a difference from
// the expected buffer.
constexpr size_t kGuard = 8;

// Runs the table's row for the pair's formats.
void RowCopy(CRowPair& pair, const CRowOpCopy& copy)
{
    const RowOpFn fn = LookupRowOpFn(RowCopyTable, pair.dst.format, pair.src.format, keRowFnAuto);
    // A failed ASSERT returns from this helper only, so the row is skipped but the calling test
    // goes on.
    ASSERT_NE(fn, &NullRowFn);
    fn(&copy, &pair);
}

void RunOne(const CRowOpCopy& copy, RowOpFn fn, int d, int s, int n, int dstStart, int srcStart, std::mt19937& rng)
{
    const SFormat df = Describe(d), sf = Describe(s);
    const bool dstPacked = df.bpp < 8, srcPacked = sf.bpp < 8;

    std::vector<uint8_t> srcPalette = RandomPalette(rng, sf.indexed ? FullPalette(s) : 0);
    std::vector<uint8_t> dstPalette = RandomPalette(rng, df.indexed ? FullPalette(d) : 0);

    // Source row: exactly as many bytes as the row needs.
    std::vector<uint8_t> src = RandomBytes(rng, RowBytes(s, srcStart, n));
    // Packed rows keep the pointer at the buffer start and express the start in bits; other rows
    // move the pointer by whole bytes.
    const int srcBit = srcPacked ? srcStart * sf.bpp : 0;
    uint8_t* srcRow = src.data() + (srcPacked ? 0 : srcStart);
    std::vector<SValues> in(n);
    for (int i = 0; i < n; ++i)
    {
        // The vector is sized beforehand, so the pointer to the previous pixel stays valid while
        // later ones are filled.
        in[i] = RandomValues(rng, sf, i ? &in[i - 1] : nullptr);
        for (int k = 0; k < sf.values; ++k)
            WritePixel(srcRow, srcBit, i, sf, k, in[i].v[k]);
    }

    std::vector<uint8_t> dst = RandomBytes(rng, RowBytes(d, dstStart, n) + kGuard);
    const int dstBit = dstPacked ? dstStart * df.bpp : 0;
    uint8_t* dstRow = dst.data() + (dstPacked ? 0 : dstStart);

    CRowPair pair{};
    pair.dst.format = d;
    pair.dst.count = n;
    pair.dst.pixels = dstRow;
    // Adding a multiple of 8 to x moves by whole bytes in 1-bit and 4-bit rows, so the first pixel
    // keeps its place within the byte. The pointer already addresses that byte, so a row must use
    // only that part of x: 17 acts like 1.
    pair.dst.x = dstPacked ? dstStart + 8 * (n % 3) : 0;
    pair.dst.palette = df.indexed ? dstPalette.data() : nullptr;
    pair.dst.paletteCount = df.indexed ? FullPalette(d) : 0;
    pair.src.format = s;
    pair.src.count = n;
    pair.src.pixels = srcRow;
    pair.src.x = srcPacked ? srcStart + 8 * (n % 2) : 0;
    pair.src.palette = sf.indexed ? srcPalette.data() : nullptr;
    // Odd lengths get the short palette, so both in-range and out-of-range indices are covered.
    pair.src.paletteCount = sf.indexed ? (n % 2 ? PartialPalette(s) : FullPalette(s)) : 0;

    // Copying the random destination first makes neighbouring bits in shared bytes and the guard
    // bytes part of the comparison.
    std::vector<uint8_t> expected = dst;
    uint8_t* expectedRow = expected.data() + (dstPacked ? 0 : dstStart);
    for (int i = 0; i < n; ++i)
    {
        const SValues out = Reference(d, s, in[i], pair);
        for (int k = 0; k < df.values; ++k)
            WritePixel(expectedRow, dstBit, i, df, k, out.v[k]);
    }

    fn(&copy, &pair);
    ASSERT_EQ(dst, expected) << CPixelFormat(d).GetName() << " <- " << CPixelFormat(s).GetName() << " n " << n
                             << " dst start " << dstStart << " src start " << srcStart;
}
}  // namespace

// The table holds exactly the pairs of the rule matrix, portable rows only.
TEST(RowCopyTableTest, PairsMatchTheRuleMatrix)
{
    CRowOpCopy copy;
    int entries = 0;
    for (const CRowOpTableEntry* e = RowCopyTable; e->fn; ++e)
    {
        ++entries;
        EXPECT_EQ(e->variant, keRowVariantPortable);
    }
    EXPECT_EQ(entries, 96);
    for (int d = -1; d <= 19; ++d)
        for (int s = -1; s <= 19; ++s)
        {
            // The range tests come first because RuleOf would read outside the matrix for codes
            // such as -1, 0 or 19.
            const bool listed = d >= 1 && d <= 14 && s >= 1 && s <= 14 && RuleOf(d, s) != '.';
            const RowOpFn fn = LookupRowOpFn(RowCopyTable, d, s, keRowFnPortable);
            EXPECT_EQ(fn != &NullRowFn, listed) << d << " <- " << s;
            // With portable rows only, a request for the MMX variant must find nothing, while the
            // automatic choice returns the same portable row.
            EXPECT_EQ(LookupRowOpFn(RowCopyTable, d, s, keRowFnMMX), &NullRowFn);
            EXPECT_EQ(LookupRowOpFn(RowCopyTable, d, s, keRowFnAuto), fn);
            EXPECT_EQ(copy.Lookup(d, s, keRowFnAuto, 0), fn);
        }
    // The caller owns the clone. The checks before the delete are EXPECTs, so a failure in them
    // still lets the object be freed.
    CRowOp* clone = copy.Clone();
    EXPECT_EQ(clone->code, keRoRowCopy);
    EXPECT_NE(dynamic_cast<CRowOpCopy*>(clone), nullptr);
    delete clone;
}

// Every row against the plain model: lengths 1 to 67, odd addresses and
// every packed bit position, guard bytes after the destination row.
TEST(RowCopyTableTest, EveryRowMatchesTheReference)
{
    std::mt19937 rng(31);
    const CRowOpCopy copy;
    for (const CRowOpTableEntry* e = RowCopyTable; e->fn; ++e)
    {
        const int d = e->dstFormat, s = e->srcFormat;
        for (int n = 1; n <= 67; ++n)
            for (int ds = 0; ds < StartCount(d); ++ds)
                for (int ss = 0; ss < StartCount(s); ++ss)
                {
                    RunOne(copy, e->fn, d, s, n, ds, ss, rng);
                    // The ASSERT in RunOne leaves only RunOne, so without this check the loops
                    // would carry on after a mismatch.
                    if (testing::Test::HasFatalFailure())
                        return;
                }
    }
}

TEST(RowCopyRegressionTest, SingleCases)
{
    const CRowOpCopy copy;
    struct Case
    {
        int dst, src;
        std::vector<uint8_t> in, out;
    };
    const Case cases[] = {
        {keFormatBGRxA, keFormatBGRA, {200, 100, 50, 128}, {100, 50, 25, 128}},
        {keFormatBGRxA, keFormatBGRA, {200, 100, 50, 0}, {0, 0, 0, 0}},
        {keFormatBGRxA, keFormatBGRA, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {keFormatBGRA, keFormatBGRxA, {200, 50, 10, 100}, {255, 127, 25, 100}},
        {keFormatGrey, keFormatBGR, {10, 20, 30}, {21}},
        {keFormatGrey, keFormatGrey_u16, {0x34, 0x12}, {0x12}},
        {keFormatGrey_u16, keFormatGrey, {0x12}, {0x12, 0x12}},
        // Grey from 16-bit colour to 8 bits: the sum >> 16.
        {keFormatGrey, keFormatBGR_u16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF}},
        {keFormatGreyA_u16, keFormatGreyA, {7, 200}, {7, 7, 200, 200}},
    };
    for (const Case& c : cases)
    {
        // Four trailing 0xCD bytes act as a guard; expected is extended with the same value, so
        // writing more than one pixel fails the comparison.
        std::vector<uint8_t> dst(c.out.size() + 4, 0xCD);
        std::vector<uint8_t> src = c.in;
        CRowPair pair{};
        // The initialiser order is format, count, pixels, palette count, palette and x; count and
        // pointer come before the palette fields.
        pair.dst = {c.dst, 1, dst.data(), 0, nullptr, 0, 0, 0, 0};
        pair.src = {c.src, 1, src.data(), 0, nullptr, 0, 0, 0, 0};
        LookupRowOpFn(RowCopyTable, c.dst, c.src, keRowFnAuto)(&copy, &pair);
        std::vector<uint8_t> expected = c.out;
        expected.resize(c.out.size() + 4, 0xCD);
        EXPECT_EQ(dst, expected) << c.dst << " <- " << c.src;
    }
}

TEST(RowCopyRegressionTest, PackedPositionsAndPalettes)
{
    const CRowOpCopy copy;
    // A 1-bit row at x 5 starts at bit 2 and keeps bits 7..3.
    uint8_t ones = 0xFF;
    // 0xA8 is 10101000 in binary; setting the three lowest bits gives 10101111, or 0xAF. The third
    // pixel, at x 7, ends the byte, so the second byte stays 0.
    uint8_t bits[2] = {0xA8, 0x00};
    CRowPair pair{};
    pair.dst = {keFormatIndex1, 3, bits, 0, nullptr, 5, 0, 0, 0};
    pair.src = {keFormatIndex1, 3, &ones, 0, nullptr, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(bits[0], 0xAF);
    EXPECT_EQ(bits[1], 0x00);

    // Index8 to Index8 keeps the indices whatever the palettes.
    const uint8_t palA[8] = {0, 0, 0, 0, 1, 2, 3, 0};
    const uint8_t palB[8] = {9, 9, 9, 0, 0, 0, 0, 0};
    uint8_t indices[3] = {1, 0, 1};
    uint8_t copied[3] = {};
    pair.dst = {keFormatIndex8, 3, copied, 2, palB, 0, 0, 0, 0};
    pair.src = {keFormatIndex8, 3, indices, 2, palA, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(0, std::memcmp(copied, indices, 3));

    // An index outside the palette is black, with Index8A's own alpha.
    uint8_t indexAlpha[4] = {1, 77, 2, 99};
    uint8_t colours[8] = {};
    pair.dst = {keFormatBGRA, 2, colours, 0, nullptr, 0, 0, 0, 0};
    pair.src = {keFormatIndex8A, 2, indexAlpha, 2, palA, 0, 0, 0, 0};
    RowCopy(pair, copy);
    const uint8_t expectedColours[8] = {1, 2, 3, 77, 0, 0, 0, 99};
    EXPECT_EQ(0, std::memcmp(colours, expectedColours, 8));
    // The palette count stays at 2, so the row has to test the pointer itself. The colours turn
    // black while the alphas 77 and 99 remain.
    pair.src.palette = nullptr;
    RowCopy(pair, copy);
    const uint8_t blackColours[8] = {0, 0, 0, 77, 0, 0, 0, 99};
    EXPECT_EQ(0, std::memcmp(colours, blackColours, 8));

    // Without a destination palette the index is -1: all bits set.
    uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    uint8_t index8[2] = {};
    uint8_t nibbles = 0x00;
    pair.src = {keFormatBGR, 2, bgr, 0, nullptr, 0, 0, 0, 0};
    pair.dst = {keFormatIndex8, 2, index8, 0, nullptr, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(index8[0], 255);
    EXPECT_EQ(index8[1], 255);
    // At x 1 the 4-bit pixel is the low half of the byte, so all its bits set gives 0x0F and the
    // high half keeps its zero.
    pair.dst = {keFormatIndex4, 1, &nibbles, 0, nullptr, 1, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(nibbles, 0x0F);
}

// Quantising rows search through NearestPaletteIndex, so a registered
// palette answers a colour cell with the index found for its first colour.
TEST(RowCopyRegressionTest, QuantisingUsesRegisteredPaletteCaches)
{
    const CRowOpCopy copy;
    const uint8_t palette[8] = {0, 0, 8, 0, 2, 1, 9, 0};  // (r 8, g 0, b 0), (r 9, g 1, b 2)
    // The order matters: the pixel matching entry 1 comes first, so with the cache registered its
    // answer is also given to the second pixel, which matches entry 0 exactly.
    uint8_t bgr[6] = {2, 1, 9, 0, 0, 8};
    uint8_t indices[2] = {};
    CRowPair pair{};
    pair.dst = {keFormatIndex8, 2, indices, 2, palette, 0, 0, 0, 0};
    pair.src = {keFormatBGR, 2, bgr, 0, nullptr, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 0);

    RegisterPaletteCache(palette, 2);
    RowCopy(pair, copy);
    // The palette is a local array and the cache is registered under its pointer, so it has to be
    // removed before the test returns.
    EXPECT_GE(UnregisterPaletteCache(palette), 0);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 1);
}

// The copy rows premultiply with their own rounding; PremultiplyColor and
// the view converters use the rounded product M, and the view converters
// unpremultiply with rounding. The forms stay apart.
TEST(RowCopyRegressionTest, PremultiplyFormsStayApart)
{
    int differences = 0;
    // Alpha 0 and 255 are left out. Over the remaining 254 * 256 pairs the two products differ 24
    // times, and the copy rows' form is then one higher.
    for (uint32_t a = 1; a < 255; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            if (PremultiplyByteTruncated(c, a) != RoundedByteProduct(c, a))
            {
                ++differences;
                EXPECT_EQ(PremultiplyByteTruncated(c, a), RoundedByteProduct(c, a) + 1);
            }
    EXPECT_EQ(differences, 24);

    const CRowOpCopy copy;
    // One of the differing pairs: 229 * 152 + 128 = 34936, and (34936 + 136) >> 8 = 137, while the
    // exact quotient lies just under 136.51 and the other form gives 136.
    uint8_t pixel[4] = {229, 229, 229, 152};
    uint8_t premultiplied[4] = {};
    CRowPair pair{};
    pair.dst = {keFormatBGRxA, 1, premultiplied, 0, nullptr, 0, 0, 0, 0};
    pair.src = {keFormatBGRA, 1, pixel, 0, nullptr, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(premultiplied[0], 137);
    EXPECT_EQ(PremultiplyColor(0x98E5E5E5u) & 0xFFu, 136u);

    // Unpremultiply: truncated here, rounded in the view converters.
    uint8_t straight[4] = {};
    // 255 / 2 is 127.5, which separates the two forms: truncation gives 127 and rounding 128.
    uint8_t half[4] = {1, 1, 1, 2};
    pair.dst = {keFormatBGRA, 1, straight, 0, nullptr, 0, 0, 0, 0};
    pair.src = {keFormatBGRxA, 1, half, 0, nullptr, 0, 0, 0, 0};
    RowCopy(pair, copy);
    EXPECT_EQ(straight[0], 127);
    EXPECT_EQ(RoundedUnpremultiply(1, 2), 128u);
}

TEST(RowCopyPixelTest, PixelAndRowFormsMatchTheTableRows)
{
    std::mt19937 rng(32);
    const CRowOpCopy copy;
    const RowOpFn premultiply = LookupRowOpFn(RowCopyTable, keFormatBGRxA, keFormatBGRA, 0);
    const RowOpFn unpremultiply = LookupRowOpFn(RowCopyTable, keFormatBGRA, keFormatBGRxA, 0);
    const RowOpFn premultiply16 = LookupRowOpFn(RowCopyTable, keFormatBGRxA_u16, keFormatBGRA_u16, 0);
    const RowOpFn unpremultiply16 = LookupRowOpFn(RowCopyTable, keFormatBGRA_u16, keFormatBGRxA_u16, 0);
    for (int n = 1; n <= 67; ++n)
    {
        std::vector<uint8_t> px = RandomBytes(rng, 4 * n);
        // Every third pixel gets an extreme alpha, alternating between 255 and 0, so the shortcuts
        // run next to ordinary pixels.
        for (int i = 0; i < n; i += 3)
            px[4 * i + 3] = (i % 2) ? 0 : 255;
        for (int forward = 0; forward < 2; ++forward)
        {
            // The in-place helper works on its own copy, because px must stay unchanged as the
            // source for the table row and the pixel copies.
            std::vector<uint8_t> viaRow(4 * n), inPlace = px, viaPixel(4 * n);
            CRowPair pair{};
            pair.dst = {forward ? keFormatBGRxA : keFormatBGRA, n, viaRow.data(), 0, nullptr, 0, 0, 0, 0};
            pair.src = {forward ? keFormatBGRA : keFormatBGRxA, n, px.data(), 0, nullptr, 0, 0, 0, 0};
            (forward ? premultiply : unpremultiply)(&copy, &pair);
            forward ? PremultiplyRow_BGRA(inPlace.data(), n) : UnpremultiplyRow_BGRA(inPlace.data(), n);
            for (int i = 0; i < n; ++i)
                forward ? PremultiplyPixelCopy(&viaPixel[4 * i], &px[4 * i])
                        : UnpremultiplyPixelCopy(&viaPixel[4 * i], &px[4 * i]);
            EXPECT_EQ(inPlace, viaRow);
            EXPECT_EQ(viaPixel, viaRow);
            std::vector<uint8_t> single(px.begin(), px.begin() + 4);
            forward ? PremultiplyPixel(single.data()) : UnpremultiplyPixel(single.data());
            EXPECT_EQ(0, std::memcmp(single.data(), viaRow.data(), 4));

            std::vector<uint16_t> words(4 * n), wordsOut(4 * n), viaRow16(4 * n);
            for (auto& w : words)
                w = static_cast<uint16_t>(rng());
            words[3] = 65535;
            // Word 7 is the alpha of the second pixel and exists only when the row has one.
            if (n > 1)
                words[7] = 0;
            pair.dst = {forward ? keFormatBGRxA_u16 : keFormatBGRA_u16,
                        n,
                        reinterpret_cast<uint8_t*>(viaRow16.data()),
                        0,
                        nullptr,
                        0,
                        0,
                        0,
                        0};
            pair.src = {forward ? keFormatBGRA_u16 : keFormatBGRxA_u16,
                        n,
                        reinterpret_cast<uint8_t*>(words.data()),
                        0,
                        nullptr,
                        0,
                        0,
                        0,
                        0};
            (forward ? premultiply16 : unpremultiply16)(&copy, &pair);
            for (int i = 0; i < n; ++i)
                forward ? PremultiplyPixelCopy16(&wordsOut[4 * i], &words[4 * i])
                        : UnpremultiplyPixelCopy16(&wordsOut[4 * i], &words[4 * i]);
            EXPECT_EQ(wordsOut, viaRow16);
        }
    }
}

TEST(RowCopyPixelTest, UnpremultiplyGreyARow)
{
    // The pairs cover each branch: 50 * 255 / 100 = 127, grey above alpha clamps to 255, alpha 0
    // clears the grey, alpha 255 keeps it, and 1 at alpha 2 truncates to 127.
    uint8_t row[10] = {50, 100, 200, 100, 77, 0, 99, 255, 1, 2};
    UnpremultiplyRow_GreyA(row, 5);
    const uint8_t expected[10] = {127, 100, 255, 100, 0, 0, 99, 255, 127, 2};
    EXPECT_EQ(0, std::memcmp(row, expected, sizeof row));
}

// ---- Gathers ----------------------------------------------------------------------

TEST(RowCopyIndexedTest, EveryRowGathersTheGivenColumns)
{
    std::mt19937 rng(33);
    // clang-format off
    const int formats[] = {keFormatIndex1,    keFormatIndex4,    keFormatIndex8,  keFormatGrey,
                           keFormatIndex8A,   keFormatGreyA,     keFormatGrey_u16, keFormatBGR,
                           keFormatGreyA_u16, keFormatGrey_f32,  keFormatBGRA,    keFormatBGRxA,
                           keFormatBGR_u16,   keFormatBGRA_u16,  keFormatBGRxA_u16};
    // clang-format on
    int entries = 0;
    for (const CRowOpTableEntry* e = RowCopyIndexedTable; e->fn; ++e)
        ++entries;
    EXPECT_EQ(entries, 15);

    for (int f : formats)
    {
        ASSERT_NE(LookupRowOpFn(RowCopyIndexedTable, f, f, keRowFnPortable), &NullRowFn);
        // Picks some format different from f: a gather moves pixels without converting them, so
        // mixed pairs must have no row.
        const int other = f == keFormatBGRA ? keFormatBGR : keFormatBGRA;
        EXPECT_EQ(LookupRowOpFn(RowCopyIndexedTable, f, other, keRowFnPortable), &NullRowFn);
        const int bpp = CPixelFormat(f).BitsPerPixel();
        const int srcPixels = 50;
        const std::vector<uint8_t> src = RandomBytes(rng, static_cast<size_t>((srcPixels * bpp + 7) / 8));
        for (int n = 1; n <= 67; ++n)
            for (int start = 0; start < (bpp < 8 ? 8 / bpp : 1); ++start)
            {
                // Columns are random and unsorted. With 50 source pixels and up to 67 columns,
                // repeats are certain in the longer rows.
                std::vector<int> columns(n);
                for (auto& c : columns)
                    c = static_cast<int>(rng() % srcPixels);
                std::vector<uint8_t> dst =
                    RandomBytes(rng, static_cast<size_t>((start * bpp + n * bpp + 7) / 8) + kGuard);
                std::vector<uint8_t> expected = dst;
                for (int i = 0; i < n; ++i)
                {
                    // The model moves single bits, high bit first, so one loop serves every pixel
                    // size. With 4-bit pixels, column 3 going to position 1 copies bits 12..15 to
                    // bits 4..7.
                    const int from = columns[i] * bpp, to = (start + i) * bpp;
                    for (int b = 0; b < bpp; ++b)
                    {
                        const int v = (src[(from + b) / 8] >> (7 - (from + b) % 8)) & 1;
                        const uint8_t mask = static_cast<uint8_t>(0x80 >> ((to + b) % 8));
                        expected[(to + b) / 8] = v ? (expected[(to + b) / 8] | mask) : (expected[(to + b) / 8] & ~mask);
                    }
                }
                CRowOpCopyIndexed gather(columns.data());
                CRowPair pair{};
                pair.dst = {f, n, dst.data(), 0, nullptr, start, 0, 0, 0};
                // The source count is the row width, not the number of columns. The cast only
                // satisfies the pointer type of the pair; the gather reads from it.
                pair.src = {f, srcPixels, const_cast<uint8_t*>(src.data()), 0, nullptr, 0, 0, 0, 0};
                gather.Lookup(f, f, keRowFnAuto, 0)(&gather, &pair);
                ASSERT_EQ(dst, expected) << CPixelFormat(f).GetName() << " n " << n << " start " << start;

                // Without a column array nothing changes.
                const std::vector<uint8_t> before = dst;
                CRowOpCopyIndexed none;
                none.Lookup(f, f, keRowFnAuto, 0)(&none, &pair);
                ASSERT_EQ(dst, before);
            }
    }

    int columns[2] = {1, 0};
    CRowOpCopyIndexed gather(columns);
    CRowOp* clone = gather.Clone();
    EXPECT_EQ(clone->code, keRoRowCopyIndexed);
    // Compares addresses: the clone shares the caller's array, which must therefore outlive both
    // objects.
    EXPECT_EQ(static_cast<CRowOpCopyIndexed*>(clone)->columns, columns);
    delete clone;
}
