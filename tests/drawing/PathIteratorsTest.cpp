/*
 * Runs hand-written record lists through the flatten, transform, filter, forward and dash stages
 * and checks what comes out. A CListIterator plays the source, a Create or Filter call wraps it,
 * Collect resets the wrapper and drains it into a vector, and Kinds reduces that to one letter per
 * record. Sources on the stack are declared before the wrappers that point at them; heap sources
 * serve where ownership itself is tested, with RefCount probing it. The default flatness is shared
 * by the whole process, so a test that changes it has to put 0.05 back.
 */
#include "drawing/DashIterator.h"
#include "drawing/FlattenIterator.h"
#include "drawing/ForwardIterator.h"
#include "drawing/Path.h"
#include "drawing/PathGeometry.h"
#include "drawing/StrokeIterator.h"
#include "drawing/SubpathFilter.h"
#include "drawing/TransformIterator.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pathtest;

namespace
{

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives back one reference instead of calling delete, so a CIteratorPtr stands for one counted
// reference to the iterator.
struct CIteratorDeleter
{
    void operator()(IPathIterator* it) const { ReleaseIterator(it); }
};
using CIteratorPtr = std::unique_ptr<IPathIterator, CIteratorDeleter>;

struct CPathDeleter
{
    void operator()(CPath* p) const { ReleasePath(p); }
};
using CPathPtr = std::unique_ptr<CPath, CPathDeleter>;

// A list iterator that also notes the process-wide flatness at every call.
class CWatchingIterator : public CListIterator
{
public:
    using CListIterator::CListIterator;
    std::vector<double> flatnessSeen;
    bool Next(const CPathRecord** records, int* count) override
    {
        flatnessSeen.push_back(GetDefaultFlatness());
        return CListIterator::Next(records, count);
    }
};

CPathRecord Arc(CDoublePoint end, CDoublePoint radii, int large, int sweep, int subpath = 0, double rotation = 0)
{
    CPathRecord r = Record(kePathArc, end, subpath, radii);
    // The braces take sweep before large, the reverse of the parameter order above, so the two are
    // easily swapped.
    r.b.arc = {rotation, sweep, large};
    return r;
}

constexpr double kPi = 3.14159265358979323846;

void ExpectNear(const CDoublePoint& a, const CDoublePoint& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

// The reference count after one AddRef and Release pair tells it.
int RefCount(IPathIterator* it)
{
    // The extra reference keeps the Release from dropping the last one, so the object survives the
    // probe and its count ends where it began.
    it->AddRef();
    return it->Release();
}

TEST(FlattenIterator, HandsOutLinesInSourceCoordinates)
{
    const std::vector<CPathRecord> in = {
        Record(kePathMove, {0, 0}),
        Record(kePathQuadratic, {10, 0}, 0, {5, 8}),
        Record(kePathCubic, {20, 0}, 0, {12, -8}, {18, 8}),
        Arc({30, 0}, {5, 5}, 0, 1),
        Arc({31, 0}, {1e-9, 5}, 0, 1),  // degenerate: one line
        Arc({31, 0}, {5, 5}, 0, 1),     // end equals start: one line
        Record(kePathClose, {0, 0}),
        Record(kePathMove, {50, 50}, 1),
        Record(kePathLine, {60, 50}, 1),
    };
    // Batches of three put the arc to (30, 0) first in the second batch, yet it starts at (20, 0),
    // where the first batch ended. The current point has to survive from one batch to the next.
    CWatchingIterator source(in, 3);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 10, 10);
    // A value unlike the 0.05 handed to the stage, so that a stage writing its own flatness into
    // the global would show up in flatnessSeen.
    ASSERT_EQ(SetDefaultFlatness(0.5), 0.05);
    struct CCase
    {
        const CMatrix3x3* matrix;
        double flatness;
    };
    size_t coarse = 0;
    for (const CCase& c : {CCase{nullptr, 0.05}, CCase{&m, 0.05}})
    {
        CIteratorPtr it(CreateFlattenIterator(&source, c.flatness, c.matrix, false));
        ASSERT_TRUE(it);
        EXPECT_TRUE(it->IsFlat());
        const std::vector<CPathRecord> out = Collect(it.get());
        const std::string kinds = Kinds(out);
        EXPECT_EQ(kinds.find_first_not_of("mlz"), std::string::npos) << kinds;
        EXPECT_EQ(kinds.front(), 'm');
        EXPECT_EQ(kinds.substr(kinds.size() - 3), "zml");
        // Each curve ends exactly at its end point, in source coordinates.
        int hits = 0;
        for (const CPathRecord& r : out)
        {
            // The quadratic and the cubic count one each and the two single-line arcs ending at
            // (31, 0) two more, which makes the 4 expected below.
            hits += r.c.x == 10 && r.c.y == 0;
            hits += r.c.x == 20 && r.c.y == 0;
            hits += r.c.x == 31 && r.c.y == 0 ? 1 : 0;
            // With the factor of 10 left in, the last point would be at 600, so this catches
            // output in mapped coordinates.
            EXPECT_LE(std::fabs(r.c.x), 60.0);
            EXPECT_EQ(r.subpath, r.c.x >= 50 ? 1 : 0);
        }
        EXPECT_GE(hits, 4);
        // The pass without a matrix has to come first, as it fills coarse. Chord error falls with
        // the square of the segment count, so a tolerance ten times finer needs about 3.2 times
        // the lines; 2 leaves a margin.
        if (c.matrix == nullptr)
            coarse = out.size();
        else
            EXPECT_GT(out.size(), 2 * coarse);  // flatness measured after the matrix
    }
    // The process-wide flatness is never touched.
    for (double seen : source.flatnessSeen)
        EXPECT_EQ(seen, 0.5);
    EXPECT_EQ(SetDefaultFlatness(0.05), 0.5);
    EXPECT_EQ(RefCount(&source), 1);  // shared, then released
}

// After a close the subpath start is the current point again, so a curve
// that follows starts there.
TEST(FlattenIterator, CurvesAfterACloseStartAtTheSubpathStart)
{
    CListIterator source({Record(kePathMove, {0, 0}), Record(kePathLine, {10, 0}), Record(kePathClose, {0, 0}),
                          Record(kePathQuadratic, {0, 20}, 0, {10, 10})});
    CIteratorPtr it(CreateFlattenIterator(&source, 0.05, nullptr, false));
    const std::vector<CPathRecord> out = Collect(it.get());
    ASSERT_GT(out.size(), 4u);
    // The expected curve starts at (0, 0) and not at (10, 0), where the last line ended. Its
    // points begin at output index 3, after the move, the line and the close.
    const CDoublePoint q[3] = {{0, 0}, {10, 10}, {0, 20}};
    for (size_t i = 3; i < out.size(); ++i)
    {
        double best = 1e300;
        // Keeps the distance to the nearest of 1025 samples. The 1e-9 limit holds only if
        // flattening puts its points at multiples of 1/1024, as repeated halving does.
        for (int k = 0; k <= 1024; ++k)
        {
            const CDoublePoint p = EvalBezier(q, 3, k / 1024.0);
            best = std::min(best, std::hypot(p.x - out[i].c.x, p.y - out[i].c.y));
        }
        EXPECT_LT(best, 1e-9) << i;
    }
}

TEST(FlattenIterator, AdoptsOrSharesItsSource)
{
    auto* source = new CListIterator({Record(kePathMove, {0, 0}), Record(kePathLine, {1, 1})});
    IPathIterator* shared = CreateFlattenIterator(source, 0.05, nullptr, false);
    EXPECT_EQ(RefCount(source), 2);
    ReleaseIterator(shared);
    EXPECT_EQ(RefCount(source), 1);
    // With true the wrapper takes over the caller's reference, so the count stays 1 and source
    // must not be touched once adopted is released.
    IPathIterator* adopted = CreateFlattenIterator(source, 0.05, nullptr, true);
    EXPECT_EQ(RefCount(source), 1);
    ReleaseIterator(adopted);  // frees the source; ASan would report a leak otherwise
    EXPECT_EQ(CreateFlattenIterator(nullptr, 0.05, nullptr, false), nullptr);
}

TEST(TransformIterator, MapsRecordsAndTurnsArcsIntoCubics)
{
    const std::vector<CPathRecord> in = {
        Record(kePathMove, {10, 0}),
        Arc({0, 10}, {10, 10}, 0, 1),   // quarter circle: one cubic
        Arc({0, -10}, {10, 10}, 1, 1),  // a half turn: two cubics
        Arc({5, 5}, {0, 0}, 0, 1),      // zero radii: a line
        Arc({5, 5}, {3, 3}, 0, 1),      // end equals start: a line
        Record(kePathQuadratic, {7, 7}, 0, {6, 6}),
        Record(kePathCubic, {8, 8}, 0, {1, 2}, {3, 4}),
        Record(kePathClose, {10, 0}),
        Record(kePathLine, {1, 0}),
    };
    CListIterator source(in, 4);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 2, 3);
    // Applied after the scale, so the 100 is not doubled: (10, 0) becomes (2 * 10 + 100, 0) =
    // (120, 0).
    MatrixTranslate(&m, 100, 0);
    // False means borrowing here, without the reference the flatten stage would add, so source has
    // to outlive the iterator.
    CIteratorPtr it(CreateTransformIterator(&source, &m, false));
    const std::vector<CPathRecord> out = Collect(it.get());
    ASSERT_EQ(Kinds(out), "mcccllqczl");
    // Control point distance per unit of radius for a cubic quarter circle, about 0.552. Before
    // mapping, the first arc's control points are (10, 10k) and (10k, 10).
    const double k = 4.0 / 3.0 * std::tan(kPi / 8);
    ExpectNear(out[0].c, {120, 0});
    ExpectNear(out[1].a, {120, 30 * k});  // control points are mapped too
    ExpectNear(out[1].b.point, {100 + 20 * k, 30});
    ExpectNear(out[1].c, {100, 30});
    ExpectNear(out[2].c, {80, 0});  // the half turn passes (-10, 0)
    ExpectNear(out[3].c, {100, -30});
    ExpectNear(out[4].c, {110, 15});
    ExpectNear(out[5].c, {110, 15});
    ExpectNear(out[6].a, {112, 18});
    ExpectNear(out[6].c, {114, 21});
    ExpectNear(out[7].a, {102, 6});
    ExpectNear(out[7].b.point, {106, 12});
    ExpectNear(out[9].c, {102, 0});
    EXPECT_EQ(RefCount(&source), 1);  // borrowed: no reference taken
}

TEST(SubpathFilter, LeavesOutExcludedSubpaths)
{
    // A batch of four puts subpaths 0 and 1 together, so excluding subpath 1 means cutting a batch
    // in half and not dropping it whole.
    auto* source =
        new CListIterator({Record(kePathMove, {0, 0}, 0), Record(kePathLine, {1, 0}, 0), Record(kePathMove, {5, 5}, 1),
                           Record(kePathLine, {6, 5}, 1), Record(kePathMove, {9, 9}, 2), Record(kePathLine, {9, 8}, 2)},
                          4);
    source->subpathCount = 3;
    // Nothing excluded, or no test asked: the source itself, one more reference.
    IPathIterator* same = FilterExcludedSubpaths(source, true);
    EXPECT_EQ(same, source);
    EXPECT_EQ(RefCount(source), 2);
    ReleaseIterator(same);
    source->excludedSubpaths = {1};
    same = FilterExcludedSubpaths(source, false);
    EXPECT_EQ(same, source);
    ReleaseIterator(same);

    IPathIterator* filter = FilterExcludedSubpaths(source, true);
    ASSERT_NE(filter, source);
    EXPECT_EQ(RefCount(source), 2);
    const std::vector<CPathRecord> out = Collect(filter);
    ASSERT_EQ(Kinds(out), "mlml");
    // Surviving records keep their number, 2 and not 1, so they still match the subpath info,
    // which is the source's own.
    EXPECT_EQ(out[2].subpath, 2);
    EXPECT_EQ(filter->GetSubpathInfo(), source->GetSubpathInfo());
    ReleaseIterator(filter);
    EXPECT_EQ(RefCount(source), 1);
    ReleaseIterator(source);
}

TEST(ForwardIterator, ForwardsAndAdoptsOrBorrows)
{
    auto* source = new CListIterator({Record(kePathMove, {0, 0}), Record(kePathLine, {1, 0})});
    IPathIterator* borrowing = CreateForwardIterator(source, false);
    EXPECT_EQ(RefCount(source), 1);
    EXPECT_EQ(Kinds(Collect(borrowing)), "ml");
    EXPECT_FALSE(borrowing->IsFlat());
    EXPECT_EQ(borrowing->GetSubpathInfo(), source->GetSubpathInfo());
    source->failReset = true;
    EXPECT_FALSE(borrowing->Reset());
    source->failReset = false;
    ReleaseIterator(borrowing);
    EXPECT_EQ(RefCount(source), 1);
    // True hands over the one reference held here; source is gone after the next line.
    IPathIterator* adopting = CreateForwardIterator(source, true);
    ReleaseIterator(adopting);  // releases the source with it
}

// Dash pieces of a horizontal line from x = 0 to 20 as (start, end) pairs.
std::vector<std::pair<double, double>> DashPieces(const std::vector<double>& dashes, double offset,
                                                  std::string* kinds = nullptr)
{
    CStrokePen pen;
    pen.SetDash(dashes.data(), int(dashes.size()), offset);
    CListIterator source({Record(kePathMove, {0, 0}), Record(kePathLine, {20, 0})});
    CIteratorPtr it(CreateDashIterator(&source, &pen, false));
    const std::vector<CPathRecord> out = Collect(it.get());
    if (kinds != nullptr)
        *kinds = Kinds(out);
    std::vector<std::pair<double, double>> pieces;
    // A dash comes out as a move and a line, so a piece runs from the previous record's point to
    // the line's own. Starting at 1 keeps i - 1 in range.
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].kind == kePathLine)
            pieces.push_back({out[i - 1].c.x, out[i].c.x});
    return pieces;
}

TEST(DashIterator, PhaseAndPattern)
{
    using CPieces = std::vector<std::pair<double, double>>;
    // Phase 5 in a cycle of 6 has 1 of gap left, so dashes start at 1, 7, 13 and 19, and the end
    // of the line cuts the last one to length 1.
    const CPieces gapFirst = {{1, 5}, {7, 11}, {13, 17}, {19, 20}};
    std::string kinds;
    // Offset 5 of {4, 2} starts in the gap with 1 left; so does -1 (phase 5).
    EXPECT_EQ(DashPieces({4, 2}, 5, &kinds), gapFirst);
    // The first m is the source's own move, kept although a gap is in force; each of the four
    // dashes then brings its own move and line.
    EXPECT_EQ(kinds, "mmlmlmlml");
    EXPECT_EQ(DashPieces({4, 2}, -1), gapFirst);
    EXPECT_EQ(DashPieces({4, 2}, 11), gapFirst);
    EXPECT_EQ(DashPieces({4, 2}, 0), (CPieces{{0, 4}, {6, 10}, {12, 16}, {18, 20}}));
    EXPECT_EQ(DashPieces({4, 2}, 2), (CPieces{{0, 2}, {4, 8}, {10, 14}, {16, 20}}));
    // The zero gap advances nothing but still splits the dash at x = 5 into two pieces.
    EXPECT_EQ(DashPieces({5, 0, 3, 2}, 0), (CPieces{{0, 5}, {5, 8}, {10, 15}, {15, 18}}));
    EXPECT_EQ(DashPieces({0, 4}, 0).size(), 0u);  // empty dashes draw nothing
}

// Patterns that would walk backwards or never advance leave the input
// undashed, close records included.
TEST(DashIterator, UnsoundPatternsDrawUndashed)
{
    const std::vector<std::vector<double>> patterns = {
        {0, 0}, {1e-9, 5e-9}, {-1, 2}, {2, -1}, {kNan, 1}, {1, kInf}, {0},
    };
    for (const std::vector<double>& dashes : patterns)
    {
        CStrokePen pen;
        pen.SetDash(dashes.data(), int(dashes.size()), 0.5);
        CListIterator source({Record(kePathMove, {0, 0}), Record(kePathLine, {20, 0}), Record(kePathLine, {20, 5}),
                              Record(kePathClose, {0, 0})});
        CIteratorPtr it(CreateDashIterator(&source, &pen, false));
        // IsDashing is not called through IPathIterator, so the cast relies on CreateDashIterator
        // returning a CDashIterator.
        auto* dash = static_cast<CDashIterator*>(it.get());
        EXPECT_FALSE(dash->IsDashing()) << dashes[0];
        EXPECT_EQ(Kinds(Collect(it.get())), "mllz") << dashes[0];
    }
}

TEST(DashIterator, RestartsPerSubpathAndWalksCloses)
{
    CStrokePen pen;
    const double dashes[] = {3, 1};
    pen.SetDash(dashes, 2, 0);
    CListIterator source({Record(kePathMove, {0, 0}, 0), Record(kePathLine, {2, 0}, 0), Record(kePathLine, {2, 2}, 0),
                          Record(kePathClose, {0, 0}, 0), Record(kePathMove, {10, 0}, 1),
                          Record(kePathLine, {15, 0}, 1)});
    CIteratorPtr it(CreateDashIterator(&source, &pen, false));
    const std::vector<CPathRecord> out = Collect(it.get());
    // Subpath 0 (perimeter 2 + 2 + 2.83): dash to (2, 1), gap to (2, 2),
    // a dash along the whole closing diagonal. Subpath 1 starts afresh.
    ASSERT_EQ(Kinds(out), "mllmlmlml");
    EXPECT_EQ(out[2].c.y, 1);
    EXPECT_EQ(out[3].c.y, 2);
    EXPECT_EQ(out[3].c.x, 2);
    EXPECT_EQ(out[4].c.x, 0);
    EXPECT_EQ(out[4].c.y, 0);
    // The diagonal used 2.83 of its dash; were the leftover 0.17 carried over, the next piece
    // would end near 10.17 and not at 13.
    EXPECT_EQ(out[5].c.x, 10);
    EXPECT_EQ(out[6].c.x, 13);
    EXPECT_EQ(out[7].c.x, 14);
    EXPECT_EQ(out[8].c.x, 15);
    for (const CPathRecord& r : out)
        EXPECT_EQ(r.subpath, r.c.x >= 10 ? 1 : 0);
}

}  // namespace

namespace
{

// A segment needing more than a million dash steps is drawn solid; the
// pattern goes on from where it was.
TEST(DashIterator, SegmentsTooLongToWalkAreDrawnSolid)
{
    CStrokePen pen;
    const double dashes[] = {1, 1};
    pen.SetDash(dashes, 2, 1.5);  // starts in the gap
    CListIterator source({Record(kePathMove, {0, 0}), Record(kePathLine, {1e7, 0}), Record(kePathLine, {1e7, 3}),
                          Record(kePathLine, {kInf, 3})});
    CIteratorPtr it(CreateDashIterator(&source, &pen, false));
    const std::vector<CPathRecord> out = Collect(it.get());
    ASSERT_EQ(Kinds(out), "mmlmlmll");
    EXPECT_EQ(out[1].c.x, 0);  // a move first: the gap was in force
    EXPECT_EQ(out[2].c.x, 1e7);
    // The solid stretch did not advance the pattern: offset 1.5 in a cycle of 2 still leaves 0.5
    // of gap.
    EXPECT_EQ(out[3].c.y, 0.5);  // then dashing resumes: half a unit of gap left
    EXPECT_EQ(out[4].c.y, 1.5);
    EXPECT_EQ(out[5].c.y, 2.5);
    EXPECT_EQ(out[6].c.y, 3);
    // The dash begun at 2.5 has half a unit to go at y = 3, so the infinite segment continues it
    // with a line and no move.
    EXPECT_EQ(out[7].c.x, kInf);  // non-finite: solid, and it ends
}

}  // namespace
