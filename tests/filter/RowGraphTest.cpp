/*
 * Checks the row-by-row runs of RunRowGraphOp against results that the reference helpers compute
 * from whole planes, and checks the border mapping and the per-key tables directly. A streaming
 * case is usually described by a CRunSetup that feeds both sides: SetupRequest turns it into a
 * request and RefOperation into expected planes. Destinations are often filled with a marker byte
 * first, so that a stray write shows up as a difference. Two settings outlive a single run, the
 * border mode of CRefPlane and the installed allocation check, and the code that changes them puts
 * them back.
 */
#include "filter/RowGraph.h"
#include "filter/RowGraphOpsBuilders.h"

#include "filter/RowGraphReference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace
{

// ---- Border mapping -----------------------------------------------------

struct CBorderCase
{
    int32_t index, start, end, mode, expected;
};

TEST(RowGraphBorder, MapsIndicesOutsideTheRange)
{
    // The end is exclusive. The mirror rows fit a modulo rule: past the end, 12 in 0..10 gives 9 -
    // (12 - 10) % 10 = 7, and below the start, -1000000 in 0..3 gives 1000000 % 3 = 1. A
    // back-and-forth reflection would give 0 there, so the far cases tell the two apart. INT32_MIN
    // has no positive int32_t counterpart and so cannot simply be negated; 2147483648 % 7 is 2,
    // which leaves 7 - 2 = 5.
    const CBorderCase cases[] = {
        // mirror: the start is not repeated, the end is
        {-1, 0, 10, keBorderMirror, 1},
        {-3, 0, 10, keBorderMirror, 3},
        {10, 0, 10, keBorderMirror, 9},
        {12, 0, 10, keBorderMirror, 7},
        {5, 0, 10, keBorderMirror, 5},
        {-1, 0, 1, keBorderMirror, 0},
        {3, 0, 2, keBorderMirror, 0},
        {2, 4, 8, keBorderMirror, 6},
        {8, 4, 8, keBorderMirror, 7},
        {-1, 0, 10, 7, 1},  // any other mode mirrors
        // wrap
        {-4, 0, 4, keBorderWrap, 0},
        {-1, 0, 4, keBorderWrap, 3},
        {5, 0, 4, keBorderWrap, 1},
        {-6, 2, 6, keBorderWrap, 2},
        // replicate
        {-2, 0, 4, keBorderReplicate, 0},
        {6, 0, 4, keBorderReplicate, 3},
        // far outside stays in range
        {-1000000, 0, 3, keBorderMirror, 1},
        {1000000, 0, 3, keBorderMirror, 1},
        {INT32_MIN, 0, 7, keBorderWrap, 5},
        // an empty range maps to its start
        {5, 3, 3, keBorderMirror, 3},
    };
    for (const CBorderCase& c : cases)
        EXPECT_EQ(MapBorderIndex(c.index, c.start, c.end, c.mode), c.expected)
            << "index " << c.index << " in " << c.start << ".." << c.end << " mode " << c.mode;
}

// ---- Tables -------------------------------------------------------------

TEST(RowGraphTables, OperationsByKey)
{
    struct COp
    {
        int32_t key;
        const char* name;
        // Where minimum and maximum are equal, as for keys 0, 4 and 6, clamping leaves one
        // possible window whatever the request asks for.
        int32_t minimum, maximum, lag;
    };
    const COp ops[] = {
        // clang-format off
        {0, "Multichannel", 5, 5, 0},           {1, "Interpolar", 3, 37, 1},
        {2, "Blur", 3, 101, 1},                 {3, "Median", 3, 33, 1},
        {4, "Copy", 1, 1, 0},                   {5, "Noise estimates", 3, 55, 0},
        // clang-format on
        {6, "Remove JPEG artefacts", 5, 5, 0},
    };
    for (const COp& op : ops)
    {
        ASSERT_NE(FindGraphOpBuilder(op.key), nullptr) << op.key;
        EXPECT_STREQ(GetGraphOpName(op.key), op.name);
        // Starting from -1, which is not a limit of any key, shows that the call wrote both
        // values.
        int32_t lo = -1, hi = -1;
        GetGraphOpWindowRange(op.key, &lo, &hi);
        EXPECT_EQ(lo, op.minimum) << op.name;
        EXPECT_EQ(hi, op.maximum) << op.name;
        EXPECT_EQ(GetGraphOpLagFlag(op.key), op.lag) << op.name;
    }
    // An unknown key still gets defined answers: null for the builder and the name, a range of
    // 0..0, and a lag flag of -1, which keeps it apart from known keys whose flag is 0.
    for (int32_t key : {-1, 7, 100})
    {
        EXPECT_EQ(FindGraphOpBuilder(key), nullptr);
        EXPECT_EQ(GetGraphOpName(key), nullptr);
        int32_t lo = -1, hi = -1;
        GetGraphOpWindowRange(key, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
        EXPECT_EQ(GetGraphOpLagFlag(key), -1);
    }
}

// ---- Streaming against the whole-image reference ------------------------

struct CRunSetup
{
    int32_t key = 2;
    // The window as asked for. It may be even or out of range, because the run and EffectiveWindow
    // each adjust it.
    int32_t window = 3;
    int32_t model = 0;
    // -1 selects no single channel. Other values count across the colour models, three to a model,
    // so channel 2 of model 1 is 1 * 3 + 2 = 5.
    int32_t channel = -1;
    // On the reference side, variant and shift are passed on to RefNoise alone, so they matter for
    // key 5 only.
    int32_t variant = 0;
    int32_t shift = 0;
};

// The window the module runs with: clamped to the key's range, then odd.
int32_t EffectiveWindow(int32_t key, int32_t window)
{
    int32_t lo, hi;
    GetGraphOpWindowRange(key, &lo, &hi);
    // Clamping first and then setting the lowest bit cannot leave the range, because the upper
    // limits listed in the table test are all odd. For key 5 a window of 200 becomes 55 and stays
    // there; for key 2 a window of 4 is in range and becomes 5.
    window = std::min(hi, std::max(lo, window));
    // The fixed windows are written out, so for keys 0, 4 and 6 the range looked up above has no
    // influence on the reference.
    return key == 4 ? 1 : (key == 0 || key == 6) ? 5 : (window | 1);
}

// Computes one expected plane inside the callback given to RefExpectRun. Key 4 falls to the
// default and gets its plane back unchanged. Key 0 would end there too, so a test of key 0 has to
// call RefMultichannel itself, which also needs the selector that is ignored here.
CRefPlane RefOperation(const CRunSetup& s, const CRefPlane& p, int /*selector*/)
{
    const int b = EffectiveWindow(s.key, s.window);
    switch (s.key)
    {
    case 1: return RefInterpolar(p, b);
    case 2: return RefBlur(p, b);
    case 3: return RefMedian(p, b);
    case 5: return RefNoise(p, b, s.variant, s.shift);
    case 6: return RefJpeg(p);
    default: return p;
    }
}

CRowGraphRequest SetupRequest(const CRunSetup& s, const CRefImage& src, CRefImage& dst, bool contiguous)
{
    // The request carries the window unadjusted, so that the run has to do its own clamping; only
    // the reference goes through EffectiveWindow.
    CRowGraphRequest q = RefRequest(src, dst, s.key, s.window, contiguous);
    q.params[keGraphParamColorModel] = s.model;
    q.params[keGraphParamChannel] = s.channel;
    q.params[keGraphParamNoiseVariant] = s.variant;
    q.params[keGraphParamShift] = s.shift;
    return q;
}

// Runs one setup and returns whether the destination matched the reference.
::testing::AssertionResult RunMatchesReference(const CRunSetup& s, int w, int h, int bits, uint32_t seed,
                                               bool contiguous)
{
    CRefImage src(w, h, bits);
    RefFillImage(src, seed);
    CRefImage dst(w, h, bits, 0x5A);
    // Copied before either side computes, so bytes that the reference leaves alone hold 0x5A in
    // both images and the run must leave them alone too.
    CRefImage expected(dst);
    RefExpectRun(src, expected, s.model, s.channel,
                 [&](const CRefPlane& p, int sel) { return RefOperation(s, p, sel); });
    if (!RunRowGraphOp(SetupRequest(s, src, dst, contiguous)))
        return ::testing::AssertionFailure() << "run failed";
    // Compares the full stride and not just the pixels, so where a row has padding, a write past
    // its last pixel fails as well.
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < dst.stride; ++i)
            if (dst.rows[y][i] != expected.rows[y][i])
                return ::testing::AssertionFailure() << "row " << y << " byte " << i << ": " << int(dst.rows[y][i])
                                                     << " expected " << int(expected.rows[y][i]);
    return ::testing::AssertionSuccess();
}

// Sizes 1..60 in either direction, every pixel size, windows from 3 up to
// beyond the image's smaller side, both source layouts.
TEST(RowGraphStreaming, MatchesWholeImageReference)
{
    const int kBits[4] = {8, 16, 24, 32};
    for (int32_t key : {2, 3, 5, 6})
    {
        // A fixed seed for each key makes the cases repeatable, and a change to one key's draws
        // does not disturb the cases of another.
        std::mt19937 rng(1000 + key);
        int32_t lo, hi;
        GetGraphOpWindowRange(key, &lo, &hi);
        for (int size = 1; size <= 60; ++size)
            for (int turn = 0; turn < 2; ++turn)
            {
                // Turn 0 walks the width through 1..60 with a random height of 1..20; turn 1 swaps
                // the two roles.
                const int w = turn ? 1 + int(rng() % 20) : size;
                const int h = turn ? size : 1 + int(rng() % 20);
                CRunSetup s;
                s.key = key;
                // The depth moves on with size and turn: size 1 uses 16 bits in turn 0 and 24 bits
                // in turn 1, and four sizes in a row cover all depths in each direction.
                const int bits = kBits[(size + turn) % 4];
                s.model = bits >= 24 ? int(rng() % 3) : 0;
                const int m = s.model * 3;
                // Roughly one case in four processes a single channel of the chosen model, so
                // model 2 gives 6, 7 or 8. With 8 or 16 bits the model is 0 and the number stays
                // in 0..2.
                s.channel = rng() % 4 == 0 ? m + int(rng() % 3) : -1;
                // About one case in six asks for a window more than twice the smaller side, as far
                // as the key's maximum allows, so that border positions lie further out than the
                // image is long. A 7x4 image gets 2 * 4 + 3 = 11 up to 18. For key 6 both branches
                // end at the fixed window of 5.
                if (rng() % 6 == 0)
                    s.window = std::min(hi, 2 * std::min(w, h) + 3 + int(rng() % 8));
                else
                    s.window = key == 6 ? int(rng() % 9) : 3 + 2 * int(rng() % 5);
                // For other keys the && skips the draw, so their random sequence does not contain
                // it. Adding, removing or moving a draw changes the later cases of that key.
                s.variant = key == 5 && rng() % 3 == 0 ? 1 : 0;
                s.shift = key == 5 && rng() % 4 == 0 ? 1 : 0;
                const bool contiguous = rng() % 2;
                EXPECT_TRUE(RunMatchesReference(s, w, h, bits, rng(), contiguous))
                    << "key " << key << " " << w << "x" << h << " bits " << bits << " window " << s.window << " model "
                    << s.model << " channel " << s.channel << " variant " << s.variant;
            }
    }
}

TEST(RowGraphStreaming, OtherKeysAndWindowLimits)
{
    struct CCase
    {
        int32_t key, window, w, h, bits;
    };
    const CCase cases[] = {
        {6, 1, 23, 17, 8},    // raised to the fixed window 5
        {5, 200, 61, 58, 8},  // clamped to 55
        {2, 2, 19, 11, 8},    // raised to 3
        {2, 4, 19, 11, 24},   // made 5 by the odd rule
        {2, 101, 9, 7, 8},    // far larger than the image
        {3, 33, 40, 35, 16}, {1, 3, 30, 20, 8}, {1, 37, 45, 41, 8}, {1, 10, 25, 13, 32}, {4, 9, 13, 5, 32},
    };
    for (const CCase& c : cases)
    {
        CRunSetup s;
        s.key = c.key;
        s.window = c.window;
        // The seed comes from the case's own numbers, 7 * 6 + 23 = 65 for the first one, so cases
        // can be added or reordered without changing the images of the others. Keys 1 and 4, which
        // the random sweep leaves out, run here.
        EXPECT_TRUE(RunMatchesReference(s, c.w, c.h, c.bits, 7u * c.key + c.w, c.key % 2 == 0))
            << "key " << c.key << " window " << c.window;
    }
}

// Every node's store follows the request's border mode, on images tall
// enough that border rows alias rows far from the current one.
TEST(RowGraphStreaming, EveryBorderModeMatchesReference)
{
    struct CCase
    {
        int32_t key, window, w, h, bits;
    };
    const CCase cases[] = {
        // clang-format off
        {0, 5, 40, 40, 8},  {0, 5, 2, 41, 8},   {2, 5, 4, 8, 8},    {2, 5, 4, 10, 8},   {2, 5, 4, 23, 24},
        {2, 21, 9, 57, 8},  {3, 7, 11, 44, 16}, {5, 9, 20, 25, 8},  {5, 31, 6, 70, 32}, {6, 5, 13, 47, 24},
        {1, 9, 10, 39, 8},  {2, 3, 1, 2, 8},    {3, 33, 3, 5, 8},
        // clang-format on
    };
    std::vector<double> thresholds = RefBuiltInThresholds();
    // The settings hold a bare pointer to the thresholds, and the request carries the address of
    // the settings as a parameter value, so both objects must stay alive until the last run below.
    const CMultichannelSettings settings = {3, 50, 100, thresholds.data()};
    const CRefMultichannel multichannel{3, 50, 100, thresholds};
    for (int32_t mode : {keBorderWrap, keBorderReplicate, keBorderMirror})
        for (const CCase& c : cases)
        {
            // The reference planes read their border mode from this shared variable, while the run
            // reads it from the request. Both must name the same mode before either side computes.
            CRefPlane::Border() = mode;
            CRunSetup s;
            s.key = c.key;
            s.window = c.window;
            CRefImage src(c.w, c.h, c.bits);
            RefFillImage(src, uint32_t(c.w * 131 + c.h));
            CRefImage dst(c.w, c.h, c.bits);
            CRefImage expected(dst);
            RefExpectRun(src, expected, 0, -1, [&](const CRefPlane& p, int sel) {
                return c.key == 0 ? RefMultichannel(p, multichannel, sel) : RefOperation(s, p, sel);
            });
            CRowGraphRequest q = SetupRequest(s, src, dst, c.key % 2 == 0);
            q.params[keGraphParamBorder] = mode;
            if (c.key == 0)
                q.params[keGraphParamMultichannel] = reinterpret_cast<GraphParam>(&settings);
            // An ASSERT here would return from the test at the first failure and skip the reset
            // after the loops.
            EXPECT_EQ(RunRowGraphOp(q), 1);
            EXPECT_EQ(dst.bytes, expected.bytes)
                << "mode " << mode << " key " << c.key << " " << c.w << "x" << c.h << " bits " << c.bits;
        }
    // RunMatchesReference and the request tests do not set the mode themselves, so tests that run
    // later depend on mirror being back in place.
    CRefPlane::Border() = keBorderMirror;

    // Two bright rows on top: wrapping carries them into the last rows.
    for (int h : {8, 10, 16})
    {
        CRefImage src(4, h, 8);
        std::fill(src.bytes.begin(), src.bytes.begin() + 2 * src.stride, uint8_t(255));
        CRefImage dst(4, h, 8);
        CRowGraphRequest q = RefRequest(src, dst, 2, 5, true);
        q.params[keGraphParamBorder] = keBorderWrap;
        ASSERT_EQ(RunRowGraphOp(q), 1);
        // Around row 0 the five window rows are h - 2, h - 1, 0, 1 and 2, of which two are bright:
        // 255 * 2 / 5 = 102. Row h - 2 reaches only row 0 by wrapping, so it gets 255 / 5 = 51,
        // and row h - 1 reaches rows 0 and 1 and gets 102 again.
        EXPECT_EQ(dst.rows[0][0], 102) << h;
        EXPECT_EQ(dst.rows[h - 2][0], 51) << h;
        EXPECT_EQ(dst.rows[h - 1][0], 102) << h;
    }
}

// ---- Requests -----------------------------------------------------------

TEST(RowGraphRequest, RectangleIsOrderedClampedOrWhole)
{
    struct CCase
    {
        // Two opposite corners as x, y, x, y, in either order. Once ordered, the second corner is
        // exclusive: {33, 25, 7, 4} covers columns 7 to 32 and rows 4 to 24.
        int32_t rect[4];
        int left, top, right, bottom;
    };
    const CCase cases[] = {
        {{10, 10, 10, 50}, 0, 0, 40, 30},                                  // empty: whole image
        {{-5, -5, 20, 20}, 0, 0, 20, 20}, {{33, 25, 7, 4}, 7, 4, 33, 25},  // ordered
        {{30, 3, 90, 90}, 30, 3, 40, 30}, {{3, 4, 4, 5}, 3, 4, 4, 5},      // one pixel
    };
    for (const CCase& c : cases)
        for (int bits : {8, 24})
        {
            CRefImage src(40, 30, bits);
            RefFillImage(src, 99);
            CRefImage dst(40, 30, bits, 0x33);
            CRefImage expected(dst);
            CRunSetup s;
            s.key = 3;
            s.window = 5;
            // The reference takes a corner and a size, so the ordered rectangle 7, 4, 33, 25 is
            // passed as 7, 4, 26, 21. Outside it the expected bytes stay 0x33.
            RefExpectRun(
                src, expected, 0, -1, [&](const CRefPlane& p, int sel) { return RefOperation(s, p, sel); }, c.left,
                c.top, c.right - c.left, c.bottom - c.top);
            CRowGraphRequest q = SetupRequest(s, src, dst, bits == 8);
            q.rectangle = c.rect;
            ASSERT_EQ(RunRowGraphOp(q), 1);
            EXPECT_EQ(dst.bytes, expected.bytes)
                << "rect " << c.rect[0] << "," << c.rect[1] << "," << c.rect[2] << "," << c.rect[3] << " bits " << bits;
        }
}

// One row-pointer array serving as source and destination: the rectangle's
// offset must reach each row once, and the caller's pointers stay as they were.
TEST(RowGraphRequest, SharedRowArrayInPlace)
{
    for (int bits : {8, 32})
    {
        CRefImage image(31, 27, bits);
        RefFillImage(image, 5);
        CRefImage expected(image);
        const std::vector<uint8_t*> pointers = image.rows;
        CRunSetup s;
        s.key = 2;
        s.window = 7;
        // The reference has to read the image before the run overwrites it. The size 20 x 21 at 4,
        // 3 matches the request's corners 4, 3 and 24, 24.
        RefExpectRun(
            image, expected, 0, -1, [&](const CRefPlane& p, int sel) { return RefOperation(s, p, sel); }, 4, 3, 20, 21);
        CRowGraphRequest q = SetupRequest(s, image, image, false);
        q.sourceRows = reinterpret_cast<const uint8_t* const*>(image.rows.data());
        const int32_t rect[4] = {4, 3, 24, 24};
        q.rectangle = rect;
        // A window of 7 reads three rows above and three below, so rows already overwritten in
        // place must not feed the rows that follow.
        ASSERT_EQ(RunRowGraphOp(q), 1);
        EXPECT_EQ(image.rows, pointers);
        EXPECT_EQ(image.bytes, expected.bytes) << bits;
    }
}

TEST(RowGraphRequest, ChannelOfColourImageKeepsTheOthers)
{
    CRefImage src(23, 19, 32);
    RefFillImage(src, 8);
    CRefImage dst(23, 19, 32, 0xC3);
    CRunSetup s;
    s.key = 2;
    s.window = 5;
    s.channel = 1;
    CRowGraphRequest q = SetupRequest(s, src, dst, true);
    ASSERT_EQ(RunRowGraphOp(q), 1);
    // With colour model 0, channel 1 is byte 1 of each pixel, so blurring that one plane gives the
    // expected values.
    const CRefPlane blurred = RefBlur(RefExtract(src, 1), 5);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 23; ++x)
        {
            // Bytes 0 and 2 must arrive as copies of the source. Had the run merely skipped them,
            // they would still hold 0xC3, as byte 3 does.
            const uint8_t* d = dst.Pixel(x, y);
            const uint8_t* p = src.Pixel(x, y);
            ASSERT_EQ(d[0], p[0]);
            ASSERT_EQ(d[1], blurred(x, y));
            ASSERT_EQ(d[2], p[2]);
            ASSERT_EQ(d[3], 0xC3) << "alpha is left as it was";
        }
}

TEST(RowGraphRequest, UnusableRequestsReturnZeroAndTouchNothing)
{
    CRefImage src(12, 9, 8);
    RefFillImage(src, 3);
    // Each attempt starts from a request that differs from a usable one only by the given change,
    // and gets a fresh destination, so a failure can be traced to that change.
    auto attempt = [&](auto change) {
        CRefImage dst(12, 9, 8, 0x77);
        CRowGraphRequest q = RefRequest(src, dst, 2, 3, false);
        // The request points at a copy of the row pointers. Clearing an entry of it leaves the
        // image's own pointers intact.
        std::vector<uint8_t*> rows = dst.rows;
        q.destinationRows = rows.data();
        change(q, rows);
        const int result = RunRowGraphOp(q);
        const bool untouched = dst.bytes == std::vector<uint8_t>(dst.bytes.size(), 0x77);
        return result == 0 && untouched;
    };
    using R = std::vector<uint8_t*>;
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.operationKey = 7; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.operationKey = -1; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.sourceBitsPerPixel = 12; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.sourceBitsPerPixel = 0; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.sourceWidth = 0; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.sourceHeight = -3; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.sourceRows = nullptr; }));
    EXPECT_TRUE(attempt([](CRowGraphRequest& q, R&) { q.destinationRows = nullptr; }));
    // Row 5 is in the middle of nine rows, so an untouched destination shows that the missing
    // pointer is noticed before rows 0 to 4 are written.
    EXPECT_TRUE(attempt([](CRowGraphRequest&, R& rows) { rows[5] = nullptr; }));
    // A colour model that merging does not know fails the run.
    CRefImage colour(6, 5, 24);
    CRefImage out(6, 5, 24);
    CRowGraphRequest q = RefRequest(colour, out, 2, 3, true);
    q.params[keGraphParamColorModel] = 5;
    EXPECT_EQ(RunRowGraphOp(q), 0);
}

struct CProgressLog
{
    std::vector<int32_t> rows;
    // Rows count from 0, so the default of -1 matches no row and the run goes to its end.
    int32_t stopAt = -1;
};

int LogProgress(void* context, int32_t row)
{
    CProgressLog* log = static_cast<CProgressLog*>(context);
    // Recorded before the decision, so the row that stops the run is in the log too. A result of 0
    // asks the run to stop.
    log->rows.push_back(row);
    return row != log->stopAt;
}

TEST(RowGraphRequest, ProgressCallbackSeesEveryRowAndCanStop)
{
    for (int bits : {8, 24})
        for (int32_t key : {2, 5})
        {
            CRefImage src(17, 15, bits);
            RefFillImage(src, 11);
            CRefImage full(17, 15, bits, 0x11);
            CProgressLog all;
            CRowGraphRequest q = RefRequest(src, full, key, 5, true);
            q.progress = LogProgress;
            q.progressContext = &all;
            ASSERT_EQ(RunRowGraphOp(q), 1);
            std::vector<int32_t> expectedRows(15);
            for (int i = 0; i < 15; ++i)
                expectedRows[i] = i;
            EXPECT_EQ(all.rows, expectedRows);

            CRefImage part(17, 15, bits, 0x11);
            CProgressLog stop;
            stop.stopAt = 3;
            // This replaces the whole request, so the callback and its context have to be set
            // again.
            q = RefRequest(src, part, key, 5, false);
            q.progress = LogProgress;
            q.progressContext = &stop;
            EXPECT_EQ(RunRowGraphOp(q), 0);
            EXPECT_EQ(stop.rows, std::vector<int32_t>({0, 1, 2, 3}));
            for (int y = 0; y < 15; ++y)
            {
                const std::vector<uint8_t> got(part.rows[y], part.rows[y] + part.stride);
                // Row 3 is complete although the callback answered 0 for it: a row is written
                // before it is reported, and the stop takes effect before row 4 is touched.
                if (y <= 3)
                    EXPECT_EQ(got, std::vector<uint8_t>(full.rows[y], full.rows[y] + full.stride)) << y;
                else
                    EXPECT_EQ(got, std::vector<uint8_t>(part.stride, 0x11)) << y;
            }
        }
}

// A graph holds a few rows per node, not the image; bands hold a graph each.
TEST(RowGraphRequest, MemoryUsedIsAFewRows)
{
    for (int32_t key : {2, 5, 6})
    {
        CRefImage src(300, 400, 8);
        RefFillImage(src, 2);
        CRefImage dst(300, 400, 8);
        CRowGraphRequest q = RefRequest(src, dst, key, 9, true);
        int32_t used = -1;
        q.memoryUsed = &used;
        // The number of bands is given explicitly, so that the memory of one graph can be compared
        // with that of four.
        ASSERT_EQ(RunRowGraphOpInBands(q, 1), 1);
        EXPECT_GT(used, 4 * 400) << key;
        // The limits for one graph are 1600 and 40000 bytes, the upper one being a third of the
        // 120000 pixels in the image.
        EXPECT_LT(used, 300 * 400 / 3) << key;
        int32_t banded = -1;
        q.memoryUsed = &banded;
        ASSERT_EQ(RunRowGraphOpInBands(q, 4), 1);
        EXPECT_GT(banded, used) << key;
        // Four bands together need more than one graph, but less than four graphs of the size used
        // by the undivided run.
        EXPECT_LT(banded, 4 * used) << key;
    }
}

// ---- Memory ---------------------------------------------------------------

std::atomic<int> g_graphBlocksLeft{0};
// Counts refused requests as well as granted ones, which is how RunWithGraphBlocks can tell that a
// run asked for too much.
std::atomic<int> g_graphBlockRequests{0};

bool GrantCountedGraphBlocks(size_t)
{
    ++g_graphBlockRequests;
    // fetch_sub returns the value before the subtraction. With 2 blocks left, the first two calls
    // see 2 and 1 and are granted, the third sees 0 and is refused, and so are later ones because
    // the count goes on below zero. Reading and subtracting in one atomic step keeps two threads
    // from both taking the last block.
    return g_graphBlocksLeft.fetch_sub(1) > 0;
}

// Runs a request with only `granted` of the graph's allocations given;
// whether the run asked for more.
bool RunWithGraphBlocks(const CRowGraphRequest& q, int granted, int* result)
{
    // Both counters are set before the check is installed, so allocations made outside the run are
    // not counted.
    g_graphBlocksLeft = granted;
    g_graphBlockRequests = 0;
    const RowGraphAllocationCheck previous = SetRowGraphAllocationCheck(GrantCountedGraphBlocks);
    *result = RunRowGraphOp(q);
    // Put back before returning, so that the reference runs and later tests allocate without a
    // limit.
    SetRowGraphAllocationCheck(previous);
    // Equality means that the run got all it asked for. With 3 granted, a third request still fits
    // and only a fourth makes this true.
    return g_graphBlockRequests > granted;
}

// An allocation that fails anywhere in a run (source rows, nodes, lists,
// stores, scratch, sub-graphs) ends it with the no-memory error and leaks
// nothing; with every allocation granted the bytes are those of a free run.
TEST(RowGraphMemory, FailedAllocationsEndTheRunWithNoMemory)
{
    for (int32_t key : {0, 2, 5, 6})
        for (int bits : {8, 24})
        {
            SCOPED_TRACE(::testing::Message() << GetGraphOpName(key) << ", " << bits << " bits");
            CRefImage src(13, 11, bits);
            RefFillImage(src, uint32_t(key * 7 + bits));
            CRefImage expected(13, 11, bits);
            ASSERT_EQ(RunRowGraphOp(RefRequest(src, expected, key, 5, true)), 1);
            // Raises the allowance by one until a run is no longer refused. If a run needs N
            // blocks, the allowances 0 to N - 1 each make a different allocation the first to
            // fail, and N ends the loop.
            for (int granted = 0;; ++granted)
            {
                CRefImage dst(13, 11, bits);
                // Alternates between the two source layouts, so failures are tried in both.
                CRowGraphRequest q = RefRequest(src, dst, key, 5, granted % 2 == 0);
                int32_t error = -1;
                q.error = &error;
                int result = -1;
                if (!RunWithGraphBlocks(q, granted, &result))
                {
                    EXPECT_EQ(result, 1);
                    EXPECT_EQ(error, keGraphOk);
                    EXPECT_EQ(dst.bytes, expected.bytes);
                    // If the very first pass succeeded with nothing granted, the check was not
                    // consulted and no failure was exercised.
                    EXPECT_GT(granted, 0) << "the run allocated nothing";
                    break;
                }
                ASSERT_EQ(result, 0) << granted << " allocations granted";
                ASSERT_EQ(error, keGraphNoMemory) << granted << " allocations granted";
            }
        }
}

// Failures other than memory keep their own codes.
TEST(RowGraphMemory, OtherFailuresAreNotReportedAsNoMemory)
{
    CRefImage src(12, 9, 8);
    RefFillImage(src, 5);
    CRefImage dst(12, 9, 8);
    std::vector<uint8_t*> rows = dst.rows;
    CRowGraphRequest q = RefRequest(src, dst, 2, 3, false);
    q.destinationRows = rows.data();
    int32_t error = -1;
    q.error = &error;
    q.operationKey = 7;
    EXPECT_EQ(RunRowGraphOp(q), 0);
    EXPECT_EQ(error, keGraphUnsupported) << "unknown key";
    // The request is reused, so each fault is undone before the next one is set. Otherwise the
    // unknown key would hide the missing row.
    q.operationKey = 2;
    rows[5] = nullptr;
    EXPECT_EQ(RunRowGraphOp(q), 0);
    EXPECT_EQ(error, keGraphUnsupported) << "missing caller row";
    // The row must be present again for the run to reach row 3, where the callback cancels it.
    rows[5] = dst.rows[5];
    CProgressLog log;
    log.stopAt = 3;
    q.progress = LogProgress;
    q.progressContext = &log;
    EXPECT_EQ(RunRowGraphOp(q), 0);
    EXPECT_EQ(error, keGraphCancelled);
}

}  // namespace
