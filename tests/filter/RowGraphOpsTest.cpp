/*
 * Checks the row graph's operations against slow whole-image references and a few hand-worked
 * values. Tests reach the operations in two ways: RunGraph builds a node chain and pumps it row by
 * row, while RunKey, or a request filled by RefRequest, goes through RunRowGraphOp. Inputs come
 * from fixed seeds, so a failure repeats with the same data. Results are compared exactly, since
 * the references copy the integer rounding as well as the formulas. The division tables are shared
 * between runs through user counts, so the tests that hold tables must release them before later
 * ones can count on free entries. One last test hands median results to an external Python script
 * and is skipped where that cannot run.
 */
#include "filter/RowGraph.h"
#include "filter/RowGraphOpsArith.h"
#include "filter/RowGraphOpsBlur.h"
#include "filter/RowGraphOpsBuilders.h"
#include "filter/RowGraphOpsInterpolar.h"
#include "filter/RowGraphOpsMedian.h"

#include "filter/RowGraphReference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{

// ---- Running graphs built through the graph API --------------------------

struct CGraphResult
{
    // Starts out as zeros, so a byte that the last node does not write reads as 0; the channel
    // merging test relies on this.
    std::vector<uint8_t> bytes;  // h rows of w * outputBytes
    int error = 0;               // first node error found
    // True only if the graph got an order of nodes and its last node reached row h, so a graph
    // that stops early is told apart from one that ran through.
    bool finished = false;
};

// Feeds rows of sourceBytes * w bytes through build(first) (which appends
// the nodes) and collects the last node's rows.
CGraphResult RunGraph(int w, int h, const std::vector<uint8_t>& source, int sourceBytes, int outputBytes,
                      const std::function<void(CRowGraphNode*)>& build)
{
    // The graph is given this table of row pointers, not the pixels, so both the table and the
    // caller's source have to stay in place until the pumping is over.
    std::vector<const uint8_t*> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = source.data() + size_t(y) * w * sourceBytes;
    CGraphResult result;
    result.bytes.assign(size_t(w) * h * outputBytes, 0);
    CRowGraphNode* first = CreateGraphNode(nullptr, w, h, rows.data(), nullptr);
    build(first);
    // Row 0 needs its target before the first pump, because the loop below assigns a target only
    // after a pump has returned.
    first->last->outputRow = result.bytes.data();
    // After pump number y the next row to come out is y. With h = 2 the targets are row 0, then
    // row 1, then null, so a pump beyond the last row has no address past the end of the buffer.
    for (int y = 1; PumpGraphRow(first); ++y)
        first->last->outputRow = y < h ? result.bytes.data() + size_t(y) * w * outputBytes : nullptr;
    // Error and progress are read from the nodes, so this has to come before FreeGraphNode.
    result.error = GetGraphError(first);
    result.finished = first->orderCount > 0 && first->last->currentRow >= h;
    FreeGraphNode(first);
    return result;
}

// Narrows each sample to its low 8 bits: 255 stays 255, but -1 would become 255 as well. Callers
// therefore pass planes that already lie in 0..255.
std::vector<uint8_t> PlaneBytes(const CRefPlane& p)
{
    std::vector<uint8_t> b(p.v.size());
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(p.v[i]);
    return b;
}

CRefPlane BytesPlane(const std::vector<uint8_t>& b, int w, int h)
{
    CRefPlane p(w, h);
    for (size_t i = 0; i < p.v.size(); ++i)
        p.v[i] = b[i];
    return p;
}

// Reads the output of a node that emits 32-bit samples, such as a difference, whose negative
// values a byte could not hold. The index counts samples, not bytes, so b must hold 4 * w * h
// bytes.
CRefPlane Samples32Plane(const std::vector<uint8_t>& b, int w, int h)
{
    CRefPlane p(w, h);
    for (size_t i = 0; i < p.v.size(); ++i)
        p.v[i] = LoadGraphSample32(b.data(), int32_t(i));
    return p;
}

// Takes its samples from RefFillImage, so the plane has gradients, noise and hard edges instead of
// plain white noise. The same size and seed give the same plane again.
CRefPlane RandomPlane(int w, int h, uint32_t seed)
{
    CRefImage image(w, h, 8);
    RefFillImage(image, seed);
    CRefPlane p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p(x, y) = image.Pixel(x, y)[0];
    return p;
}

// A parameter array with usable defaults: window 1, mirrored border, channel -1 and zero for the
// rest. Set returns the object so that calls can be chained inside an argument. The array of such
// a temporary ends with the full expression, so a pointer that is used longer needs a named
// CParamSet.
struct CParamSet
{
    GraphParam v[keGraphParamCount] = {};
    CParamSet()
    {
        v[keGraphParamWindow] = 1;
        v[keGraphParamBorder] = keBorderMirror;
        v[keGraphParamChannel] = -1;
    }
    CParamSet& Set(int position, GraphParam value)
    {
        v[position] = value;
        return *this;
    }
};

// Runs an 8-bit key over a plane with RunRowGraphOp.
CRefPlane RunKey(const CRefPlane& p, int32_t key, int32_t window, const CParamSet& extra = CParamSet())
{
    // Source and destination are separate images, and the request only points into them, so both
    // live until the result has been copied out.
    CRefImage src(p.w, p.h, 8);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            src.Pixel(x, y)[0] = uint8_t(p(x, y));
    CRefImage dst(p.w, p.h, 8);
    CRowGraphRequest q = RefRequest(src, dst, key, window, true);
    // This replaces all the parameters that RefRequest filled in, including the window. The window
    // must therefore be written again afterwards, or the default of 1 in extra would win over the
    // argument.
    std::memcpy(q.params, extra.v, sizeof q.params);
    q.params[keGraphParamWindow] = window;
    // The check does not end the function, so after a failed run the caller still gets a plane,
    // made from whatever the zero-filled destination holds by then.
    EXPECT_EQ(RunRowGraphOp(q), 1) << "key " << key;
    CRefPlane out(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            out(x, y) = dst.Pixel(x, y)[0];
    return out;
}

// ---- Division tables ----------------------------------------------------

TEST(RowGraphDivision, ShiftAndEntriesFollowTheFormula)
{
    // The shift is the exponent of the largest power of two not above the divisor: 9 lies between
    // 8 and 16 and gives 3, and 10201 = 101 * 101 lies between 8192 and 16384 and gives 13.
    const std::pair<int32_t, int32_t> shifts[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {9, 3}, {25, 4}, {10201, 13}};
    for (auto [n, s] : shifts)
        EXPECT_EQ(DivisionTableShift(n), s) << n;
    for (int32_t n : {1, 3, 9, 25, 49, 121, 529, 10201})
    {
        CDivisionTable* e = AcquireDivisionTable(n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->divisor, n);
        // Entry i serves the totals whose shifted value is i. Shifting i back up gives the
        // smallest of them, and RefDivide shifts it down to i again, so each entry is compared
        // with its own formula value.
        for (int i = 0; i < kDivisionTableSize; ++i)
            ASSERT_EQ(e->table[i], RefDivide(int64_t(i) << e->shift, n)) << n << " entry " << i;
        ReleaseDivisionTable(e);
    }
    CDivisionTable* nine = AcquireDivisionTable(9);
    EXPECT_EQ(nine->table[900 >> 3], 100);  // 112 * 8 / 9 + 0.9 = 100.46
    ReleaseDivisionTable(nine);
    EXPECT_EQ(AcquireDivisionTable(0), nullptr);
}

// Acquiring adds this function as a user, so one is taken off to count the others. A divisor that
// nobody holds gives 0, and -1 means that no table could be had.
int32_t DivisionUsers(int32_t divisor)
{
    CDivisionTable* e = AcquireDivisionTable(divisor);
    const int32_t users = e ? e->users - 1 : -1;
    ReleaseDivisionTable(e);
    return users;
}

// Context for ProbeUsers. seen stays -1 if row 0 is not reported, which keeps a missing callback
// apart from a count of 0; stopAt = -1 matches no row counted from 0, so the run goes on to its
// end.
struct CUsersProbe
{
    int32_t divisor;
    int32_t seen = -1;
    int32_t stopAt = -1;
};

// Counts the table's users from inside the run, at row 0, while the graph's nodes still hold their
// tables. Returning 0 at row stopAt asks the run to stop.
int ProbeUsers(void* context, int32_t row)
{
    CUsersProbe* probe = static_cast<CUsersProbe*>(context);
    if (row == 0)
        probe->seen = DivisionUsers(probe->divisor);
    return row != probe->stopAt;
}

TEST(RowGraphDivision, BlursOfOneDivisorShareATable)
{
    CRefImage src(20, 30, 8);
    RefFillImage(src, 4);
    CRefImage dst(20, 30, 8);
    CRowGraphRequest q = RefRequest(src, dst, 5, 7, true);  // two blurs of divisor 49
    CUsersProbe probe{49};
    q.progress = ProbeUsers;
    q.progressContext = &probe;
    ASSERT_EQ(RunRowGraphOp(q), 1);
    // The noise estimate blurs twice with window 7, once for the mean and once for the absolute
    // difference, and both blurs use 7 * 7 = 49. Two users of one entry show that the table is
    // shared; the count of 0 after the run shows that both let go.
    EXPECT_EQ(probe.seen, 2);
    EXPECT_EQ(DivisionUsers(49), 0);
}

TEST(RowGraphDivision, StoppedRunsReleaseTheirTables)
{
    for (int bits : {8, 24})
    {
        CRefImage src(20, 30, bits);
        RefFillImage(src, 4);
        CRefImage dst(20, 30, bits);
        CRowGraphRequest q = RefRequest(src, dst, 5, 9, false);
        CUsersProbe probe{81};
        // Stopping at row 3 ends the run with rows still to come, so the tables have to be
        // released on the early way out too.
        probe.stopAt = 3;
        q.progress = ProbeUsers;
        q.progressContext = &probe;
        EXPECT_EQ(RunRowGraphOp(q), 0);
        // One channel needs two blurs of divisor 9 * 9 = 81. With 24 bits the three channels are
        // processed separately, which makes 3 * 2 = 6 users.
        EXPECT_EQ(probe.seen, bits == 8 ? 2 : 6);
        EXPECT_EQ(DivisionUsers(81), 0) << bits;
    }
}

TEST(RowGraphDivision, ThirtyThirdDivisorFailsTheNode)
{
    // Takes one table for each of kDivisionTableCount different divisors and keeps them, so no
    // entry is free for another divisor. The later steps depend on these tables staying held.
    std::vector<CDivisionTable*> held;
    for (int32_t n = 5000; n < 5000 + kDivisionTableCount; ++n)
        held.push_back(AcquireDivisionTable(n));
    for (CDivisionTable* e : held)
        ASSERT_NE(e, nullptr);
    EXPECT_EQ(AcquireDivisionTable(7), nullptr);
    const CRefPlane p = RandomPlane(9, 8, 1);
    // A blur of window 3 needs divisor 9, which is not among those held. The node cannot get its
    // table, so the graph reports keGraphIncomplete and does not reach the last row.
    const CGraphResult r = RunGraph(9, 8, PlaneBytes(p), 1, 1, [](CRowGraphNode* first) {
        AppendGraphNode(first, GraphRowBlur, CParamSet().Set(keGraphParamWindow, 3).v);
    });
    EXPECT_EQ(r.error, keGraphIncomplete);
    EXPECT_FALSE(r.finished);
    for (int i = 0; i < kDivisionTableCount; ++i)
    {
        // A refused request must not push out a table that is in use, so each held entry still has
        // its own divisor.
        EXPECT_EQ(held[i]->divisor, 5000 + i) << "cache unchanged";
        ReleaseDivisionTable(held[i]);
    }
    // The same graph works once the entries are released, which shows that the failed attempt left
    // nothing behind that blocks divisor 9.
    EXPECT_EQ(BytesPlane(RunGraph(9, 8, PlaneBytes(p), 1, 1,
                                  [](CRowGraphNode* first) {
                                      AppendGraphNode(first, GraphRowBlur, CParamSet().Set(keGraphParamWindow, 3).v);
                                  })
                             .bytes,
                         9, 8)
                  .v,
              RefBlur(p, 3).v);
}

// ---- Blur, line blur ----------------------------------------------------

// The table's rounding returns most constants unchanged; for a few windows
// some constants come back one lower.
TEST(RowGraphBlur, ConstantImagesFollowTheDivisionTable)
{
    // Collects the windows for which at least one constant changes. For window 23 and constant 30
    // the total is 30 * 529 = 15870, shifted by 9 it is 30, and 30 * 512 / 529 + 0.9 = 29.94,
    // which is cut to 29.
    std::set<int> changing;
    for (int b = 3; b <= 101; b += 2)
        for (int c = 0; c < 256; ++c)
            if (RefDivide(int64_t(c) * b * b, b * b) != c)
                changing.insert(b);
    EXPECT_EQ(changing, std::set<int>({23, 33, 47, 65, 67, 91, 93, 95}));
    // The image of 5 x 3 is smaller than nearly all of these windows, so the sums are made mostly
    // of mirrored samples. On a constant image they still have to come to c * b * b.
    for (int b = 3; b <= 101; b += 2)
        for (int c : {0, 1, 100, 170, 254, 255})
        {
            const CRefPlane p(5, 3, c);
            const CRefPlane out = RunKey(p, 2, b);
            ASSERT_EQ(out.v, CRefPlane(5, 3, RefDivide(int64_t(c) * b * b, b * b)).v) << b << " " << c;
        }
    EXPECT_EQ(RunKey(CRefPlane(4, 4, 100), 2, 3).v, CRefPlane(4, 4, 100).v);
}

TEST(RowGraphBlur, NoiseEstimateOfConstantImages)
{
    for (int b = 3; b <= 55; b += 2)
        for (int c : {0, 90, 255})
        {
            const CRefPlane p(6, 4, c);
            const CRefPlane out = RunKey(p, 5, b);
            ASSERT_EQ(out.v, RefNoise(p, b, 0, 0).v) << b << " " << c;
            // These are the windows up to 55 whose blur can lower a constant. With window 23 the
            // constant 90 blurs to 89, the difference of 1 survives the second blur, and the
            // estimate is 1 instead of 0.
            if (b != 23 && b != 33 && b != 47)
            {
                ASSERT_EQ(out.v, CRefPlane(6, 4, 0).v) << b << " " << c;
            }
        }
}

TEST(RowGraphBlur, LineBlurMatchesReference)
{
    std::mt19937 rng(77);
    for (int direction = 0; direction < 4; ++direction)
        for (int round = 0; round < 12; ++round)
        {
            // Sizes from 1 to 30 meet odd windows from 1 to 23, so many windows are wider than the
            // image and the mirror has to fold positions more than one image length away.
            const int w = 1 + int(rng() % 30), h = 1 + int(rng() % 30);
            const int b = 1 + 2 * int(rng() % 12);
            const CRefPlane p = RandomPlane(w, h, rng());
            const CGraphResult r = RunGraph(w, h, PlaneBytes(p), 1, 1, [&](CRowGraphNode* first) {
                AppendGraphNode(first, GraphRowLineBlur,
                                CParamSet().Set(keGraphParamWindow, b).Set(keGraphParamLineDirection, direction).v);
            });
            ASSERT_TRUE(r.finished);
            ASSERT_EQ(BytesPlane(r.bytes, w, h).v, RefLineBlur(p, b, direction).v)
                << "direction " << direction << " window " << b << " " << w << "x" << h;
        }
    // The directions are 0 to 3. The values next to both ends must be refused with an error, not
    // taken as some other direction.
    for (int direction : {-1, 4})
    {
        const CGraphResult r = RunGraph(4, 4, std::vector<uint8_t>(16, 9), 1, 1, [&](CRowGraphNode* first) {
            AppendGraphNode(first, GraphRowLineBlur,
                            CParamSet().Set(keGraphParamWindow, 3).Set(keGraphParamLineDirection, direction).v);
        });
        EXPECT_EQ(r.error, keGraphUnsupported);
    }
}

// ---- Interpolar, "Remove JPEG artefacts" --------------------------------

TEST(RowGraphInterpolar, MatchesReferenceAndFitsSurfaces)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 24; ++round)
    {
        // Odd windows from 3 to 37 on images down to a single pixel, so both the inner part and
        // the mirrored margins are compared.
        const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
        const int b = 3 + 2 * int(rng() % 18);
        const CRefPlane p = RandomPlane(w, h, rng());
        ASSERT_EQ(RunKey(p, 1, b).v, RefInterpolar(p, b).v) << b << " " << w << "x" << h;
    }
    // The artefact removal's window has a row of its own: every width, on
    // noise of the whole byte range and on saturated stripes and checks,
    // whose totals reach the extremes of each division.
    for (int w = 1; w <= 40; ++w)
    {
        CRefPlane noise(w, 9);
        for (int32_t& v : noise.v)
            v = int32_t(rng() % 256);
        ASSERT_EQ(RunKey(noise, 1, 5).v, RefInterpolar(noise, 5).v) << "noise " << w;
        ASSERT_EQ(RunKey(noise, 6, 5).v, RefJpeg(noise).v) << "noise " << w;
        // The stripes change with each column, while the checks are two columns wide and also
        // change with each row, so the two patterns load the horizontal and vertical sums
        // differently.
        const CRefPlane stripes = RefMap(noise, [](int x, int) { return x % 2 ? 255 : 0; });
        const CRefPlane checks = RefMap(noise, [](int x, int y) { return (x / 2 + y) % 2 ? 255 : 0; });
        ASSERT_EQ(RunKey(stripes, 1, 5).v, RefInterpolar(stripes, 5).v) << "stripes " << w;
        ASSERT_EQ(RunKey(checks, 1, 5).v, RefInterpolar(checks, 5).v) << "checks " << w;
    }
    // A constant comes back; so does a ramp wherever the window is inside.
    for (int b : {3, 5, 9, 37})
        EXPECT_EQ(RunKey(CRefPlane(40, 39, 123), 1, b).v, CRefPlane(40, 39, 123).v) << b;
    CRefPlane ramp(30, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            ramp(x, y) = x;
    const CRefPlane fit = RunKey(ramp, 1, 5);
    const CRefPlane jpeg = RunKey(ramp, 6, 5);
    // Window 5 reaches 2 samples to each side, so only x from 2 to 27 and y from 2 to 9 are free
    // of mirrored samples, which would bend the ramp. There the fit is x itself, and key 6, the
    // mean of source and fit, gives (x + x) >> 1 = x.
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 28; ++x)
        {
            EXPECT_EQ(fit(x, y), x);
            EXPECT_EQ(jpeg(x, y), x);
        }
    EXPECT_EQ(RunKey(CRefPlane(8, 8, 77), 6, 5).v, CRefPlane(8, 8, 77).v);
    // A window below 3 has no fit.
    const CGraphResult r = RunGraph(5, 5, std::vector<uint8_t>(25, 1), 1, 1, [](CRowGraphNode* first) {
        CRowGraphNode* n = AppendGraphNode(first, GraphRowInterpolar, CParamSet().v);
        n->params[keGraphParamWindow] = 1;
    });
    EXPECT_EQ(r.error, keGraphUnsupported);
}

// ---- Median -------------------------------------------------------------

TEST(RowGraphMedian, RemovesIsolatedPixelsAndMatchesReference)
{
    // A 3 x 3 window holds at most one 255 among nine samples, so the fifth in order is 0 wherever
    // the window lies.
    CRefPlane dot(9, 9, 0);
    dot(4, 4) = 255;
    EXPECT_EQ(RunKey(dot, 3, 3).v, CRefPlane(9, 9, 0).v);
    std::mt19937 rng(6);
    for (int round = 0; round < 16; ++round)
    {
        const int w = 1 + int(rng() % 45), h = 1 + int(rng() % 45);
        const int b = 3 + 2 * int(rng() % 16);
        const CRefPlane p = RandomPlane(w, h, rng());
        ASSERT_EQ(RunKey(p, 3, b).v, RefMedian(p, b).v) << b << " " << w << "x" << h;
    }
}

// ---- Per-sample rows ----------------------------------------------------

TEST(RowGraphArith, DifferenceAbsoluteAndMean)
{
    const int w = 23, h = 17;
    const CRefPlane p = RandomPlane(w, h, 12);
    CParamSet blurParams;
    // Points into blurParams, which is a named object because several graphs below use the
    // pointer; the array of a temporary would be gone after this statement.
    const GraphParam* blur5 = blurParams.Set(keGraphParamWindow, 5).v;
    const CRefPlane blurred = RefBlur(p, 5);
    // The shifted value is cut to 8 bits, not saturated: a difference of 40 shifted by 3 is 320
    // and comes out as 64. Shift 9 moves all the bits out and must give zeros.
    for (int shift : {0, 1, 3, 9})
    {
        const CGraphResult r = RunGraph(w, h, PlaneBytes(p), 1, 1, [&](CRowGraphNode* first) {
            // The order matters here: the difference is the first stream minus the second, so this
            // is source minus blur. The blur reads the same first node that the merge reads
            // directly.
            CRowGraphNode* pair[2] = {first, AppendGraphNode(first, GraphRowBlur, blur5)};
            CRowGraphNode* d = AppendGraphMerge(pair, GraphRowDifference, 2, nullptr);
            AppendGraphNode(d, GraphRowAbsolute, CParamSet().Set(keGraphParamShift, shift).v);
        });
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(BytesPlane(r.bytes, w, h).v, RefAbsShift(RefDifference(p, blurred), shift).v) << shift;
    }
    // Without the absolute step the output is the signed difference itself, hence 4 bytes per
    // sample and a comparison through Samples32Plane.
    const CGraphResult diff = RunGraph(w, h, PlaneBytes(p), 1, 4, [&](CRowGraphNode* first) {
        CRowGraphNode* pair[2] = {first, AppendGraphNode(first, GraphRowBlur, blur5)};
        AppendGraphMerge(pair, GraphRowDifference, 2, nullptr);
    });
    EXPECT_EQ(Samples32Plane(diff.bytes, w, h).v, RefDifference(p, blurred).v);
    const CGraphResult mean = RunGraph(w, h, PlaneBytes(p), 1, 1, [&](CRowGraphNode* first) {
        // The blur comes first here, the reverse of the difference above. The sum does not depend
        // on the order, and the shift rounds down, so 3 and 4 give 3.
        CRowGraphNode* pair[2] = {AppendGraphNode(first, GraphRowBlur, blur5), first};
        AppendGraphMerge(pair, GraphRowMeanOfTwo, 2, nullptr);
    });
    EXPECT_EQ(BytesPlane(mean.bytes, w, h).v,
              RefMap(p, [&](int x, int y) { return (p(x, y) + blurred(x, y)) >> 1; }).v);
}

CGraphResult Extract(const std::vector<uint8_t>& pixels, int w, int bits, int selector)
{
    // Runs a single row of w pixels, each bits / 8 bytes wide, and gets one byte per pixel back.
    return RunGraph(w, 1, pixels, bits / 8, 1, [&](CRowGraphNode* first) {
        AppendGraphNode(first, GraphRowExtractChannel,
                        CParamSet().Set(keGraphParamChannel, selector).Set(keGraphParamPixelBits, bits).v);
    });
}

TEST(RowGraphArith, ChannelExtraction)
{
    // B, G, R, A pixels.
    const std::vector<uint8_t> px = {100, 100, 100, 7, 0, 0, 255, 8, 255, 0, 0, 9, 10, 200, 30, 10};
    const std::vector<uint8_t> rgb = {100, 100, 100, 0, 0, 255, 255, 0, 0, 10, 200, 30};
    struct CCase
    {
        int selector;
        std::vector<uint8_t> expected;
    };
    // The brightness of pure red is 77 * 255 >> 8 = 76. Its selector 4 value is floor(-43 * 255 /
    // 256) + 128 = -43 + 128 = 85, where cutting towards zero would give 86. Grey has no colour
    // difference, so selectors 4 and 5 give 128.
    const CCase cases[] = {
        // clang-format off
        {0, {100, 0, 255, 10}},   {1, {100, 0, 0, 200}},    {2, {100, 255, 0, 30}},
        {3, {100, 76, 28, 127}},  {6, {100, 76, 28, 127}},  {4, {128, 85, 255, 61}},
        {7, {128, 85, 255, 61}},  {5, {128, 255, 107, 58}}, {8, {128, 255, 107, 58}},
        // clang-format on
    };
    // The 24-bit row holds the same colours without the fourth byte, so equal results show that
    // selectors 0 to 8 ignore that byte and step by the right pixel size.
    for (const CCase& c : cases)
    {
        EXPECT_EQ(Extract(px, 4, 32, c.selector).bytes, c.expected) << "32 bits, selector " << c.selector;
        EXPECT_EQ(Extract(rgb, 4, 24, c.selector).bytes, c.expected) << "24 bits, selector " << c.selector;
    }
    EXPECT_EQ(Extract(px, 4, 32, 10).bytes, std::vector<uint8_t>({7, 8, 9, 10}));
    const std::vector<uint8_t> grey = {1, 2, 3, 4, 5, 6};
    // With two bytes per pixel, selector 9 takes the first and 10 the second. On 32-bit pixels
    // selector 10 takes the fourth byte instead.
    EXPECT_EQ(Extract(grey, 3, 16, 9).bytes, std::vector<uint8_t>({1, 3, 5}));
    EXPECT_EQ(Extract(grey, 3, 16, 10).bytes, std::vector<uint8_t>({2, 4, 6}));
    // Combinations of pixel size and selector that must be refused, such as selector 10 on 24
    // bits, where a pixel has no fourth byte.
    const std::pair<int, int> unsupported[] = {{24, 10}, {24, 9}, {16, 0}, {8, 0}, {32, 11}, {32, -1}};
    for (auto [bits, selector] : unsupported)
        EXPECT_EQ(Extract(std::vector<uint8_t>(16, 1), 2, bits, selector).error, keGraphUnsupported)
            << bits << " " << selector;
}

// Three streams extracted with selectors 0..2, merged with a colour model.
CGraphResult Merge(const std::vector<uint8_t>& pixels, int w, int bits, int model, const int selectors[3],
                   int streams = 3)
{
    return RunGraph(w, 1, pixels, bits / 8, bits / 8, [&](CRowGraphNode* first) {
        // Only the first `streams` entries are filled and passed on, which lets a test offer fewer
        // streams than a colour model needs.
        CRowGraphNode* in[3];
        for (int i = 0; i < streams; ++i)
            in[i] =
                AppendGraphNode(first, GraphRowExtractChannel,
                                CParamSet().Set(keGraphParamChannel, selectors[i]).Set(keGraphParamPixelBits, bits).v);
        AppendGraphMerge(in, GraphRowMergeChannels, streams,
                         CParamSet().Set(keGraphParamColorModel, model).Set(keGraphParamPixelBits, bits).v);
    });
}

TEST(RowGraphArith, ChannelMerging)
{
    std::mt19937 rng(3);
    std::vector<uint8_t> px(4 * 64);
    for (uint8_t& b : px)
        b = uint8_t(rng());
    // The first pixel is made grey because only grey is sure to survive the rounded conversion to
    // brightness and colour differences and back. The other pixels stay random.
    px[0] = px[1] = px[2] = 100;
    const int raw[3] = {0, 1, 2}, luma[3] = {3, 4, 5};
    // Raw channels come back; bytes 3 are left as they were (zero here).
    CGraphResult r = Merge(px, 64, 32, 0, raw);
    for (int x = 0; x < 64; ++x)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(r.bytes[4 * x + c], c < 3 ? px[4 * x + c] : 0) << x;
    // Grey 100 goes to Y 100, Cb = Cr = 128 and back.
    r = Merge(px, 1, 32, 1, luma);
    EXPECT_EQ(std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + 3), std::vector<uint8_t>({100, 100, 100}));
    // Bytes 0, 1, 2 read as Y, Cb, Cr.
    for (int model : {1, 2})
        for (int bits : {24, 32})
        {
            std::vector<uint8_t> src;
            // Rebuilds the row from the first bits / 8 bytes of each 4-byte pixel, so the 24-bit
            // and 32-bit runs see the same three values.
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < bits / 8; ++c)
                    src.push_back(px[4 * x + c]);
            r = Merge(src, 64, bits, model, raw);
            for (int x = 0; x < 64; ++x)
            {
                // The raw bytes are taken as brightness and colour differences directly, so random
                // data also reaches combinations that clamp at 0 or 255. For the first pixel, 100
                // each, q[2] is (12800 + 17900 - 22912) / 128 = 60.8, cut to 60.
                const int Y = px[4 * x], Cb = px[4 * x + 1], Cr = px[4 * x + 2];
                auto f = [](int v) { return std::min(255, std::max(0, int(std::floor(v / 128.0)))); };
                const uint8_t* q = &r.bytes[size_t(x) * (bits / 8)];
                ASSERT_EQ(q[2], f(128 * Y + 179 * Cr - 22912)) << x;
                ASSERT_EQ(q[1], f(128 * Y - 44 * Cb - 92 * Cr + 17408)) << x;
                ASSERT_EQ(q[0], f(128 * Y + 227 * Cb - 29056)) << x;
            }
        }
    // 16 bits, model 3: one stream fills byte 0, two fill both.
    const std::vector<uint8_t> grey = {1, 2, 3, 4};
    // The first stream takes byte 1 and the second byte 0, so merging two streams swaps the bytes
    // of each pixel: 1, 2 becomes 2, 1. With one stream byte 1 stays zero.
    const int sel16[3] = {10, 9, 0};
    EXPECT_EQ(Merge(grey, 2, 16, 3, sel16, 1).bytes, std::vector<uint8_t>({2, 0, 4, 0}));
    EXPECT_EQ(Merge(grey, 2, 16, 3, sel16, 2).bytes, std::vector<uint8_t>({2, 1, 4, 3}));
    // Refused cases: model 3 on 32 bits, model 0 with two streams where it needs three, and model
    // 0 on 16-bit pixels.
    EXPECT_EQ(Merge(px, 4, 32, 3, raw).error, keGraphUnsupported);
    EXPECT_EQ(Merge(px, 4, 32, 0, raw, 2).error, keGraphUnsupported);
    EXPECT_EQ(Merge(px, 4, 16, 0, sel16, 2).error, keGraphUnsupported);
}

// ---- Noise estimates ----------------------------------------------------

TEST(RowGraphNoise, VariantsAndShiftMatchReference)
{
    const CRefPlane p = RandomPlane(33, 29, 21);
    for (int variant : {0, 1})
        for (int shift : {0, 2})
            for (int b : {3, 9, 25})
            {
                CParamSet extra;
                extra.Set(keGraphParamNoiseVariant, variant).Set(keGraphParamShift, shift);
                EXPECT_EQ(RunKey(p, 5, b, extra).v, RefNoise(p, b, variant, shift).v)
                    << "variant " << variant << " shift " << shift << " window " << b;
            }
}

// ---- Multichannel -------------------------------------------------------

CRefPlane RunMultichannel(const CRefPlane& p, const CMultichannelSettings* settings)
{
    CParamSet extra;
    // The settings travel as a pointer stored in an integer parameter, so the object and its
    // thresholds must outlive the run. A null pointer becomes 0 and asks for the built-in
    // settings.
    extra.Set(keGraphParamMultichannel, reinterpret_cast<GraphParam>(settings));
    return RunKey(p, 0, 5, extra);
}

TEST(RowGraphMultichannel, MatchesReference)
{
    const CRefPlane p = RandomPlane(37, 31, 14);
    CRefMultichannel builtIn;
    builtIn.thresholds = RefBuiltInThresholds();
    const CRefPlane expectedDefault = RefMultichannel(p, builtIn, 9);
    EXPECT_EQ(RunMultichannel(p, nullptr).v, expectedDefault.v);

    std::vector<double> custom(36);
    // The factors run from 0.3 to 2.34, and no two of the twelve rows agree at the same scale, so
    // reading the wrong row of thresholds uses a different factor.
    for (int i = 0; i < 36; ++i)
        custom[i] = 0.3 + 0.17 * ((i * 7) % 13);
    for (auto [scales, noise, strength] : {std::tuple{1, 20, 70}, std::tuple{2, 5, 100}, std::tuple{3, 100, 40}})
    {
        const CMultichannelSettings settings = {scales, noise, strength, custom.data()};
        CRefMultichannel m{scales, noise, strength, custom};
        EXPECT_EQ(RunMultichannel(p, &settings).v, RefMultichannel(p, m, 9).v)
            << scales << " " << noise << " " << strength;
    }
    // Settings out of range fall back to the built-in ones, and a run without
    // settings does not keep the thresholds of an earlier run.
    const CMultichannelSettings bad = {4, 50, 100, custom.data()};
    // One value out of range drops the whole set: the custom thresholds are ignored too, though
    // noise and strength equal the defaults.
    EXPECT_EQ(RunMultichannel(p, &bad).v, expectedDefault.v);
    EXPECT_EQ(RunMultichannel(p, nullptr).v, expectedDefault.v);
}

TEST(RowGraphMultichannel, ColourChannelsUseTheirOwnCurves)
{
    CRefImage src(26, 21, 24);
    RefFillImage(src, 30);
    CRefMultichannel m{2, 30, 90, RefBuiltInThresholds()};
    const CMultichannelSettings settings = {m.scales, m.noise, m.strength, m.thresholds.data()};
    // Model 0 works on selectors 0 to 2 and model 1 on 3 to 5. Between them they use different
    // threshold rows, so a curve given to the wrong channel changes the image.
    for (int model : {0, 1})
    {
        CRefImage dst(26, 21, 24);
        CRefImage expected(dst);
        RefExpectRun(src, expected, model, -1,
                     [&](const CRefPlane& p, int selector) { return RefMultichannel(p, m, selector); });
        CRowGraphRequest q = RefRequest(src, dst, 0, 5, false);
        q.params[keGraphParamColorModel] = model;
        q.params[keGraphParamMultichannel] = reinterpret_cast<GraphParam>(&settings);
        ASSERT_EQ(RunRowGraphOp(q), 1);
        // Compares the whole buffers. A row of 26 pixels takes 78 bytes in a stride of 80, so the
        // two padding bytes must be untouched as well.
        EXPECT_EQ(dst.bytes, expected.bytes) << model;
    }
}

TEST(RowGraphMultichannel, MatchesReferenceAtAnySize)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 24; ++round)
    {
        const int w = 1 + int(rng() % 30), h = 1 + int(rng() % 30);
        const int bits = round % 2 ? 8 : 24;
        CRefImage src(w, h, bits);
        RefFillImage(src, rng());
        // The values in braces are evaluated from left to right, so the three random draws keep
        // their order and a round gives the same settings with any compiler.
        CRefMultichannel m{1 + int(rng() % 3), int(rng() % 101), int(rng() % 101), RefBuiltInThresholds()};
        const CMultichannelSettings settings = {m.scales, m.noise, m.strength, m.thresholds.data()};
        const int model = bits == 24 ? int(rng() % 3) : 0;
        // Filled with 3, and the expected image is a copy, so row padding that the run should
        // leave alone must still hold 3 afterwards.
        CRefImage dst(w, h, bits, 3);
        CRefImage expected(dst);
        RefExpectRun(src, expected, model, -1,
                     [&](const CRefPlane& p, int selector) { return RefMultichannel(p, m, selector); });
        // One round in three passes contiguous buffers, the others pass row pointers, so both ways
        // of handing over images are covered.
        CRowGraphRequest q = RefRequest(src, dst, 0, 5, round % 3 == 0);
        q.params[keGraphParamColorModel] = model;
        q.params[keGraphParamMultichannel] = reinterpret_cast<GraphParam>(&settings);
        ASSERT_EQ(RunRowGraphOp(q), 1);
        ASSERT_EQ(dst.bytes, expected.bytes) << w << "x" << h << " bits " << bits << " scales " << m.scales;
    }
}

// Isolated dots under a high noise allowance sum to details outside the
// strength table's -128..127; they saturate at its ends.
TEST(RowGraphMultichannel, LargeDetailsSaturate)
{
    CRefPlane dots(24, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            dots(x, y) = (x % 6 == 0 && y % 6 == 0) ? 255 : 0;
    CRefMultichannel m{3, 100, 100, RefBuiltInThresholds()};
    const CMultichannelSettings settings = {3, 100, 100, m.thresholds.data()};
    CRefPlane sums;
    const CRefPlane expected = RefMultichannel(dots, m, 9, &sums);
    int largest = 0;
    for (int32_t v : sums.v)
        largest = std::max(largest, std::abs(v));
    // Makes sure that the input really leaves the table's range. The limit is 128 because a sum of
    // -128 is still inside; without this check the test could pass without any saturation.
    EXPECT_GT(largest, 128);
    EXPECT_EQ(RunMultichannel(dots, &settings).v, expected.v);
}

// ---- Median against SciPy -----------------------------------------------

#ifndef _WIN32
void WritePgm(const std::filesystem::path& path, const CRefPlane& p)
{
    // Writes a binary PGM: a text header with size and maximum 255, then the samples row by row
    // without padding.
    std::ofstream f(path, std::ios::binary);
    f << "P5\n" << p.w << " " << p.h << "\n255\n";
    const std::vector<uint8_t> b = PlaneBytes(p);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
#endif

// The module's mirror matches no SciPy border mode, so the script compares
// only the pixels whose window lies inside the image.
TEST(RowGraphMedianScipy, MatchesScipyInsideTheImage)
{
#ifdef _WIN32
    GTEST_SKIP() << "the SciPy cross-check runs in the native build";
#else
    // Looks for the script beside this source file, using the path the compiler saw, so the test
    // is skipped where the sources are no longer at that place.
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "median_reference.py";
    if (!std::filesystem::exists(script))
        GTEST_SKIP() << "comparison script not found at " << script;
    // The process id in the name keeps test runs that overlap in time from writing to the same
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rowgraph-median-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct CCase
    {
        int w, h, window;
    };
    // Each window leaves an inner area to compare: window 33 on 57 x 61 still has 25 x 29 pixels
    // whose window lies inside the image.
    const CCase cases[] = {{64, 48, 3}, {64, 48, 9}, {57, 61, 33}, {40, 70, 15}, {35, 20, 5}};
    std::string args;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const CCase& c = cases[i];
        CRefPlane p(c.w, c.h);
        std::mt19937 rng(uint32_t(40 + i));
        // The sum is at most 219 + 35 = 254, and the gradient jumps back to 0 after 219, which
        // gives the median edges as well as noise.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                p(x, y) = std::min(255, (3 * x + 2 * y) % 220 + int(rng() % 36));
        const std::filesystem::path in = dir / ("in" + std::to_string(i) + ".pgm");
        const std::filesystem::path out = dir / ("out" + std::to_string(i) + ".pgm");
        WritePgm(in, p);
        WritePgm(out, RunKey(p, 3, c.window));
        args += " " + std::to_string(c.window) + " '" + in.string() + "' '" + out.string() + "'";
    }
    const std::filesystem::path log = dir / "log.txt";
    // -1 stands for a command that could not be started or did not exit normally. It is neither 0
    // nor a reason to skip, so it fails the test.
    int status = -1;
    for (const char* python : {"/usr/bin/python3", "python3"})
    {
        const std::string command =
            std::string(python) + " '" + script.string() + "'" + args + " > '" + log.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // The shell returns 127 when a command is not found, and 77 is also taken as unavailable,
        // so only these two lead on to the next interpreter. A real mismatch ends the loop and is
        // reported.
        if (status != 77 && status != 127)
            break;
    }
    // The log has to be read before the directory is removed, because the text is needed in the
    // skip or failure message.
    std::ifstream logFile(log);
    std::stringstream text;
    text << logFile.rdbuf();
    std::filesystem::remove_all(dir);
    if (status == 77 || status == 127)
        GTEST_SKIP() << "python3 with scipy is not available: " << text.str();
    EXPECT_EQ(status, 0) << text.str();
#endif
}

}  // namespace
