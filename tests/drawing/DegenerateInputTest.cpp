// Degenerate input through every path stage: it must end, stay finite where
// a path is built, and run clean under the sanitizers.
#include "drawing/DashIterator.h"
#include "drawing/FlattenIterator.h"
#include "drawing/Path.h"
#include "drawing/PathBuffer.h"
#include "drawing/StrokeIterator.h"
#include "drawing/TransformIterator.h"
#include "drawing/WarpIterator.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pathtest;

namespace
{

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Stands for the x axis as the path to warp along: distance 5 gives point (5, 0) with the constant
// normal (0, 1), so bad values in the warp come from the source records, not from here.
class CLineMeasure : public IPathMeasure
{
public:
    void SetPosition(double d) override { m_d = d; }
    CDoublePoint Point() override { return {m_d, 0}; }
    CDoublePoint Normal() override { return {0, 1}; }

private:
    double m_d = 0;
};

// The three b.arc values are the same for every arc in the table, so the arc cases differ only in
// end point and radii.
CPathRecord ArcRecord(CDoublePoint end, CDoublePoint radii)
{
    CPathRecord r = Record(kePathArc, end, 0, radii);
    r.b.arc = {0, 1, 0};
    return r;
}

// Drains an iterator, with a bound so that a runaway shows as a failure.
size_t Drain(IPathIterator* it)
{
    // A builder that returns no iterator, or one whose Reset fails, counts as an empty path. Both
    // are accepted outcomes for degenerate input.
    if (it == nullptr || !it->Reset())
        return 0;
    const CPathRecord* records = nullptr;
    int count = 0;
    size_t total = 0;
    while (total < 1000000 && it->Next(&records, &count))
        total += size_t(count);
    // The last batch may carry the total past the bound, so a runaway ends with total at or above
    // 1000000 and fails here.
    EXPECT_LT(total, 1000000u);
    return total;
}

TEST(DegenerateInput, EveryStageEndsCleanly)
{
    struct CCase
    {
        const char* name;
        std::vector<CPathRecord> records;
    };
    // The huge coordinates are finite, but their squares are not: 1e300 * 1e300 overflows a
    // double, so a length taken as the root of a sum of squares becomes infinite.
    const std::vector<CCase> cases = {
        {"empty", {}},
        {"lone move", {Record(kePathMove, {3, 3})}},
        {"zero-length segments",
         {Record(kePathMove, {1, 1}), Record(kePathLine, {1, 1}), Record(kePathLine, {1, 1}),
          Record(kePathClose, {1, 1})}},
        {"zero radii", {Record(kePathMove, {0, 0}), ArcRecord({5, 5}, {0, 0}), ArcRecord({5, 5}, {0, 7})}},
        {"arc back to its start", {Record(kePathMove, {2, 2}), ArcRecord({2, 2}, {4, 4}), Record(kePathClose, {2, 2})}},
        {"zero-length curves",
         {Record(kePathMove, {0, 0}), Record(kePathQuadratic, {0, 0}, 0, {0, 0}),
          Record(kePathCubic, {0, 0}, 0, {0, 0}, {0, 0})}},
        {"NaN points",
         {Record(kePathMove, {0, 0}), Record(kePathLine, {kNan, 1}), Record(kePathLine, {4, kNan}),
          Record(kePathQuadratic, {9, 9}, 0, {kNan, kNan}), ArcRecord({kNan, 0}, {3, 3}), Record(kePathLine, {8, 8}),
          Record(kePathClose, {0, 0})}},
        {"infinite points", {Record(kePathMove, {0, 0}), Record(kePathLine, {kInf, 1}), Record(kePathLine, {4, 4})}},
        {"huge coordinates",
         {Record(kePathMove, {-1e300, 0}), Record(kePathLine, {1e300, 1e-300}), Record(kePathLine, {1e300, 1e300})}},
    };
    // {0, 0} has a total length of 0, so stepping through it makes no progress along the path.
    // {1e-9, 1e-9} taken literally would cut a segment of length 5 into about 5e9 pieces, far
    // beyond what Drain allows.
    const std::vector<std::vector<double>> patterns = {{}, {0, 0}, {0, 5}, {1e-9, 1e-9}, {2, 1}};
    for (const CCase& c : cases)
        for (const std::vector<double>& dashes : patterns)
            for (int join = 0; join < 4; ++join)
            {
                CStrokePen pen;
                pen.join = join;
                // Join 3 doubles as the zero-width case, and the other joins use width 3. The end
                // kinds on the next line run 0, 5, 10, 0 for joins 0 to 3.
                pen.width = join == 3 ? 0 : 3;
                pen.SetEndKind(keEndAll, (join * 5) % 15);
                pen.SetDash(dashes.data(), int(dashes.size()), 0.5);
                // One source feeds the stroke, thin, mapped and warp iterators and the bounds call
                // in turn, so it is released last.
                auto* source = new CListIterator(c.records, 2);
                IPathIterator* stroke = BuildStrokePipeline(source, 0, &pen, nullptr, 0.05, 8, false);
                // The first pass only has to end. The second pass, into the sink, checks the
                // values, so the iterator must survive a restart.
                Drain(stroke);
                // Whatever reaches a path buffer is finite.
                CPathBuffer sink(4096);
                // A refused path is accepted too; the finite check applies only when the sink took
                // the path.
                if (stroke != nullptr && SendPathToSink(&sink, stroke, nullptr, true))
                {
                    for (int i = 0; i < sink.Count(); ++i)
                        EXPECT_TRUE(IsFinitePoint(sink.Records()[i].c)) << c.name;
                }
                ReleaseIterator(stroke);
                IPathIterator* thin = BuildStrokePipeline(source, 2, &pen, nullptr, 0.05, 1, false);
                Drain(thin);
                ReleaseIterator(thin);
                CMatrix3x3 m;
                MatrixSetIdentity(&m);
                MatrixScale(&m, 0, 2);  // singular
                IPathIterator* mapped = CreateTransformIterator(source, &m, false);
                Drain(mapped);
                ReleaseIterator(mapped);
                CLineMeasure measure;
                IPathIterator* warp = CreateWarpIterator(source, &measure, nullptr, 0);
                Drain(warp);
                ReleaseIterator(warp);
                CDoubleRect bounds;
                // The bounds themselves are not checked; the call only has to return for a matrix
                // that maps every x to 0.
                GetPathBounds(&bounds, source, &m, true);
                ReleaseIterator(source);
            }
}

// A long piece is collected whole, far beyond any fixed growth step.
TEST(DegenerateInput, LongPiecesAreStrokedWhole)
{
    std::vector<CPathRecord> records = {Record(kePathMove, {0, 0})};
    const int n = 20000;
    // The y values alternate 1, 0, 1, 0, so every interior vertex is a real turn and gets a join
    // on both sides.
    for (int i = 1; i < n; ++i)
        records.push_back(Record(kePathLine, {double(i), double(i % 2)}));
    auto* source = new CListIterator(records, 64);
    CStrokePen pen;
    pen.join = keJoinBevel;
    IPathIterator* stroke = CreateStrokeIterator(source, &pen, nullptr, 8, true);
    const std::vector<CPathRecord> out = Collect(stroke);
    ReleaseIterator(stroke);
    // One contour: two end caps, two bevel points per interior vertex and side.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const CPathRecord& r) { return r.kind == kePathMove; }), 1);
    // For n = 20000 this is 2 + 2 + 4 * 19998 + 1 = 79997 records. A piece cut at some buffer size
    // would add caps and moves and change the count.
    EXPECT_EQ(out.size(), size_t(2 + 2 + 4 * (n - 2) + 1));
}

}  // namespace
