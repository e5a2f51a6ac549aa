/*
 * Checks the row blend functions in three ways: the tables bind the format pairs listed here, the
 * portable rows match a per-pixel model, and the MMX rows match the portable ones byte for byte.
 * The pair lists drive both the binding test and PortableRows, which feeds the model tests, so a
 * pair added to a table has to be listed here as well. In a model test the generators fill two
 * buffers, CheckRow runs RefPixel over a copy of the destination, then runs the real row and
 * compares the whole buffers. Comparisons are exact, so the model has to reproduce the rounding of
 * the rows and not just their formulas. The random generators have constant seeds, so a failure
 * repeats.
 */
#include "core/RowBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"
#include "core/RowBlendRows.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"

namespace
{
// ---- The tables as data -----------------------------------------------------------

struct SPair
{
    int dst, src;
};

// Sub-modes 0 and 8 use this list. Its last five pairs join a format to itself; PortableRows
// leaves out those whose source has no alpha, because RefOver needs a source alpha.
const std::vector<SPair> kOverPairs = {
    // clang-format off
    {keFormatGrey, keFormatGreyA},        {keFormatBGR, keFormatBGRA},
    {keFormatBGR, keFormatBGRA_u16},      {keFormatGreyA, keFormatGreyA},
    {keFormatGreyA_u16, keFormatGreyA},   {keFormatGreyA_u16, keFormatBGRA},
    {keFormatBGRA, keFormatBGRA},         {keFormatBGRA, keFormatBGRA_u16},
    {keFormatBGRA_u16, keFormatBGRA},     {keFormatBGRA_u16, keFormatBGRA_u16},
    {keFormatBGR, keFormatBGR},           {keFormatGrey, keFormatGrey},
    {keFormatIndex8, keFormatIndex8},     {keFormatIndex4, keFormatIndex4},
    // clang-format on
    {keFormatIndex1, keFormatIndex1},
};
// Sub-modes 1 to 4. keFormatBGR may be a destination here, and RefComposite then takes the
// destination alpha as 255.
const std::vector<SPair> kUnionPairs = {
    {keFormatBGR, keFormatBGRA},
    {keFormatBGR, keFormatBGRxA},
    {keFormatBGRA, keFormatBGRA},
    {keFormatBGRxA, keFormatBGRxA},
};
const std::vector<SPair> kPorterDuffPairs = {
    {keFormatBGRA, keFormatBGRA},
    {keFormatBGRxA, keFormatBGRxA},
};
const std::vector<SPair> kNoPairs;

// Returns a reference, so the lists have to live at namespace scope. An unknown sub-mode gets the
// empty list, which makes Listed false for it and ExpectedWorkingFormat 0 without a special case.
const std::vector<SPair>& PairsOf(int subMode)
{
    switch (subMode)
    {
    case 0:
    case 8: return kOverPairs;
    case 1:
    case 2:
    case 3:
    case 4: return kUnionPairs;
    case 5:
    case 6:
    case 7:
    case 9: return kPorterDuffPairs;
    default: return kNoPairs;
    }
}

bool Listed(int subMode, int dst, int src)
{
    for (const SPair& p : PairsOf(subMode))
        if (p.dst == dst && p.src == src)
            return true;
    return false;
}

// Only one format pair in four sub-modes has an MMX row. A new MMX row has to be added here, or
// the last check of the binding test fails.
bool HasMmxRow(int subMode, int dst, int src)
{
    return (subMode == 5 || subMode == 6 || subMode == 7 || subMode == 9) && dst == keFormatBGRxA &&
           src == keFormatBGRxA;
}

// The working format the executor should settle on, 0 for none.
int ExpectedWorkingFormat(int subMode, int dst, int src)
{
    // A working format without alpha is a candidate only if neither side has alpha; otherwise the
    // alpha would be lost on the way.
    const bool noAlpha = !CPixelFormat(dst).HasAlpha() && !CPixelFormat(src).HasAlpha();
    std::vector<int> order;
    // A 16-bit destination tries the 16-bit candidates first, and the 8-bit ones stay behind them
    // as a fallback. In sub-mode 1 no 16-bit pair is listed, so such a destination still ends at
    // keFormatBGRA.
    if (CPixelFormat(dst).Is16BitPerChannel())
    {
        if (noAlpha)
            order.push_back(keFormatBGR_u16);
        order.push_back(keFormatBGRA_u16);
    }
    if (noAlpha)
        order.push_back(keFormatBGR);
    order.push_back(keFormatBGRA);
    // The first candidate with a row onto itself wins. For two formats without alpha and an 8-bit
    // destination, sub-mode 0 stops at keFormatBGR, while sub-mode 1 does not list that pair and
    // goes on to keFormatBGRA.
    for (int w : order)
        if (Listed(subMode, w, w))
            return w;
    return 0;
}

// ---- A plain model of the pixels ------------------------------------------------

struct SInfo
{
    // colours excludes alpha, and alpha is stored after the colours, so colours is also the
    // channel index of alpha.
    int bytes, bits, colours;
    bool alpha, premultiplied;
};

SInfo Info(int format)
{
    const CPixelFormat f(format);
    SInfo s{};
    // Formats with less than 8 bits per pixel give 0 here, so pixel offsets computed from bytes
    // only work for whole-byte formats.
    s.bytes = f.BitsPerPixel() / 8;
    s.bits = f.BitsPerChannel();
    s.alpha = f.HasAlpha();
    s.colours = f.ChannelCount() - (s.alpha ? 1 : 0);
    s.premultiplied = format == keFormatBGRxA;
    return s;
}

uint32_t Get(const uint8_t* px, const SInfo& f, int k)
{
    // 16-bit channels are assembled low byte first from single bytes, so px may be at an odd
    // address.
    return f.bits == 8 ? px[k] : static_cast<uint32_t>(px[2 * k] | (px[2 * k + 1] << 8));
}

void Set(uint8_t* px, const SInfo& f, int k, uint32_t v)
{
    if (f.bits == 8)
    {
        px[k] = static_cast<uint8_t>(v);
        return;
    }
    px[2 * k] = static_cast<uint8_t>(v);
    px[2 * k + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t RefM(uint32_t x, uint32_t y)
{
    // Fixed-point form of x * y / 255 for factors up to 255. 255 * 255 gives (65025 + 254 + 128)
    // >> 8 = 255, and 128 * 128 gives (16384 + 64 + 128) >> 8 = 64. A factor of 255 returns the
    // other one unchanged.
    const uint32_t t = x * y;
    return (t + (t >> 8) + 128) >> 8;
}

uint32_t RefM16(uint32_t x, uint32_t y)
{
    // The same idea for a full scale of 65535: 65535 * 65535 comes back as 65535.
    const uint64_t t = uint64_t{x} * y;
    return static_cast<uint32_t>((((t + 32768) >> 16) + t + 32768) >> 16);
}

uint32_t MoveToward(uint32_t d, uint32_t s, uint64_t f)
{
    // The weight f runs from 0 to 65536, where 65536 lands exactly on s. The distance is rounded
    // as a magnitude and the sign applied afterwards, so moves up and down round alike. From 200
    // to 10 with f = 32897, the step is (32897 * 190 + 32768) >> 16 = 95 and the result 105.
    const int64_t diff = int64_t{s} - int64_t{d};
    const int64_t step = static_cast<int64_t>((f * static_cast<uint64_t>(diff < 0 ? -diff : diff) + 32768) >> 16);
    return static_cast<uint32_t>(int64_t{d} + (diff < 0 ? -step : step));
}

// Over of one straight-alpha pixel.
void RefOver(int dstFormat, int srcFormat, uint8_t* d, const uint8_t* s)
{
    const SInfo D = Info(dstFormat), S = Info(srcFormat);
    uint32_t c[3] = {};
    for (int k = 0; k < S.colours; ++k)
        c[k] = Get(s, S, k);
    uint32_t a = Get(s, S, S.colours);
    // The weights add up to 256, so a grey colour keeps its value. This happens at the source
    // depth, before the conversion below, and swapping the two steps would change the truncation.
    if (D.colours == 1 && S.colours == 3)
        c[0] = (c[1] * 151 + c[2] * 77 + c[0] * 28) >> 8;
    // Widening multiplies by 257, which takes 255 to 65535. Narrowing keeps the high byte, so a
    // 16-bit alpha of 255 becomes 0.
    auto depth = [&](uint32_t v) { return S.bits == D.bits ? v : (D.bits == 16 ? v * 257 : v >> 8); };
    for (uint32_t& v : c)
        v = depth(v);
    a = depth(a);
    // Tested after the depth conversion, so a 16-bit alpha below 256 also leaves an 8-bit
    // destination untouched, its colour included.
    if (a == 0)
        return;
    uint64_t f;
    uint32_t total;
    // This weight is not always the one from the general branch. Alpha 128 gives 32897 in both for
    // an opaque 8-bit destination, but alpha 1 gives 258 here and (65536 + 127) / 255 = 257 there.
    if (!D.alpha && D.bits == 8 && S.bits == 8)
    {
        // The opaque Normal rows: weight Sa * 257 + 1.
        f = a * 257 + 1;
        total = 255;
    }
    else
    {
        const uint32_t full = D.bits == 8 ? 255 : 65535;
        const uint32_t b = D.alpha ? Get(d, D, D.colours) : full;
        // Union of both alphas; a destination without alpha counts as opaque.
        total = b + a - (D.bits == 8 ? RefM(a, b) : RefM16(a, b));
        // The source share of the combined alpha, rounded to nearest. If the source makes up all
        // of it, as over a transparent destination, the weight is exactly 65536 and the colour is
        // copied without loss.
        f = a == total ? 65536 : (total == 0 ? 0 : (uint64_t{a} * 65536 + total / 2) / total);
    }
    for (int k = 0; k < D.colours; ++k)
        Set(d, D, k, MoveToward(Get(d, D, k), c[k], f));
    if (D.alpha)
        Set(d, D, D.colours, total);
}

// Sub-modes 1..9 of one pixel.
void RefComposite(int subMode, int dstFormat, int srcFormat, uint8_t* d, const uint8_t* s)
{
    // The model reads fixed byte positions, so it only fits 8-bit sources with four channels,
    // which is what the lists for these sub-modes contain.
    const uint32_t as = s[3];
    const uint32_t ad = dstFormat == keFormatBGR ? 255 : d[3];
    uint32_t out[4];
    for (int k = 0; k < 4; ++k)
    {
        const bool alphaLane = k == 3;
        // Leaves out[3] unset for keFormatBGR; neither the unpremultiply step nor the final copy
        // reads it for that format.
        if (alphaLane && dstFormat == keFormatBGR)
            break;
        // The formulas below work on premultiplied colour, so straight keFormatBGRA colour is
        // multiplied by its alpha first. keFormatBGRxA already holds premultiplied values and is
        // taken as it is.
        const uint32_t sc = alphaLane ? as : (srcFormat == keFormatBGRA ? RefM(s[k], as) : s[k]);
        const uint32_t dc = alphaLane ? ad : (dstFormat == keFormatBGRA ? RefM(d[k], ad) : d[k]);
        uint32_t v = 0;
        // Two alphas of 128 combine to 128 + 128 - 64 = 192.
        const uint32_t unionAlpha = ad + as - RefM(ad, as);
        switch (subMode)
        {
        case keCompositeMultiply:
            // Each product is rounded by itself before the sum. Rounding once at the end would
            // give other bytes than the rows in some cases.
            v = alphaLane ? unionAlpha : RefM(sc, 255 - ad) + RefM(dc, 255 - as) + RefM(sc, dc);
            break;
        case keCompositeScreen: v = alphaLane ? unionAlpha : sc + dc - RefM(sc, dc); break;
        case keCompositeDarken:
            v = alphaLane ? unionAlpha : std::min(sc + RefM(dc, 255 - as), dc + RefM(sc, 255 - ad));
            break;
        case keCompositeLighten:
            v = alphaLane ? unionAlpha : std::max(sc + RefM(dc, 255 - as), dc + RefM(sc, 255 - ad));
            break;
        case keCompositeAtop:
            v = alphaLane ? RefM(as, ad) + RefM(255 - as, ad) : RefM(sc, ad) + RefM(dc, 255 - as);
            break;
        case keCompositeIn: v = alphaLane ? RefM(as, ad) : RefM(sc, ad); break;
        case keCompositeOut: v = alphaLane ? RefM(as, 255 - ad) : RefM(sc, 255 - ad); break;
        case keCompositeXor:
            v = alphaLane ? RefM(as, 255 - ad) + RefM(ad, 255 - as) : RefM(sc, 255 - ad) + RefM(dc, 255 - as);
            break;
        }
        // Premultiplied input whose colour exceeds its alpha can push a sum past 255. In the
        // Multiply case with both colours 255 and both alphas 0, the three terms add up to 765 and
        // are stored as 255.
        out[k] = std::min(v, 255u);
    }
    if (dstFormat == keFormatBGRA)
    {
        // Unpremultiplied as the copy rows do it.
        const uint32_t a = out[3];
        // The division truncates: colour 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0
        // clears the colour, colour at or above alpha becomes 255, and alpha 255 needs no change.
        for (int k = 0; k < 3 && a != 255; ++k)
            out[k] = a == 0 ? 0 : (out[k] < a ? out[k] * 255 / a : 255);
    }
    const int n = dstFormat == keFormatBGR ? 3 : 4;
    for (int k = 0; k < n; ++k)
        d[k] = static_cast<uint8_t>(out[k]);
}

void RefPixel(int subMode, int dstFormat, int srcFormat, uint8_t* d, const uint8_t* s)
{
    if (subMode == 0 || subMode == 8)
        RefOver(dstFormat, srcFormat, d, s);
    else
        RefComposite(subMode, dstFormat, srcFormat, d, s);
}

// ---- Pixel generators -----------------------------------------------------------

// A random pixel; premultiplied colour does not exceed its alpha.
void RandomPixel(std::mt19937& rng, int format, uint8_t* px)
{
    const SInfo f = Info(format);
    for (int b = 0; b < f.bytes; ++b)
        px[b] = static_cast<uint8_t>(rng());
    // About a quarter of the 16-bit pixels get an edge alpha, which plain random words would
    // rarely hit. The slot at index colours exists because the 16-bit formats in the lists all
    // carry alpha.
    if (f.bits == 16 && (rng() & 3) == 0)
    {
        // Edge words: 0, 1, 255, 256, 65534, 65535.
        static const uint32_t kEdges[] = {0, 1, 255, 256, 65534, 65535};
        Set(px, f, f.colours, kEdges[rng() % 6]);
    }
    // The modulus alpha + 1 keeps colour within 0 to alpha, and for alpha 0 it leaves only 0
    // without dividing by zero.
    if (f.premultiplied)
        for (int k = 0; k < 3; ++k)
            px[k] = static_cast<uint8_t>(px[k] % (px[3] + 1));
}

// Channel 0 and alpha of pixel i of a sweep: every 8-bit (colour, alpha)
// pair, only colour <= alpha for premultiplied pixels. 16-bit pixels take
// the pair widened with a random low byte.
std::vector<std::pair<uint32_t, uint32_t>> SweepValues(int format)
{
    // Yields 65536 pairs, or 256 * 257 / 2 = 32896 for the premultiplied format.
    std::vector<std::pair<uint32_t, uint32_t>> v;
    const bool premultiplied = format == keFormatBGRxA;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            if (!premultiplied || c <= a)
                v.emplace_back(c, a);
    return v;
}

void SweepPixel(std::mt19937& rng, int format, uint8_t* px, uint32_t c, uint32_t a)
{
    const SInfo f = Info(format);
    // The random fill comes first because it writes the whole pixel and would overwrite the swept
    // channels.
    RandomPixel(rng, format, px);
    const uint32_t low = f.bits == 16 ? rng() & 0xFF : 0;
    const uint32_t scale = f.bits == 16 ? 256 : 1;
    Set(px, f, 0, c * scale + low);
    // A 16-bit alpha takes either the low byte of the colour or 0, so colour and alpha words meet
    // both with equal and with different low bytes. A format without alpha only has its colour
    // swept.
    if (f.alpha)
        Set(px, f, f.colours, a * scale + ((rng() & 1) ? low : 0));
}

struct SRows
{
    std::vector<uint8_t> dst, src;
};

CRowPair MakePair(int dstFormat, uint8_t* d, int srcFormat, uint8_t* s, int n)
{
    // The pair only points at the buffers, so they have to outlive it and must not be resized
    // while it is in use.
    CRowPair pair{};
    pair.dst = {dstFormat, n, d, 0, nullptr, 0, 0, 0, 0};
    pair.src = {srcFormat, n, s, 0, nullptr, 0, 0, 0, 0};
    return pair;
}

// Runs fn on rows of n pixels starting at the given byte offsets, with
// guard bytes after the destination; checks against the model.
void CheckRow(int subMode, int dstFormat, int srcFormat, RowOpFn fn, SRows rows, int n, int dstOffset, int srcOffset)
{
    const SInfo D = Info(dstFormat), S = Info(srcFormat);
    // The model runs on its own copy, taken before the row writes. Bytes around the row keep their
    // old values in it, so the comparison below also catches writes before or after the row.
    std::vector<uint8_t> expected = rows.dst;
    for (int i = 0; i < n; ++i)
        RefPixel(subMode, dstFormat, srcFormat, expected.data() + dstOffset + i * D.bytes,
                 rows.src.data() + srcOffset + i * S.bytes);
    const std::vector<uint8_t> sourceBefore = rows.src;
    const CRowOpBlend op(subMode);
    CRowPair pair = MakePair(dstFormat, rows.dst.data() + dstOffset, srcFormat, rows.src.data() + srcOffset, n);
    // The operation is passed as the context of the row, as the executor does with the operation
    // it was built from.
    fn(&op, &pair);
    ASSERT_EQ(rows.src, sourceBefore);
    // ASSERT only leaves this function, so callers look at HasFatalFailure and stop there
    // themselves.
    for (size_t b = 0; b < expected.size(); ++b)
        ASSERT_EQ(rows.dst[b], expected[b]) << "sub-mode " << subMode << " " << CPixelFormat(dstFormat).GetName()
                                            << " <- " << CPixelFormat(srcFormat).GetName() << " n " << n << " pixel "
                                            << (static_cast<int>(b) - dstOffset) / D.bytes << " byte " << b;
}

SRows RandomRows(std::mt19937& rng, int dstFormat, int srcFormat, int n, int dstOffset, int srcOffset, int guard)
{
    const SInfo D = Info(dstFormat), S = Info(srcFormat);
    SRows rows;
    rows.dst.resize(dstOffset + n * D.bytes + guard);
    rows.src.resize(srcOffset + n * S.bytes);
    // Fills the bytes outside the pixels too, so a stray write is unlikely to store the value that
    // was already there.
    for (auto& b : rows.dst)
        b = static_cast<uint8_t>(rng());
    for (auto& b : rows.src)
        b = static_cast<uint8_t>(rng());
    // The second pass rewrites the pixels through RandomPixel, because raw random bytes would
    // break colour <= alpha for premultiplied formats.
    for (int i = 0; i < n; ++i)
    {
        RandomPixel(rng, dstFormat, rows.dst.data() + dstOffset + i * D.bytes);
        RandomPixel(rng, srcFormat, rows.src.data() + srcOffset + i * S.bytes);
    }
    return rows;
}

// Every row of every table that the model covers (the pairs without alpha
// are the copy rows, checked by identity below).
struct SRowCase
{
    int subMode, dst, src;
    RowOpFn fn;
};

std::vector<SRowCase> PortableRows()
{
    std::vector<SRowCase> cases;
    // Sub-mode 8 is left out because it shares the table of sub-mode 0, which TablesBySubMode
    // checks.
    for (int subMode : {0, 1, 2, 3, 4, 5, 6, 7, 9})
        for (const SPair& p : PairsOf(subMode))
            if (CPixelFormat(p.src).HasAlpha())
                cases.push_back(
                    {subMode, p.dst, p.src, LookupRowOpFn(GetCompositeTable(subMode), p.dst, p.src, keRowFnPortable)});
    return cases;
}

#if defined(__i386__) || defined(__x86_64__)
using row_kernel_test::X87TagWord;
// MMX registers overlay the x87 registers. A tag word of 0xFFFF marks all eight as empty, which
// holds only if the row ended with emms.
#define ASSERT_FPU_CLEAN() ASSERT_EQ(X87TagWord(), 0xFFFF)
#else
#define ASSERT_FPU_CLEAN() (void)0
#endif
}  // namespace

// ---- Tables and binding ---------------------------------------------------------

TEST(RowBlendTableTest, BindsEveryFormatPairDirectlyOrThroughItsWorkingFormat)
{
    // Runs past both ends of the valid range 0 to 9, so unknown sub-modes are checked to bind
    // nothing.
    for (int subMode = -1; subMode <= 11; ++subMode)
    {
        CRowOpBlend op(subMode);
        for (int dst = 1; dst <= 14; ++dst)
            for (int src = 1; src <= 14; ++src)
            {
                // Null pixels and zero width are enough, since the executor is only built here and
                // runs no row.
                CRowPair pair = MakePair(dst, nullptr, src, nullptr, 0);
                CRowOpExecutor executor(&op, &pair, keRowFnPortable);
                const int working = ExpectedWorkingFormat(subMode, dst, src);
                SCOPED_TRACE(testing::Message() << "sub-mode " << subMode << " " << CPixelFormat(dst).GetName()
                                                << " <- " << CPixelFormat(src).GetName());
                // A listed pair has to bind directly even where a working format exists, so this
                // case is tested first.
                if (Listed(subMode, dst, src))
                {
                    EXPECT_FALSE(executor.chained);
                    EXPECT_NE(executor.fn, nullptr);
                    EXPECT_NE(executor.fn, &NullRowFn);
                }
                else if (working != 0)
                {
                    EXPECT_TRUE(executor.chained);
                    EXPECT_EQ(executor.workingFormat, working);
                }
                else
                {
                    EXPECT_FALSE(executor.IsBound());
                }
                // A failed lookup returns NullRowFn and not a null pointer, hence the comparison
                // with its address.
                const RowOpFn mmx = op.Lookup(dst, src, keRowFnMMX, 0);
                EXPECT_EQ(mmx != &NullRowFn, HasMmxRow(subMode, dst, src));
            }
    }
}

TEST(RowBlendTableTest, TablesBySubMode)
{
    EXPECT_EQ(GetCompositeTable(-1), nullptr);
    EXPECT_EQ(GetCompositeTable(10), nullptr);
    EXPECT_EQ(GetCompositeTable(8), GetCompositeTable(0));
    for (int subMode = 0; subMode <= 9; ++subMode)
        EXPECT_NE(GetCompositeTable(subMode), nullptr) << subMode;

    // The pairs without alpha are the copy rows; the 8-bit pairs onto a
    // destination without alpha are the opaque Normal rows.
    const CRowOpTableEntry* over = GetCompositeTable(keCompositeOver);
    for (const SPair& p : kOverPairs)
    {
        if (!CPixelFormat(p.src).HasAlpha())
        {
            EXPECT_EQ(LookupRowOpFn(over, p.dst, p.src, keRowFnPortable),
                      LookupRowOpFn(RowCopyTable, p.dst, p.src, keRowFnPortable));
        }
    }
    EXPECT_EQ(LookupRowOpFn(over, keFormatBGR, keFormatBGRA, keRowFnPortable), &RowBlendOver_BGR_BGRA);
    EXPECT_EQ(LookupRowOpFn(over, keFormatGrey, keFormatGreyA, keRowFnPortable), &RowBlendOver_Grey_GreyA);
}

TEST(RowBlendTableTest, CloneKeepsTheSubModeAndUnknownSubModesRunNothing)
{
    const CRowOpBlend atop(keCompositeAtop);
    CRowOp* clone = atop.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->code, keRoRowBlend);
    // The cast relies on the code check above, and the clone belongs to the caller.
    EXPECT_EQ(static_cast<CRowOpBlend*>(clone)->subMode, keCompositeAtop);
    delete clone;

    CRowOpBlend unknown(10);
    std::vector<uint8_t> d(16, 7), s(16, 200);
    CRowPair pair = MakePair(keFormatBGRA, d.data(), keFormatBGRA, s.data(), 4);
    CRowOpExecutor executor(&unknown, &pair, keRowFnAuto);
    EXPECT_FALSE(executor.IsBound());
    // Running an unbound executor reports success and leaves the destination as it was.
    EXPECT_TRUE(executor.RunRow(&pair));
    EXPECT_EQ(d, std::vector<uint8_t>(16, 7));
}

TEST(RowBlendTableTest, GlobalOverOperationExistsAfterLoad)
{
    CRowOpBlend& global = GetGlobalBlendOp();
    EXPECT_EQ(global.code, keRoRowBlend);
    EXPECT_EQ(global.subMode, keCompositeOver);
    CRowPair pair = MakePair(keFormatBGRA, nullptr, keFormatBGRA, nullptr, 0);
    CRowOpExecutor executor(&global, &pair, keRowFnAuto);
    // No MMX row exists for this pair, so automatic selection has to arrive at the portable one.
    EXPECT_EQ(executor.fn, &RowBlendOver_BGRA_BGRA);
    EXPECT_EQ(executor.context, &global);
}

// ---- Rows against the model -------------------------------------------------------

TEST(RowBlendRowTest, EveryRowOverLengthsAndOffsetsWithGuards)
{
    std::mt19937 rng(124);
    for (const SRowCase& c : PortableRows())
        for (int n = 1; n <= 67; ++n)
            for (int offset : {0, 1, 3})
            {
                // The source starts two bytes further than the destination, so the two have
                // different alignments, and 16-bit pixels also land on odd addresses.
                CheckRow(c.subMode, c.dst, c.src, c.fn, RandomRows(rng, c.dst, c.src, n, offset, offset + 2, 16), n,
                         offset, offset + 2);
                if (testing::Test::HasFatalFailure())
                    return;
            }
}

// Every (colour, alpha) pair of channel 0 of the source against random
// destinations, then of the destination against random sources.
TEST(RowBlendRowTest, EveryRowOverAllValuePairsOfOneChannel)
{
    std::mt19937 rng(1124);
    for (const SRowCase& c : PortableRows())
        for (bool sweepSource : {true, false})
        {
            // Only one side is swept at a time; the other keeps the random pixels from RandomRows.
            const int swept = sweepSource ? c.src : c.dst;
            const auto values = SweepValues(swept);
            // One row as wide as the whole sweep, so a single call covers every pair.
            const int n = static_cast<int>(values.size());
            SRows rows = RandomRows(rng, c.dst, c.src, n, 0, 0, 8);
            const SInfo info = Info(swept);
            uint8_t* base = sweepSource ? rows.src.data() : rows.dst.data();
            for (int i = 0; i < n; ++i)
                SweepPixel(rng, swept, base + i * info.bytes, values[i].first, values[i].second);
            CheckRow(c.subMode, c.dst, c.src, c.fn, rows, n, 0, 0);
            if (testing::Test::HasFatalFailure())
                return;
        }
}

TEST(RowBlendRowTest, RegressionCases)
{
    struct SCase
    {
        int subMode, dstFormat, srcFormat;
        uint8_t dst[4], src[4], expected[4];
    };
    // Each case lists destination, source and expected bytes. In the first Atop case, channel 0 is
    // RefM(10, 255) + RefM(90, 127) = 10 + 45 = 55.
    const SCase cases[] = {
        // Half-transparent source onto an opaque destination: f = 32897.
        {keCompositeOver, keFormatBGRA, keFormatBGRA, {200, 200, 200, 255}, {10, 20, 30, 128}, {105, 110, 115, 255}},
        {8, keFormatBGRA, keFormatBGRA, {200, 200, 200, 255}, {10, 20, 30, 128}, {105, 110, 115, 255}},
        {keCompositeOver, keFormatBGRA, keFormatBGRA, {1, 2, 3, 4}, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {keCompositeOver, keFormatBGRA, keFormatBGRA, {1, 2, 3, 4}, {10, 20, 30, 0}, {1, 2, 3, 4}},
        {keCompositeOver, keFormatBGRA, keFormatBGRA, {9, 9, 9, 0}, {10, 20, 30, 128}, {10, 20, 30, 128}},
        {keCompositeOut, keFormatBGRxA, keFormatBGRxA, {90, 80, 70, 255}, {10, 20, 30, 255}, {0, 0, 0, 0}},
        {keCompositeIn, keFormatBGRxA, keFormatBGRxA, {90, 80, 70, 255}, {10, 20, 30, 128}, {10, 20, 30, 128}},
        {keCompositeAtop, keFormatBGRxA, keFormatBGRxA, {90, 80, 70, 255}, {10, 20, 30, 128}, {55, 60, 65, 255}},
        {keCompositeXor, keFormatBGRxA, keFormatBGRxA, {90, 80, 70, 255}, {10, 20, 30, 255}, {0, 0, 0, 0}},
        {keCompositeScreen,
         keFormatBGRxA,
         keFormatBGRxA,
         {255, 0, 128, 255},
         {255, 255, 128, 255},
         {255, 255, 192, 255}},
        {keCompositeMultiply,
         keFormatBGRxA,
         keFormatBGRxA,
         {255, 0, 128, 255},
         {255, 255, 128, 255},
         {255, 0, 64, 255}},
        {keCompositeDarken, keFormatBGRxA, keFormatBGRxA, {255, 0, 128, 255}, {100, 255, 128, 255}, {100, 0, 128, 255}},
        {keCompositeLighten,
         keFormatBGRxA,
         keFormatBGRxA,
         {255, 0, 128, 255},
         {100, 255, 128, 255},
         {255, 255, 128, 255}},
        // Colour above alpha: sums saturate at 255.
        {keCompositeAtop, keFormatBGRxA, keFormatBGRxA, {255, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 255}},
        {keCompositeXor, keFormatBGRxA, keFormatBGRxA, {255, 255, 255, 0}, {255, 200, 255, 0}, {255, 255, 255, 0}},
        {keCompositeMultiply, keFormatBGRxA, keFormatBGRxA, {255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}},
    };
    for (const SCase& c : cases)
        for (int mode : {keRowFnPortable, keRowFnMMX})
        {
            RowOpFn fn = LookupRowOpFn(GetCompositeTable(c.subMode), c.dstFormat, c.srcFormat, mode);
            // Many cases have no MMX row; they run in portable mode only.
            if (fn == &NullRowFn)
                continue;
            if (mode == keRowFnMMX && !IsMmxUsable())
                continue;
            // The row blends in place, so each mode starts from fresh copies.
            uint8_t d[4], s[4];
            std::memcpy(d, c.dst, 4);
            std::memcpy(s, c.src, 4);
            const CRowOpBlend op(c.subMode);
            CRowPair pair = MakePair(c.dstFormat, d, c.srcFormat, s, 1);
            fn(&op, &pair);
            EXPECT_EQ(std::vector<uint8_t>(d, d + 4), std::vector<uint8_t>(c.expected, c.expected + 4))
                << "sub-mode " << c.subMode << " mode " << mode;
        }
}

// ---- MMX rows ---------------------------------------------------------------------

TEST(RowBlendMmxTest, EqualsPortableOverLengthsAndAlignments)
{
    if (!IsMmxUsable())
        GTEST_SKIP() << "no MMX";
    std::mt19937 rng(9124);
    for (int subMode : {keCompositeAtop, keCompositeIn, keCompositeOut, keCompositeXor})
    {
        const CRowOpTableEntry* table = GetCompositeTable(subMode);
        const RowOpFn portable = LookupRowOpFn(table, keFormatBGRxA, keFormatBGRxA, keRowFnPortable);
        const RowOpFn mmx = LookupRowOpFn(table, keFormatBGRxA, keFormatBGRxA, keRowFnMMX);
        ASSERT_NE(mmx, &NullRowFn);
        // Without this check the comparison below could pass by running one function against
        // itself.
        ASSERT_NE(mmx, portable);
        EXPECT_EQ(LookupRowOpFn(table, keFormatBGRxA, keFormatBGRxA, keRowFnAuto), mmx);
        const CRowOpBlend op(subMode);
        // Covers every pairing of alignments within 8 bytes, the size of an MMX register. Length 0
        // checks that an empty row writes nothing.
        for (int n = 0; n <= 100; ++n)
            for (int dstOffset = 0; dstOffset < 8; ++dstOffset)
                for (int srcOffset = 0; srcOffset < 8; ++srcOffset)
                {
                    SRows rows = RandomRows(rng, keFormatBGRxA, keFormatBGRxA, n, dstOffset, srcOffset, 16);
                    // Copied before the portable row runs, so both variants start from the same
                    // destination.
                    std::vector<uint8_t> byMmx = rows.dst;
                    CRowPair pair = MakePair(keFormatBGRxA, rows.dst.data() + dstOffset, keFormatBGRxA,
                                             rows.src.data() + srcOffset, n);
                    portable(&op, &pair);
                    // Only the destination pointer changes; both variants read the same source
                    // buffer.
                    pair.dst.pixels = byMmx.data() + dstOffset;
                    mmx(&op, &pair);
                    ASSERT_FPU_CLEAN();
                    ASSERT_EQ(byMmx, rows.dst)
                        << "sub-mode " << subMode << " n " << n << " offsets " << dstOffset << ", " << srcOffset;
                }
    }
    // Ordinary floating-point arithmetic still has to work after the MMX rows. volatile keeps the
    // compiler from computing the result at build time.
    volatile double third = 1.0;
    third /= 3.0;
    EXPECT_DOUBLE_EQ(third * 3.0, 1.0);
}

// Over every valid (colour, alpha) pair of both halves' channel 0, and over
// arbitrary bytes, where both variants saturate their sums alike.
TEST(RowBlendMmxTest, EqualsPortableOverAllValidPairsAndSaturatesAlike)
{
    if (!IsMmxUsable())
        GTEST_SKIP() << "no MMX";
    std::mt19937 rng(19124);
    const auto values = SweepValues(keFormatBGRxA);
    const int n = static_cast<int>(values.size());
    for (int subMode : {keCompositeAtop, keCompositeIn, keCompositeOut, keCompositeXor})
    {
        const CRowOpTableEntry* table = GetCompositeTable(subMode);
        const CRowOpBlend op(subMode);
        // Pass 0 sweeps the source, pass 1 the destination, and pass 2 uses raw bytes in which
        // colour may exceed alpha, so that sums overflow.
        for (int pass = 0; pass < 3; ++pass)
        {
            SRows rows = RandomRows(rng, keFormatBGRxA, keFormatBGRxA, n, 0, 0, 0);
            for (int i = 0; i < n; ++i)
            {
                if (pass < 2)
                {
                    uint8_t* px = (pass == 0 ? rows.src : rows.dst).data() + 4 * i;
                    SweepPixel(rng, keFormatBGRxA, px, values[i].first, values[i].second);
                }
                else
                {
                    for (int b = 0; b < 4; ++b)
                    {
                        rows.dst[4 * i + b] = static_cast<uint8_t>(rng());
                        rows.src[4 * i + b] = static_cast<uint8_t>(rng());
                    }
                }
            }
            std::vector<uint8_t> byMmx = rows.dst;
            CRowPair pair = MakePair(keFormatBGRxA, rows.dst.data(), keFormatBGRxA, rows.src.data(), n);
            LookupRowOpFn(table, keFormatBGRxA, keFormatBGRxA, keRowFnPortable)(&op, &pair);
            pair.dst.pixels = byMmx.data();
            LookupRowOpFn(table, keFormatBGRxA, keFormatBGRxA, keRowFnMMX)(&op, &pair);
            ASSERT_FPU_CLEAN();
            ASSERT_EQ(byMmx, rows.dst) << "sub-mode " << subMode << " pass " << pass;
        }
    }
}

// ---- Opacity scaling --------------------------------------------------------------

TEST(RowBlendOpacityTest, ScalesAlphaOrAllBytesByEveryOpacity)
{
    // Starts below and ends above the formats of the binding test, so out-of-range values have to
    // return null too.
    for (int format = -1; format <= 19; ++format)
    {
        if (format != keFormatBGRA && format != keFormatBGRxA)
        {
            EXPECT_EQ(GetOpacityScaleRowFn(format), nullptr) << format;
        }
    }

    std::mt19937 rng(7);
    for (int format : {keFormatBGRA, keFormatBGRxA})
    {
        const OpacityScaleRowFn fn = GetOpacityScaleRowFn(format);
        ASSERT_NE(fn, nullptr);
        // Opacity 0 turns the scaled bytes into 0, and 255 leaves them unchanged.
        for (int o = 0; o < 256; ++o)
        {
            // 256 pixels, byte v of pixel v in every channel position rotated.
            std::vector<uint8_t> row(4 * 256 + 8);
            for (auto& b : row)
                b = static_cast<uint8_t>(rng());
            // Adding a constant modulo 256 only reorders the bytes, so every channel still sees
            // all 256 values while the channels of one pixel differ. At v = 200, channel 1 holds
            // 261 - 256 = 5.
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 4; ++k)
                    row[4 * v + k] = static_cast<uint8_t>(v + 61 * k);
            std::vector<uint8_t> expected = row;
            // Straight colour does not depend on alpha, so only channel 3 changes; premultiplied
            // colour has to shrink along with it. The 8 bytes after the last pixel stay as they
            // were and act as a guard.
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 4; ++k)
                    if (format == keFormatBGRxA || k == 3)
                        expected[4 * v + k] = static_cast<uint8_t>(RefM(row[4 * v + k], o));
            fn(row.data(), 256, static_cast<uint8_t>(o));
            ASSERT_EQ(row, expected) << "opacity " << o;
        }
        // A count of 0 has to leave the buffer alone.
        std::vector<uint8_t> untouched(8, 77);
        fn(untouched.data(), 0, 3);
        EXPECT_EQ(untouched, std::vector<uint8_t>(8, 77));
    }
}
