/*
 * Builds paths through their sink calls and checks them from outside: as records read back by a
 * path iterator, as calls replayed into a recording sink, and as a bounding rectangle. RecordsOf
 * and Collect gather the records, Kinds turns them into letters, and a CRecordingSink keeps the
 * calls made by SendPathToSink in order. The bounds margins rest on the default flatness of 0.05,
 * which the last test changes and has to restore because the whole process shares it.
 */
#include "drawing/Path.h"
#include "drawing/PathGeometry.h"
#include "drawing/PathSink.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace pathtest;

namespace
{

struct CPathDeleter
{
    void operator()(CPath* p) const { ReleasePath(p); }
};
using CPathPtr = std::unique_ptr<CPath, CPathDeleter>;

struct CIteratorDeleter
{
    void operator()(IPathIterator* it) const { ReleaseIterator(it); }
};
using CIteratorPtr = std::unique_ptr<IPathIterator, CIteratorDeleter>;

// Collect copies the records out, so the result stays valid after the iterator is released on
// return.
std::vector<CPathRecord> RecordsOf(const CPath* path)
{
    CIteratorPtr it(CreatePathIterator(path));
    return Collect(it.get());
}

TEST(Path, BuildsSubpathsAndHandsOutRecords)
{
    CPathPtr path(CreatePath());
    ASSERT_TRUE(path);
    // A second move on an empty subpath replaces the first point.
    ASSERT_TRUE(path->MoveTo({1, 1}, nullptr));
    ASSERT_TRUE(path->MoveTo({2, 2}, nullptr));
    EXPECT_EQ(path->SubpathCount(), 1);
    ASSERT_TRUE(path->QuadTo({3, 0}, {4, 2}, nullptr));
    ASSERT_TRUE(path->CubicTo({5, 0}, {6, 4}, {7, 2}, nullptr));
    // Odd flag values on purpose: 5 and -1 are both read back as 1 below.
    ASSERT_TRUE(path->ArcTo({3, 2}, 30, 5, -1, {9, 9}, nullptr));
    // Close within 1e-8 of the start adds no segment.
    ASSERT_TRUE(path->LineTo({2 + 5e-9, 2 - 5e-9}, nullptr));
    // The gap is 5e-9 on each axis, about 7.1e-9 in all, so the single l in the expected kinds
    // comes from the LineTo and not from Close.
    ASSERT_TRUE(path->Close());
    ASSERT_TRUE(path->MoveTo({20, 20}, nullptr));
    ASSERT_TRUE(path->LineTo({30, 20}, nullptr));
    ASSERT_TRUE(path->MoveTo({40, 40}, nullptr));  // empty last subpath
    EXPECT_EQ(path->SubpathCount(), 3);

    const std::vector<CPathRecord> r = RecordsOf(path.get());
    // The last move counts as a third subpath but yields no record, as nothing was drawn from it,
    // hence no trailing m.
    ASSERT_EQ(Kinds(r), "mqcalzml");
    EXPECT_EQ(r[0].c.x, 2);
    EXPECT_EQ(r[1].a.x, 3);
    EXPECT_EQ(r[2].b.point.x, 6);
    EXPECT_EQ(r[3].a.x, 3);
    EXPECT_EQ(r[3].b.arc.rotation, 30);
    EXPECT_EQ(r[3].b.arc.largeArc, 1);
    EXPECT_EQ(r[3].b.arc.sweep, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r[size_t(i)].subpath, 0);
    EXPECT_EQ(r[6].subpath, 1);
    EXPECT_EQ(r[7].subpath, 1);
    EXPECT_EQ(path->CurrentPoint().x, 40);

    CPathIterator it(path.get());
    EXPECT_FALSE(it.IsFlat());
    ISubpathInfo* info = it.GetSubpathInfo();
    EXPECT_EQ(info->SubpathCount(), 3);
    EXPECT_TRUE(info->IsSubpathClosed(0));
    EXPECT_FALSE(info->IsSubpathClosed(1));
    EXPECT_FALSE(info->IsSubpathClosed(2));
    // An index beyond the three subpaths is answered with false.
    EXPECT_FALSE(info->IsSubpathClosed(7));
    EXPECT_FALSE(info->IsSubpathExcluded(0));
    // Reset replays the same records.
    EXPECT_EQ(Kinds(Collect(&it)), "mqcalzml");
    EXPECT_EQ(Kinds(Collect(&it)), "mqcalzml");
}

TEST(Path, ClosedAnswerAndFlatness)
{
    CPathPtr path(CreatePath());
    // Geometrically closed without a close: reported closed, no close record.
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({5, 0}, nullptr);
    path->LineTo({0, 5}, nullptr);
    path->LineTo({0, 0}, nullptr);
    CPathIterator it(path.get());
    EXPECT_TRUE(it.IsSubpathClosed(0));
    // True because the path holds only lines; the path with curves in the test above answers
    // false.
    EXPECT_TRUE(it.IsFlat());
    EXPECT_EQ(Kinds(Collect(&it)), "mlll");
    // A line without a move starts at the current point.
    CPathPtr bare(CreatePath());
    ASSERT_TRUE(bare->LineTo({3, 4}, nullptr));
    const std::vector<CPathRecord> r = RecordsOf(bare.get());
    ASSERT_EQ(Kinds(r), "ml");
    EXPECT_EQ(r[0].c.x, 0);
    EXPECT_EQ(r[1].c.y, 4);
}

TEST(Path, RectPathAndRefusals)
{
    CPathPtr rect(CreateRectPath(1, 2, 11, 7));
    ASSERT_TRUE(rect);
    const std::vector<CPathRecord> r = RecordsOf(rect.get());
    ASSERT_EQ(Kinds(r), "mllllz");  // Close adds the line back to the start
    // Five points for four corners: the last line leads from (1, 7) back to (1, 2).
    const CDoublePoint corners[] = {{1, 2}, {11, 2}, {11, 7}, {1, 7}, {1, 2}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(r[i].c.x, corners[i].x);
        EXPECT_EQ(r[i].c.y, corners[i].y);
    }

    CPathPtr empty(CreatePath());
    EXPECT_FALSE(empty->Close());  // no subpath
    EXPECT_TRUE(RecordsOf(empty.get()).empty());

    // Non-finite input is refused and changes nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CPathPtr path(CreatePath());
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({1, 0}, nullptr);
    // A refused move must not open a subpath either, which the count of 1 at the end confirms.
    EXPECT_FALSE(path->MoveTo({nan, 0}, nullptr));
    EXPECT_FALSE(path->LineTo({0, inf}, nullptr));
    EXPECT_FALSE(path->QuadTo({nan, 0}, {1, 1}, nullptr));
    EXPECT_FALSE(path->CubicTo({0, 0}, {1, 1}, {-inf, 1}, nullptr));
    EXPECT_FALSE(path->ArcTo({nan, 1}, 0, 0, 0, {1, 1}, nullptr));
    EXPECT_FALSE(path->ArcTo({1, 1}, inf, 0, 0, {1, 1}, nullptr));
    EXPECT_EQ(Kinds(RecordsOf(path.get())), "ml");
    EXPECT_EQ(path->CurrentPoint().x, 1);
    EXPECT_EQ(path->SubpathCount(), 1);
}

TEST(SendPathToSink, ReplaysWithAndWithoutClosing)
{
    CPathPtr path(CreatePath());
    path->MoveTo({0, 0}, nullptr);
    path->LineTo({4, 0}, nullptr);
    path->QuadTo({5, 1}, {4, 2}, nullptr);
    path->MoveTo({10, 10}, nullptr);
    path->CubicTo({11, 10}, {12, 11}, {12, 12}, nullptr);
    path->ArcTo({2, 1}, 0, 1, 0, {8, 12}, nullptr);
    path->MoveTo({20, 20}, nullptr);
    path->LineTo({21, 20}, nullptr);
    path->Close();
    CIteratorPtr it(CreatePathIterator(path.get()));
    // The identity leaves the points as they are; it is passed so that hasMatrix shows whether a
    // matrix reaches the sink.
    CMatrix3x3 m;
    MatrixSetIdentity(&m);

    struct CCase
    {
        bool close;
        const char* ops;
    };
    // The third subpath gives three Ls: the LineTo, the line Close added back to (20, 20), and the
    // close record sent as a line. It is closed already, so the second case adds nothing there.
    const CCase cases[] = {
        {false, "BMLQMCAMLLLE"}, {true, "BMLQLMCALMLLLE"},  // a line back to each open subpath's start
    };
    for (const CCase& c : cases)
    {
        CRecordingSink sink;
        ASSERT_TRUE(SendPathToSink(&sink, it.get(), &m, c.close));
        EXPECT_EQ(sink.Ops(), c.ops) << c.close;
        for (const CCall& call : sink.calls)
        {
            // BeginPath and EndPath take no matrix, so these two are recorded without one.
            EXPECT_TRUE(call.hasMatrix || call.op == 'B' || call.op == 'E');
        }
        if (c.close)
        {
            // Index 4 follows B, M, L and Q; index 8 follows the next M, C and A.
            EXPECT_EQ(sink.calls[4].points[0].x, 0);   // back to the first start
            EXPECT_EQ(sink.calls[8].points[0].x, 10);  // back to the second start
        }
        // The close record of the last subpath becomes a line to its start.
        EXPECT_EQ(sink.calls[sink.calls.size() - 2].points[0].x, 20);
    }

    // A failing call ends the replay; so does a source that cannot reset.
    CRecordingSink failing;
    failing.failAfter = 3;
    EXPECT_FALSE(SendPathToSink(&failing, it.get(), nullptr, false));
    // Three calls succeed, and the fourth is recorded before it reports failure. No E follows it.
    EXPECT_EQ(failing.calls.size(), 4u);
    CListIterator broken({Record(kePathMove, {0, 0})});
    broken.failReset = true;
    CRecordingSink sink;
    // The failed Reset is noticed before BeginPath is sent, which is why the sink stays empty.
    EXPECT_FALSE(SendPathToSink(&sink, &broken, nullptr, false));
    EXPECT_TRUE(sink.calls.empty());
}

TEST(GetPathBounds, CoversFlattenedCurvesThroughTheMatrix)
{
    CPathPtr path(CreatePath());
    path->MoveTo({0, 0}, nullptr);
    path->QuadTo({5, 10}, {10, 0}, nullptr);  // peaks at y = 5
    CIteratorPtr it(CreatePathIterator(path.get()));
    CDoubleRect r;
    ASSERT_TRUE(GetPathBounds(&r, it.get(), nullptr, false));
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.y0, 0);
    // Flattened points lie on the curve, whose peak at t = 0.5 is half the control point's height
    // of 10. The lines may miss that peak by the flatness but not rise above it.
    EXPECT_NEAR(r.y1, 5, 0.05);
    EXPECT_LE(r.y1, 5);

    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 2, 3);
    MatrixTranslate(&m, 100, 0);
    ASSERT_TRUE(GetPathBounds(&r, it.get(), &m, true));
    EXPECT_EQ(r.x0, 100);
    EXPECT_EQ(r.x1, 120);
    // The peak becomes 5 * 3 = 15 and the margin scales alike, 0.05 * 3 = 0.15.
    EXPECT_NEAR(r.y1, 15, 0.15);

    // A horizontal line has no height; an empty path has no bounds.
    CPathPtr line(CreatePath());
    line->MoveTo({0, 3}, nullptr);
    line->LineTo({9, 3}, nullptr);
    CIteratorPtr lineIt(CreatePathIterator(line.get()));
    // False reports the missing height, yet r has been filled in, as the next check shows.
    EXPECT_FALSE(GetPathBounds(&r, lineIt.get(), nullptr, false));
    EXPECT_EQ(r.x1, 9);
    CPathPtr empty(CreatePath());
    CIteratorPtr emptyIt(CreatePathIterator(empty.get()));
    EXPECT_FALSE(GetPathBounds(&r, emptyIt.get(), nullptr, false));
}

TEST(PathSink, DefaultFlatnessIsProcessWide)
{
    EXPECT_EQ(GetDefaultFlatness(), 0.05);
    EXPECT_EQ(SetDefaultFlatness(2.0), 0.05);
    CRecordingSink sink(true);
    // CRecordingSink has no Tolerance of its own, so the value comes from the base class and
    // follows the global.
    EXPECT_EQ(sink.Tolerance(), 2.0);
    CPathPtr path(CreatePath());
    EXPECT_EQ(path->Tolerance(), 2.0);
    EXPECT_EQ(SetDefaultFlatness(0.05), 2.0);
    CBoundsSink bounds;
    EXPECT_FALSE(bounds.Close());  // only path-building sinks take a close
}

}  // namespace
