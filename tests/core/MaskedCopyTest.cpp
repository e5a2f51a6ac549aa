/*
 * Compares MaskedConvertCopy with a slow model that works out one pixel at a time. ReferenceCopy
 * walks the source view, skips pixels the placed mask does not reach and hands the others to
 * ReferencePixel; the result is compared byte for byte with the destination's view. Images come
 * from generators with fixed seeds, so a failing run repeats with the same pixels. The fixture
 * swaps the timing clock for the length of a test, which makes the cancel callback's call count
 * predictable. Further tests cover palettes, hand-computed pixels, cancelling and refused
 * arguments.
 */
#include "core/MaskedCopy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MaskedTestSupport.h"

using namespace masktest;

namespace
{
struct CCopyPair
{
    int target;
    int source;
    // Doubles as the index of the alpha channel, which follows the colour channels: 1 for GreyA, 3
    // for BGRA.
    int colour;  // colour channels shared by both
    bool sourceAlpha;
    // Width of one channel, the same in source and target, as depths are not converted.
    int bits;
};

// TableFlagWithoutTableUsesTheMask picks a row by its index, 7, so a row added before that one
// changes what that test runs.
constexpr CCopyPair kCopyPairs[] = {
    // clang-format off
    {keFormatIndex8A, keFormatIndex8, 1, false, 8},      {keFormatIndex8A, keFormatIndex8A, 1, true, 8},
    {keFormatIndex8A, keFormatGrey, 1, false, 8},        {keFormatIndex8A, keFormatGreyA, 1, true, 8},
    {keFormatGreyA, keFormatGrey, 1, false, 8},          {keFormatGreyA, keFormatGreyA, 1, true, 8},
    {keFormatBGRA, keFormatBGR, 3, false, 8},            {keFormatBGRA, keFormatBGRA, 3, true, 8},
    // clang-format on
    {keFormatGreyA_u16, keFormatGrey_u16, 1, false, 16},
    {keFormatGreyA_u16, keFormatGreyA_u16, 1, true, 16},
    // clang-format off
    {keFormatBGRA_u16, keFormatBGR_u16, 3, false, 16},   {keFormatBGRA_u16, keFormatBGRA_u16, 3, true, 16},
    // clang-format on
};

enum EMode
{
    // The destination's alpha stays 0 in this mode.
    keNoMask,
    keMaskAlpha,      // alpha from the mask
    keMaskWithTable,  // the table offered (used only for sources with alpha)
};

// The multiply table as the library documents it: entry p = (p + 128) / 255.
const std::vector<uint8_t>& MultiplyTable()
{
    // Built on the first call and kept for the whole run, so the data pointer handed to the copy
    // stays valid.
    static const std::vector<uint8_t> table = [] {
        // The largest product of two bytes is 255 * 255 = 65025, which needs 65026 entries.
        std::vector<uint8_t> t(65026);
        // Adding 128 rounds instead of cutting off: p = 126 gives 254 / 255 = 0, p = 127 gives 255
        // / 255 = 1.
        for (size_t p = 0; p < t.size(); ++p)
            t[p] = static_cast<uint8_t>((p + 128) / 255);
        return t;
    }();
    return table;
}

// One destination pixel from a source pixel and a mask byte.
void ReferencePixel(const CCopyPair& pair, EMode mode, uint8_t* dst, const uint8_t* src, uint32_t m)
{
    // Colour is copied as it is in all modes, even where the mask byte is 0; the mask acts on
    // alpha alone.
    for (int c = 0; c < pair.colour; ++c)
        SetChannel(dst, c, pair.bits, GetChannel(src, c, pair.bits));
    if (mode == keNoMask)
        return;
    // Times 257 repeats the byte in both halves of the 16-bit value, so 1 becomes 257 and 255
    // becomes 65535, the full range.
    uint32_t alpha = pair.bits == 8 ? m : m * 257;
    // A 16-bit source with alpha is combined with the mask whether or not the table is offered; an
    // 8-bit one only with the table. In the other cases the mask replaces the source's alpha.
    if (pair.sourceAlpha && (pair.bits == 16 || mode == keMaskWithTable))
    {
        const uint32_t a = GetChannel(src, pair.colour, pair.bits);
        if (pair.bits == 8)
        {
            // Worked out here rather than read from the table, so the table's use is checked too.
            // An opaque pixel returns the mask: a = 255, m = 77 gives 19763 / 255 = 77.
            alpha = (a * m + 128) / 255;
        }
        else
        {
            // Shifts stand in for a division by 255. The largest value, 255 * 65535 + 128 =
            // 16711553, fits easily in 32 bits.
            const uint32_t t = m * a + 128;
            // Full alpha under a full mask loses one: t = 16711553, t >> 8 = 65279, the sum
            // 16776832 shifted by 8 is 65534. RegressionValues pins this result.
            alpha = (t + (t >> 8)) >> 8;
        }
    }
    SetChannel(dst, pair.colour, pair.bits, alpha);
}

// The expected destination view: zero, with the intersection of the source's
// view and the placed mask written.
std::vector<uint8_t> ReferenceCopy(const CCopyPair& pair, EMode mode, const CRasterImage& source,
                                   const CRasterImage* mask, CMaskOffset offset)
{
    const int width = source.GetWidth();
    const int targetBytes = PixelBytes(pair.target);
    const int sourceBytes = PixelBytes(pair.source);
    // The zero fill is part of the expected result: a pixel the mask misses keeps zero in colour
    // as well as alpha, and without a mask alpha keeps this zero.
    std::vector<uint8_t> out(static_cast<size_t>(width) * source.GetHeight() * targetBytes, 0);
    const std::vector<uint8_t> src = ViewBytes(source);
    const std::vector<uint8_t> weights = mask != nullptr ? ViewBytes(*mask) : std::vector<uint8_t>();
    const CIntRect s = source.GetViewRect();
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t m = 0;
            if (mask != nullptr)
            {
                // Both view rectangles count in their own image's coordinates, and the offset
                // moves the mask within the source's. With source left 5, offset -5 and mask left
                // 2, column x = 0 reads mask column 5 + 5 - 2 = 8.
                const int mx = s.left + x - offset.x - mask->GetViewRect().left;
                const int my = s.top + y - offset.y - mask->GetViewRect().top;
                // Has to come before the index is formed, because a negative mx or my would turn
                // into a huge size_t.
                if (mx < 0 || my < 0 || mx >= mask->GetWidth() || my >= mask->GetHeight())
                    continue;
                m = weights[static_cast<size_t>(my) * mask->GetWidth() + mx];
            }
            const size_t i = static_cast<size_t>(y) * width + x;
            ReferencePixel(pair, mode, &out[i * targetBytes], &src[i * sourceBytes], m);
        }
    return out;
}

// Advances one second per read, so every progress report is due.
class CSteppingClock final : public ITimingClock
{
public:
    uint64_t ReadCounter() override { return m_counter += 1000; }
    uint64_t CounterFrequency() override { return 1000; }
    uint64_t ReadCycles() override { return 0; }

private:
    uint64_t m_counter = 0;
};

class MaskedCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture owns the new clock, so TearDown has to put the old one back before m_clock
        // is destroyed.
        m_previous = SetTimingClock(&m_clock);
        ElapsedSeconds();
    }
    void TearDown() override { SetTimingClock(m_previous); }

    CSteppingClock m_clock;
    ITimingClock* m_previous = nullptr;
};

// The callback receives nothing but the tracker, so its limit and its count live in globals. Both
// must be set again before each run.
int g_cancelAfter = 0;
int g_cancelCalls = 0;

int CancelAfterSomeRows(CProgressTracker*)
{
    // Counts before comparing: a limit of 0 cancels on the first call, a limit of 5 lets five
    // calls pass and cancels on the sixth.
    return ++g_cancelCalls > g_cancelAfter ? 1 : 0;
}
}  // namespace

// Every accepted pair in every mode, from a view at an odd offset that crosses
// a band boundary, through a mask view moved partly outside the source.
TEST_F(MaskedCopy, EveryPairMatchesReference)
{
    std::mt19937 rng(1406);
    // With the views below, mask column x + 8 meets source column x, so the 150-wide mask covers
    // columns 0 to 141 of 181 and the rest must stay zero. All 140 rows are covered.
    const CMaskOffset offset = {-5, -4};
    for (const CCopyPair& pair : kCopyPairs)
    {
        SCOPED_TRACE(std::string(CPixelFormat(pair.target).GetName()) + " from " + CPixelFormat(pair.source).GetName());
        const CRasterImage source = RandomView(pair.source, 5, 3, 181, 140, rng);
        // Extremes put many 0 and 255 bytes in the mask, so both ends of the alpha range are met
        // often.
        const CRasterImage mask = RandomView(keFormatGrey, 2, 1, 150, 160, rng, true);
        // All modes share one source and one mask, so a failure in a single mode points to that
        // mode's path.
        for (EMode mode : {keNoMask, keMaskAlpha, keMaskWithTable})
        {
            SCOPED_TRACE(mode);
            const CRasterImage* maskUsed = mode == keNoMask ? nullptr : &mask;
            CRasterImage destination;
            CProgressTracker parent;
            // The table is passed in all modes; the flag alone decides whether it may be used.
            ASSERT_EQ(0, MaskedConvertCopy(&parent, &source, &destination, pair.target, maskUsed,
                                           MultiplyTable().data(), mode == keMaskWithTable, &offset)
                             .GetCode());
            EXPECT_EQ(pair.target, destination.GetViewFormat());
            EXPECT_EQ(source.GetViewRect().left, destination.GetViewRect().left);
            EXPECT_EQ(source.GetViewRect().top, destination.GetViewRect().top);
            EXPECT_EQ(source.GetWidth(), destination.GetWidth());
            EXPECT_EQ(source.GetHeight(), destination.GetHeight());
            EXPECT_EQ(ReferenceCopy(pair, mode, source, maskUsed, offset), ViewBytes(destination));
            // A new parent starts each run, so 1 means the call moved it by exactly one step.
            EXPECT_EQ(1, parent.GetStepsDone());
        }
    }
}

// The table flag without a table falls back to the mask as alpha.
TEST_F(MaskedCopy, TableFlagWithoutTableUsesTheMask)
{
    std::mt19937 rng(1407);
    const CCopyPair& pair = kCopyPairs[7];  // BGRA from BGRA
    const CRasterImage source = RandomView(pair.source, 1, 2, 60, 30, rng);
    // The mask's view has the source's rectangle, so without an offset it covers the whole source.
    const CRasterImage mask = RandomView(keFormatGrey, 1, 2, 60, 30, rng);
    CRasterImage destination;
    ASSERT_EQ(0, MaskedConvertCopy(nullptr, &source, &destination, pair.target, &mask, nullptr, true).GetCode());
    EXPECT_EQ(ReferenceCopy(pair, keMaskAlpha, source, &mask, {0, 0}), ViewBytes(destination));
}

// Index8A destinations get the grey ramp for grey sources, else the source's palette.
TEST_F(MaskedCopy, IndexedTargetsTakeAPalette)
{
    std::mt19937 rng(1408);
    const CRasterImage grey = RandomView(keFormatGreyA, 0, 0, 20, 10, rng);
    CRasterImage destination;
    ASSERT_EQ(0, MaskedConvertCopy(nullptr, &grey, &destination, keFormatIndex8A).GetCode());
    ASSERT_NE(nullptr, destination.GetPalette());
    EXPECT_EQ(0, std::memcmp(GreyRampPalette, destination.GetPalette(), sizeof(uint32_t) * 256));

    std::vector<uint32_t> palette(256);
    // Keeps the low 24 bits, leaving the top byte of each entry 0.
    for (uint32_t& e : palette)
        e = rng() & 0xFFFFFFu;
    CRasterImage indexed;
    // Only 100 of the 256 entries are given, so the copy has to carry the palette's size along
    // with its colours.
    ASSERT_EQ(0, indexed.Create(20, 10, keFormatIndex8, nullptr, palette.data(), 100).GetCode());
    // Reuses the destination, which still holds the grey ramp; the second copy must replace that
    // palette.
    ASSERT_EQ(0, MaskedConvertCopy(nullptr, &indexed, &destination, keFormatIndex8A).GetCode());
    EXPECT_EQ(100, destination.GetPaletteSize());
    EXPECT_EQ(0, std::memcmp(palette.data(), destination.GetPalette(), sizeof(uint32_t) * 100));
}

// Values the copy is known by.
TEST_F(MaskedCopy, RegressionValues)
{
    struct CCase
    {
        const char* what;
        int target, source;
        std::vector<uint32_t> pixel;
        uint32_t m;
        bool useTable;
        std::vector<uint32_t> expected;
    };
    // The rows use mask 77 because it tells the paths apart: alpha 10 gives 77 without the table,
    // but would give (770 + 128) / 255 = 3 with it.
    const CCase cases[] = {
        {"BGR takes the mask as alpha", keFormatBGRA, keFormatBGR, {1, 2, 3}, 77, false, {1, 2, 3, 77}},
        {"opaque BGRA through the table gives the mask",
         keFormatBGRA,
         keFormatBGRA,
         {1, 2, 3, 255},
         77,
         true,
         {1, 2, 3, 77}},
        {"BGRA without the table drops its alpha", keFormatBGRA, keFormatBGRA, {1, 2, 3, 10}, 77, false, {1, 2, 3, 77}},
        {"16-bit grey widens the mask", keFormatGreyA_u16, keFormatGrey_u16, {4000}, 255, false, {4000, 65535}},
        {"16-bit full alpha, full mask",
         keFormatBGRA_u16,
         keFormatBGRA_u16,
         {5, 6, 7, 65535},
         255,
         false,
         {5, 6, 7, 65534}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRasterImage source, mask, destination;
        ASSERT_EQ(0, source.Create(2, 1, c.source).GetCode());
        ASSERT_EQ(0, mask.Create(2, 1, keFormatGrey).GetCode());
        // Sets the second pixel of the row, so a wrong pixel step in source, mask or destination
        // shows up.
        SetPixel(source, 1, 0, c.pixel);
        SetPixel(mask, 1, 0, {c.m});
        ASSERT_EQ(0,
                  MaskedConvertCopy(nullptr, &source, &destination, c.target, &mask, MultiplyTable().data(), c.useTable)
                      .GetCode());
        // The length of the expected list decides how many channels are read back.
        EXPECT_EQ(c.expected, GetPixel(destination, 1, 0, static_cast<int>(c.expected.size())));
    }
}

// A mask wholly outside the source copies nothing and succeeds.
TEST_F(MaskedCopy, MaskOutsideTheSourceCopiesNothing)
{
    std::mt19937 rng(1409);
    const CRasterImage source = RandomView(keFormatBGR, 3, 3, 50, 40, rng);
    const CRasterImage mask = RandomView(keFormatGrey, 0, 0, 20, 20, rng);
    // The source spans columns 3 to 52 and rows 3 to 42. Offset 53 starts the mask one column past
    // the right edge, and -17 ends its 20 rows at row 2, just above the top. At INT_MAX, offset
    // plus mask size no longer fits an int.
    for (const CMaskOffset offset :
         {CMaskOffset{53, 0}, CMaskOffset{0, -17}, CMaskOffset{INT_MAX, INT_MAX}, CMaskOffset{INT_MIN, 0}})
    {
        CRasterImage destination;
        ASSERT_EQ(
            0,
            MaskedConvertCopy(nullptr, &source, &destination, keFormatBGRA, &mask, nullptr, false, &offset).GetCode());
        EXPECT_EQ(50, destination.GetWidth());
        EXPECT_EQ(40, destination.GetHeight());
        // The destination still gets the source's full size, 50 by 40 pixels of 4 bytes, all zero.
        EXPECT_EQ(std::vector<uint8_t>(50 * 40 * 4, 0), ViewBytes(destination));
    }
}

// A cancel frees the destination's pixels and answers 100; the child range
// still ends, moving the parent to its next step.
TEST_F(MaskedCopy, CancelLeavesNoPixels)
{
    std::mt19937 rng(1410);
    const CRasterImage source = RandomView(keFormatGreyA_u16, 1, 1, 30, 40, rng);
    const CRasterImage mask = RandomView(keFormatGrey, 0, 0, 30, 40, rng);
    for (int after : {0, 5})
    {
        g_cancelAfter = after;
        g_cancelCalls = 0;
        CProgressTracker parent;
        // Two steps leave one open after the call, so the parent's move to its next step can be
        // seen.
        parent.SetStepCount(2);
        parent.SetCancelCallback(CancelAfterSomeRows);
        CRasterImage destination;
        EXPECT_EQ(keErrStopped, MaskedConvertCopy(&parent, &source, &destination, keFormatGreyA_u16, &mask).GetCode());
        EXPECT_FALSE(destination.HasPixels());
        // The call that cancels is the last one: no callback may follow it.
        EXPECT_EQ(after + 1, g_cancelCalls);
        EXPECT_EQ(1, parent.GetStepsDone());
    }
}

// Bad arguments answer 101 and leave the destination byte-identical.
TEST_F(MaskedCopy, RefusalsLeaveTheDestinationUntouched)
{
    std::mt19937 rng(1411);
    const CRasterImage empty;
    const CRasterImage greyMask = RandomView(keFormatGrey, 0, 0, 10, 10, rng);
    const CRasterImage greyAMask = RandomView(keFormatGreyA, 0, 0, 10, 10, rng);
    const CRasterImage wideMask = RandomView(keFormatGrey_u16, 0, 0, 10, 10, rng);
    struct CCase
    {
        const char* what;
        int source;  // keFormatNone: no source; -1: an empty one
        int target;
        const CRasterImage* mask;
    };
    // The last three rows use pairs that are accepted with a proper mask, so only the mask can
    // cause their refusal.
    const CCase cases[] = {
        {"target BGR", keFormatBGR, keFormatBGR, nullptr},
        {"target premultiplied", keFormatBGRA, keFormatBGRxA, nullptr},
        {"target 16-bit grey", keFormatGrey_u16, keFormatGrey_u16, nullptr},
        {"target none", keFormatBGR, keFormatNone, nullptr},
        {"no source", keFormatNone, keFormatBGRA, nullptr},
        {"empty source", -1, keFormatBGRA, nullptr},
        {"colour into grey", keFormatBGR, keFormatGreyA, nullptr},
        {"grey into colour", keFormatGrey, keFormatBGRA, &greyMask},
        {"16-bit into 8-bit", keFormatBGRA_u16, keFormatBGRA, nullptr},
        {"8-bit into 16-bit", keFormatBGRA, keFormatBGRA_u16, nullptr},
        {"premultiplied source", keFormatBGRxA, keFormatBGRA, nullptr},
        {"indices into grey", keFormatIndex8, keFormatGreyA, nullptr},
        {"colour into indexed", keFormatBGR, keFormatIndex8A, nullptr},
        {"empty mask", keFormatBGR, keFormatBGRA, &empty},
        {"mask with alpha", keFormatBGR, keFormatBGRA, &greyAMask},
        {"16-bit mask", keFormatBGR_u16, keFormatBGRA_u16, &wideMask},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRasterImage source;
        // Both special values leave this image empty; for keFormatNone a null pointer is passed
        // below in its place.
        if (c.source > 0)
            source = RandomView(c.source, 1, 1, 12, 9, rng);
        // Starts with real pixels at an odd position, so a destination that was cleared or created
        // anew before the refusal would be noticed.
        CRasterImage destination = RandomView(keFormatGreyA, 2, 1, 7, 5, rng);
        const std::vector<uint8_t> before = ViewBytes(destination);
        EXPECT_EQ(keErrInvalidArgument, MaskedConvertCopy(nullptr, c.source == keFormatNone ? nullptr : &source,
                                                          &destination, c.target, c.mask)
                                            .GetCode());
        EXPECT_EQ(keFormatGreyA, destination.GetViewFormat());
        EXPECT_EQ(2, destination.GetViewRect().left);
        EXPECT_EQ(before, ViewBytes(destination));
    }

    // The destination may not be missing, the source or the mask.
    CRasterImage source = RandomView(keFormatGreyA, 0, 0, 12, 9, rng);
    // Not const, because it is also offered as the destination.
    CRasterImage mask = RandomView(keFormatGrey, 0, 0, 12, 9, rng);
    const std::vector<uint8_t> sourceBefore = ViewBytes(source);
    const std::vector<uint8_t> maskBefore = ViewBytes(mask);
    EXPECT_EQ(keErrInvalidArgument, MaskedConvertCopy(nullptr, &source, nullptr, keFormatGreyA).GetCode());
    EXPECT_EQ(keErrInvalidArgument, MaskedConvertCopy(nullptr, &source, &source, keFormatGreyA).GetCode());
    // Here one image is both mask and destination, and writing the result would destroy the
    // weights still to be read.
    EXPECT_EQ(keErrInvalidArgument, MaskedConvertCopy8(nullptr, &source, &mask, keFormatGreyA, &mask).GetCode());
    EXPECT_EQ(sourceBefore, ViewBytes(source));
    EXPECT_EQ(maskBefore, ViewBytes(mask));
}
