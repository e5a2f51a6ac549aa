/*
 * Checks that splitting a row graph run into bands changes nothing but the way the work is shared
 * out. Each comparison takes the bytes of a one-band run as reference and repeats the same request
 * with other band or thread counts. Progress callbacks record the reported rows or cancel the run,
 * and an allocation check refuses memory at a chosen request. Settings that outlive a request,
 * namely the thread count and the allocation check, are put back after use.
 */
#include "filter/RowGraph.h"
#include "filter/RowGraphOpsBlur.h"
#include "filter/SharpenEngine.h"

#include "filter/RowGraphReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace
{

struct CBandSetup
{
    int32_t key;
    int32_t window;
    int32_t border;
    int32_t model;
    // Either -1 or 3 * model + 0, 1 or 2, so the channel number must agree with the colour model:
    // model 2 goes with 6 to 8.
    int32_t channel;
};

CRowGraphRequest BandRequest(const CBandSetup& s, const CRefImage& src, CRefImage& dst, bool contiguous)
{
    CRowGraphRequest q = RefRequest(src, dst, s.key, s.window, contiguous);
    q.params[keGraphParamBorder] = s.border;
    q.params[keGraphParamColorModel] = s.model;
    q.params[keGraphParamChannel] = s.channel;
    return q;
}

// Random images of every pixel size and of heights from one row up, every
// operation and band count: the bytes of one graph over the whole image.
TEST(RowGraphBands, EveryBandSplitMatchesOneGraph)
{
    const int kBits[4] = {8, 24, 16, 32};
    std::mt19937 rng(77);
    for (int32_t key : {6, 1, 2, 3, 5, 0})
        for (int h : {1, 2, 3, 4, 7, 12, 23, 41})
        {
            // Widths start at 1 and windows reach 13, so windows wider or taller than the image
            // occur and the borders are exercised.
            const int w = 1 + int(rng() % 30);
            const int bits = kBits[(h + key) % 4];
            CBandSetup s;
            s.key = key;
            // Keys 6 and 0 run with window 5; the others get an odd window from 3 to 13.
            s.window = key == 6 || key == 0 ? 5 : 3 + 2 * int(rng() % 6);
            s.border = rng() % 3 == 0 ? keBorderReplicate : keBorderMirror;
            s.model = bits >= 24 ? int(rng() % 3) : 0;
            s.channel = rng() % 4 == 0 && bits >= 24 ? 3 * s.model + int(rng() % 3) : -1;
            const bool contiguous = rng() % 2;
            CRefImage src(w, h, bits);
            for (uint8_t& b : src.bytes)
                b = uint8_t(rng());
            // Both outputs start from the same fill byte, so bytes that no run writes compare
            // equal and a stray write by one of them shows.
            CRefImage one(w, h, bits, 0x3C);
            ASSERT_EQ(RunRowGraphOpInBands(BandRequest(s, src, one, contiguous), 1), 1);
            // Goes two past the height for images of up to 9 rows, so some splits have more bands
            // than rows: one row is tried with 2 and 3 bands.
            for (int bands = 2; bands <= std::min(h, 9) + 2; ++bands)
            {
                CRefImage banded(w, h, bits, 0x3C);
                EXPECT_EQ(RunRowGraphOpInBands(BandRequest(s, src, banded, contiguous), bands), 1);
                EXPECT_EQ(banded.bytes, one.bytes)
                    << "key " << key << " " << w << "x" << h << " bits " << bits << " window " << s.window << " border "
                    << s.border << " model " << s.model << " channel " << s.channel << " bands " << bands;
            }
        }
}

struct CRowTally
{
    std::vector<int32_t> rows;
    int32_t stopAfter = -1;  // calls before cancelling, -1 never
};

// The row is stored before the limit is tested, so with stopAfter 5 the fifth call is recorded and
// answers 0. The plain vector needs no lock because reports arrive on the calling thread.
int TallyRow(void* context, int32_t row)
{
    CRowTally* tally = static_cast<CRowTally*>(context);
    tally->rows.push_back(row);
    return tally->stopAfter < 0 || int32_t(tally->rows.size()) < tally->stopAfter;
}

// The thread setting spreads the rows (1 is one graph); each row is
// reported once on the calling thread, a band's rows in order.
TEST(RowGraphBands, ThreadSettingKeepsTheBytesAndReportsEveryRow)
{
    const int kept = GetSharpenThreadCount();
    for (int bits : {8, 24})
    {
        CRefImage src(97, 333, bits);
        std::mt19937 rng(static_cast<uint32_t>(bits));
        for (uint8_t& b : src.bytes)
            b = uint8_t(rng());
        // Filled by the first pass, which uses one thread, and compared with all later ones.
        std::vector<uint8_t> reference;
        for (int threads : {1, 3, 5, 0})
        {
            SetSharpenThreadCount(threads);
            CRefImage dst(97, 333, bits);
            CRowTally tally;
            CRowGraphRequest q = RefRequest(src, dst, 6, 5, false);
            q.progress = TallyRow;
            q.progressContext = &tally;
            ASSERT_EQ(RunRowGraphOp(q), 1) << threads;
            if (reference.empty())
                reference = dst.bytes;
            EXPECT_EQ(dst.bytes, reference) << "threads " << threads;
            std::vector<int32_t> sorted = tally.rows;
            // Bands may interleave their reports, so completeness is checked on a sorted copy and
            // order on the original.
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted.size(), 333u);
            for (int32_t y = 0; y < 333; ++y)
                EXPECT_EQ(sorted[size_t(y)], y);
            // Within a band rows come in order: a row never follows one just below it.
            for (size_t i = 1; i < tally.rows.size(); ++i)
                EXPECT_NE(tally.rows[i] + 1, tally.rows[i - 1]) << threads;
        }
    }
    // The thread count is a global setting, so the value found at the start is restored for other
    // tests.
    SetSharpenThreadCount(kept);
}

// A cancel ends every band: the run fails, rows are reported no more and
// the blurs give their division tables back.
TEST(RowGraphBands, CancelStopsEveryBand)
{
    for (int32_t key : {6, 5})
        for (int32_t stopAfter : {1, 5, 60})
        {
            CRefImage src(40, 200, 8);
            RefFillImage(src, 3);
            CRefImage dst(40, 200, 8, 0x11);
            CRowTally tally;
            tally.stopAfter = stopAfter;
            CRowGraphRequest q = RefRequest(src, dst, key, 9, true);
            q.progress = TallyRow;
            q.progressContext = &tally;
            // Starts at a value that is not the expected code, so the run must write it.
            int32_t error = -1;
            q.error = &error;
            EXPECT_EQ(RunRowGraphOpInBands(q, 6), 0);
            EXPECT_EQ(error, keGraphCancelled);
            // An exact count: after the cancelling answer no other band reports a row.
            EXPECT_EQ(int32_t(tally.rows.size()), stopAfter);
            CDivisionTable* probe = AcquireDivisionTable(81);
            ASSERT_NE(probe, nullptr);
            // The blurs of window 9 divide by 9 * 9 = 81 and share that table. One user means the
            // probe alone holds it; a band that kept its reference would make it 2.
            EXPECT_EQ(probe->users, 1) << "key " << key;
            ReleaseDivisionTable(probe);
        }
}

// Atomic because graphs of different bands may ask for memory from different threads.
std::atomic<int> g_blocksLeft{0};
std::atomic<int> g_blockRequests{0};

bool GrantCountedBlocks(size_t)
{
    ++g_blockRequests;
    // fetch_sub returns the old value: starting from 2, the calls see 2, 1, 0, so two are granted
    // and the third is refused. The counter then goes negative and keeps refusing.
    return g_blocksLeft.fetch_sub(1) > 0;
}

// An allocation refused anywhere in a banded run (the first graph that
// measures the window rows, any band's graph) fails it with the no-memory
// error; with every allocation granted the bytes are those of one graph.
TEST(RowGraphBands, FailedAllocationsInBandsEndWithNoMemory)
{
    for (int32_t key : {6, 5})
    {
        CRefImage src(13, 11, 24);
        RefFillImage(src, uint32_t(key));
        CRefImage expected(13, 11, 24);
        ASSERT_EQ(RunRowGraphOpInBands(RefRequest(src, expected, key, 5, true), 1), 1);
        // Each pass grants one allocation more, so the refusal moves through every request of the
        // run until none is refused, which ends the loop.
        for (int granted = 0;; ++granted)
        {
            CRefImage dst(13, 11, 24);
            CRowGraphRequest q = RefRequest(src, dst, key, 5, true);
            int32_t error = -1;
            q.error = &error;
            g_blocksLeft = granted;
            g_blockRequests = 0;
            const RowGraphAllocationCheck previous = SetRowGraphAllocationCheck(GrantCountedBlocks);
            const int result = RunRowGraphOpInBands(q, 3);
            // Restored before the assertions, since a failing ASSERT leaves the test at once.
            SetRowGraphAllocationCheck(previous);
            // No more requests than grants means that nothing was refused, so this pass must
            // succeed.
            if (g_blockRequests <= granted)
            {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(error, keGraphOk);
                EXPECT_EQ(dst.bytes, expected.bytes);
                break;
            }
            ASSERT_EQ(result, 0) << granted << " allocations granted";
            ASSERT_EQ(error, keGraphNoMemory) << granted << " allocations granted";
        }
    }
}

// Requests that bands cannot share run as one graph: in place, one scratch
// row for every output row (the callback reads each as it comes, in
// order), and wrapping borders.
TEST(RowGraphBands, RequestsBandsCannotShareRunAsOneGraph)
{
    CRefImage src(33, 50, 24);
    RefFillImage(src, 21);

    CRefImage inPlace(src);
    CRefImage expected(src.w, src.h, 24);
    ASSERT_EQ(RunRowGraphOpInBands(RefRequest(src, expected, 2, 7, false), 1), 1);
    CRowGraphRequest q = RefRequest(inPlace, inPlace, 2, 7, false);
    // The source row table points at the destination's own rows, which makes the run in place.
    q.sourceRows = reinterpret_cast<const uint8_t* const*>(inPlace.rows.data());
    ASSERT_EQ(RunRowGraphOpInBands(q, 5), 1);
    CRefImage oneInPlace(src);
    q = RefRequest(oneInPlace, oneInPlace, 2, 7, false);
    q.sourceRows = reinterpret_cast<const uint8_t* const*>(oneInPlace.rows.data());
    ASSERT_EQ(RunRowGraphOpInBands(q, 1), 1);
    // Compared with an in-place run of one graph, not with the separate-output result above.
    EXPECT_EQ(inPlace.bytes, oneInPlace.bytes);

    struct CScratchCheck
    {
        const CRefImage* expected;
        uint8_t* scratch;
        std::vector<int32_t> rows;
        bool same = true;
    } check = {&expected, nullptr, {}};
    std::vector<uint8_t> scratch(src.stride);
    // All 50 output rows point to one buffer, so a row exists only until the next is written, and
    // the callback has to compare it in time.
    std::vector<uint8_t*> rows(size_t(src.h), scratch.data());
    check.scratch = scratch.data();
    CRefImage unused(src.w, src.h, 24);
    q = RefRequest(src, unused, 2, 7, false);
    q.destinationRows = rows.data();
    q.progressContext = &check;
    q.progress = [](void* context, int32_t row) {
        CScratchCheck* c = static_cast<CScratchCheck*>(context);
        c->rows.push_back(row);
        // Compares the 3 * 33 = 99 pixel bytes without the padding; &= keeps a single mismatch to
        // the end.
        c->same &= std::equal(c->scratch, c->scratch + 3 * c->expected->w, c->expected->rows[size_t(row)]);
        return 1;
    };
    ASSERT_EQ(RunRowGraphOpInBands(q, 4), 1);
    EXPECT_TRUE(check.same);
    ASSERT_EQ(check.rows.size(), size_t(src.h));
    for (int32_t y = 0; y < src.h; ++y)
        EXPECT_EQ(check.rows[size_t(y)], y);

    CRefImage wrapOne(src.w, src.h, 24);
    CRefImage wrapBands(src.w, src.h, 24);
    // Wrapping borders make the first rows read the last ones, so rows at opposite ends of the
    // image depend on each other.
    CBandSetup s = {2, 5, keBorderWrap, 0, -1};
    ASSERT_EQ(RunRowGraphOpInBands(BandRequest(s, src, wrapOne, true), 1), 1);
    ASSERT_EQ(RunRowGraphOpInBands(BandRequest(s, src, wrapBands, true), 7), 1);
    EXPECT_EQ(wrapBands.bytes, wrapOne.bytes);
}

}  // namespace
