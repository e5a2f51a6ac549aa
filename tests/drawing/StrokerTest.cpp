#include "drawing/Stroker.h"

#include "drawing/PathGeometry.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pathtest;

namespace
{

struct CIteratorDeleter
{
    void operator()(IPathIterator* it) const { ReleaseIterator(it); }
};
using CIteratorPtr = std::unique_ptr<IPathIterator, CIteratorDeleter>;

std::vector<CPathRecord> Stroke(const std::vector<CDoublePoint>& pts, bool closed, const CStrokePen& pen,
                                int startEnd = keEndSubpathStart, int endEnd = keEndSubpathEnd)
{
    CIteratorPtr s(CreateStroker(pts.data(), int(pts.size()), 3, closed, &pen, startEnd, endEnd, nullptr));
    EXPECT_TRUE(s);
    return s ? Collect(s.get(), false) : std::vector<CPathRecord>();
}

void ExpectPoint(const CDoublePoint& got, double x, double y, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-9) << what;
    EXPECT_NEAR(got.y, y, 1e-9) << what;
}

CStrokePen Pen(double width, int join = keJoinMiter)
{
    CStrokePen pen;
    pen.width = width;
    pen.join = join;
    return pen;
}

TEST(Stroker, ButtLineIsARectangle)
{
    const std::vector<CPathRecord> r = Stroke({{0, 0}, {10, 0}}, false, Pen(4));
    ASSERT_EQ(Kinds(r), "mlllz");
    ExpectPoint(r[0].c, 0, 2, "start cap from (0, -h)");
    ExpectPoint(r[1].c, 0, -2, "to (0, h)");
    ExpectPoint(r[2].c, 10, -2, "end cap");
    ExpectPoint(r[3].c, 10, 2, "end cap");
    for (const CPathRecord& record : r)
        EXPECT_EQ(record.subpath, 3);
    // Fewer than two points (open) or three (closed) give nothing.
    EXPECT_TRUE(Stroke({{0, 0}}, false, Pen(4)).empty());
    EXPECT_TRUE(Stroke({{0, 0}, {5, 5}}, true, Pen(4)).empty());
    EXPECT_TRUE(Stroke({}, false, Pen(4)).empty());
}

TEST(Stroker, MiterJoinsAndTheLimit)
{
    // Right angle, miter limit 8: one miter point outside (1 / s = 1.414),
    // two offset points inside.
    const std::vector<CPathRecord> r = Stroke({{0, 0}, {10, 0}, {10, 10}}, false, Pen(2));
    ASSERT_EQ(Kinds(r), "mllllllz");
    ExpectPoint(r[2].c, 11, -1, "miter point");
    ExpectPoint(r[5].c, 9, 0, "inner A");
    ExpectPoint(r[6].c, 10, 1, "inner B");

    struct CCase
    {
        double limit;
        double angleDegrees;  // between the two segments at the vertex
        int outerPoints;
    };
    const CCase cases[] = {
        {8, 90, 1},
        {8, 10, 2},  // 1 / sin(5 degrees) = 11.5 exceeds the limit: bevel
        {std::sqrt(2.0) + 1e-9, 90, 1},
        {std::sqrt(2.0) - 1e-6, 90, 2},
        {12, 10, 1},
        {8, 0, 2},  // full reversal: no miter at all
    };
    for (const CCase& c : cases)
    {
        CStrokePen pen = Pen(2);
        pen.miterLimit = c.limit;
        const double a = c.angleDegrees * kDegreesToRadians;
        const std::vector<CPathRecord> s =
            Stroke({{0, 0}, {10, 0}, {10 - 10 * std::cos(a), 10 * std::sin(a)}}, false, pen);
        // start cap 2, forward (outer) join, end cap 2, inner join 2, close
        const int forward = int(s.size()) - 7;
        EXPECT_EQ(forward, c.outerPoints) << c.limit << " " << c.angleDegrees;
    }
}

TEST(Stroker, RoundBevelAndMissingJoins)
{
    const std::vector<CDoublePoint> corner = {{0, 0}, {10, 0}, {10, 10}};
    const std::vector<CPathRecord> round = Stroke(corner, false, Pen(2, keJoinRound));
    ASSERT_EQ(Kinds(round), "mllalllaz");
    EXPECT_EQ(round[3].a.x, 1);
    EXPECT_EQ(round[3].a.y, 1);
    EXPECT_EQ(round[3].b.arc.sweep, 1);
    EXPECT_EQ(round[3].b.arc.largeArc, 0);
    ExpectPoint(round[2].c, 10, -1, "A");
    ExpectPoint(round[3].c, 11, 0, "B");
    EXPECT_EQ(Kinds(Stroke(corner, false, Pen(2, keJoinBevel))), "mlllllllz");
    EXPECT_EQ(Kinds(Stroke(corner, false, Pen(2, 7))), "mlllz");  // no join geometry
    // A vertex whose neighbour coincides with it gets no join points.
    EXPECT_EQ(Kinds(Stroke({{0, 0}, {10, 0}, {10, 0}, {10, 10}}, false, Pen(2))), "mlllz");
}

TEST(Stroker, ClosedSquareGivesTwoContours)
{
    const std::vector<CPathRecord> r = Stroke({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, Pen(2));
    const std::string kinds = Kinds(r);
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), 'm'), 2);
    EXPECT_EQ(kinds.back(), 'z');
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'z'), 1);
    // The first contour ends on its own first point; the second starts after.
    const size_t second = kinds.find('m', 1);
    ExpectPoint(r[second - 1].c, r[0].c.x, r[0].c.y, "first contour closes");
    // Outer miter corners one unit out, inner ones one unit in.
    const CDoublePoint outer[] = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
    const CDoublePoint inner[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    int outerHits = 0;
    int innerHits = 0;
    for (const CPathRecord& record : r)
        for (int i = 0; i < 4; ++i)
        {
            outerHits += PointsEqual(record.c, outer[i]);
            innerHits += PointsEqual(record.c, inner[i]);
        }
    EXPECT_GE(outerHits, 4);
    EXPECT_EQ(innerHits, 0);  // inner corners come as pairs of offset points
}

// Every cap runs from (0, -h) to (0, h) around the outside and fits the
// buffer; spot checks of the shapes the factors scale.
TEST(Stroker, CapsStartAndEndOnTheLineEdges)
{
    const std::vector<CDoublePoint> line = {{0, 0}, {10, 0}};  // start cap: d = (-1, 0), n = (0, -1)
    struct CFactors
    {
        double f, g;
    };
    const CFactors factors[] = {{1, 1}, {1.5, 0.5}, {0.25, 2}};
    for (int kind = -1; kind <= 15; ++kind)
        for (const CFactors& fg : factors)
        {
            CStrokePen pen = Pen(4);
            pen.SetEndKind(keEndSubpathStart, kind);
            pen.SetEndSize(keEndSubpathStart, fg.f, fg.g);
            CIteratorPtr s(CreateStroker(line.data(), 2, 0, false, &pen, keEndSubpathStart, keEndSubpathEnd, nullptr));
            const CPathRecord* records = nullptr;
            int count = 0;
            ASSERT_TRUE(s->Next(&records, &count));
            ASSERT_LT(count, kStrokerBufferCapacity);
            if (kind < 0 || kind > 14)
            {
                // No cap: the first batch is the end cap, starting the contour.
                EXPECT_EQ(records[0].kind, kePathMove);
                ExpectPoint(records[0].c, 10, -2, "end cap");
                continue;
            }
            EXPECT_EQ(records[0].kind, kePathMove) << kind;
            ExpectPoint(records[0].c, 0, 2, "cap start");
            ExpectPoint(records[count - 1].c, 0, -2, "cap end");
            double reach = 0;  // how far beyond the end the cap goes
            for (int i = 0; i < count; ++i)
            {
                EXPECT_TRUE(IsFinitePoint(records[i].c));
                reach = std::max(reach, -records[i].c.x);
            }
            if (kind == 3)
            {
                // Arrowhead: one pen width beyond the end, base half-width one pen width.
                ExpectPoint(records[1].c, 0, 4 * fg.g, "base");
                ExpectPoint(records[2].c, -4 * fg.f, 0, "tip");
                ExpectPoint(records[3].c, 0, -4 * fg.g, "base");
            }
            if (kind == 1 && fg.f == 1)
            {
                EXPECT_EQ(Kinds(std::vector<CPathRecord>(records, records + count)), "mlll");
                EXPECT_NEAR(reach, 2, 1e-12);
            }
            if (kind == 2 && fg.f == 1)
            {
                ASSERT_EQ(Kinds(std::vector<CPathRecord>(records, records + count)), "ma");
                EXPECT_EQ(records[1].a.x, 2);
                EXPECT_EQ(records[1].b.arc.sweep, 1);
            }
            if (kind == 12)
            {
                EXPECT_EQ(records[1].a.x, 2 * fg.f);
            }
        }
}

// The stroker reads its own copy: the caller may reuse its list at once.
TEST(Stroker, KeepsItsOwnPoints)
{
    const CStrokePen pen = Pen(3, keJoinRound);
    std::vector<CDoublePoint> pts = {{0, 0}, {10, 0}, {10, 10}, {20, 5}};
    const std::vector<CPathRecord> want = Stroke(pts, false, pen);
    CIteratorPtr s(CreateStroker(pts.data(), int(pts.size()), 3, false, &pen, 0, 1, nullptr));
    pts.assign(1, {99, 99});
    pts.shrink_to_fit();
    const std::vector<CPathRecord> got = Collect(s.get(), false);
    ASSERT_EQ(Kinds(got), Kinds(want));
    for (size_t i = 0; i < got.size(); ++i)
        ExpectPoint(got[i].c, want[i].c.x, want[i].c.y, "same outline");
    // Reset replays the outline.
    EXPECT_EQ(Kinds(Collect(s.get(), true)), Kinds(want));
}

}  // namespace
