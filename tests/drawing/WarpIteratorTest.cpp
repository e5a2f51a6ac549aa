#include "drawing/WarpIterator.h"

#include "drawing/Path.h"
#include "drawing/PathGeometry.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pathtest;

namespace
{

// A measure along a circle of radius r around the origin, normals outward;
// with r = 0 a straight line at height 100 instead.
class CCircleMeasure : public IPathMeasure
{
public:
    explicit CCircleMeasure(double r) : m_r(r) {}
    bool poisoned = false;
    void SetPosition(double d) override { m_d = d; }
    CDoublePoint Point() override
    {
        if (poisoned)
            return {std::numeric_limits<double>::quiet_NaN(), 0};
        if (m_r == 0)
            return {m_d, 100};
        return {m_r * std::cos(m_d / m_r), m_r * std::sin(m_d / m_r)};
    }
    CDoublePoint Normal() override
    {
        if (m_r == 0)
            return {0, 1};
        return {std::cos(m_d / m_r), std::sin(m_d / m_r)};
    }

private:
    double m_r;
    double m_d = 0;
};

struct CPathDeleter
{
    void operator()(CPath* p) const { ReleasePath(p); }
};

TEST(WarpIterator, BendsOutlinesAlongTheMeasure)
{
    std::unique_ptr<CPath, CPathDeleter> path(CreatePath());
    path->MoveTo({0, 5}, nullptr);
    path->LineTo({30, 5}, nullptr);
    path->QuadTo({35, 10}, {30, 15}, nullptr);
    path->CubicTo({20, 20}, {10, 10}, {0, 15}, nullptr);
    path->ArcTo({5, 5}, 0, 0, 1, {0, 5}, nullptr);
    path->ArcTo({0, 0}, 0, 0, 1, {-1, 5}, nullptr);  // degenerate: a line
    path->Close();
    auto* source = CreatePathIterator(path.get());

    struct CCase
    {
        double radius;
        bool scaled;
    };
    for (const CCase& c : {CCase{0, false}, CCase{80, false}, CCase{80, true}})
    {
        CCircleMeasure measure(c.radius);
        CMatrix3x3 m;
        MatrixSetIdentity(&m);
        MatrixScale(&m, 0.5, 0.5);
        IPathIterator* it = CreateWarpIterator(source, &measure, c.scaled ? &m : nullptr, 0);
        ASSERT_TRUE(it);
        EXPECT_FALSE(it->IsFlat());
        const std::vector<CPathRecord> out = Collect(it);
        const std::string kinds = Kinds(out);
        EXPECT_EQ(kinds.front(), 'm');
        EXPECT_EQ(kinds.back(), 'z');
        EXPECT_EQ(kinds.find_first_not_of("mcz"), std::string::npos) << kinds;
        // Every output point is the warp of a point of the outline: on the
        // straight measure a shift by 100; on the circle the first edge
        // (y = 5) stays on the circle of radius r + 5 (0.1 is the fit's reach).
        CWarpIterator* warp = static_cast<CWarpIterator*>(it);
        const double s = c.scaled ? 0.5 : 1.0;
        const CDoublePoint start = warp->Warp({0, 5});
        EXPECT_NEAR(out[0].c.x, start.x, 1e-12);
        EXPECT_NEAR(out[0].c.y, start.y, 1e-12);
        if (c.radius == 0)
        {
            EXPECT_EQ(start.y, 105);
            for (const CPathRecord& r : out)
                EXPECT_GE(r.c.y, 100 + 5 * s - 0.1);
        }
        // The first edge's pieces lie on the circle through the warped edge.
        if (c.radius > 0)
        {
            CDoublePoint from = out[0].c;
            const CDoublePoint edgeEnd = warp->Warp({30, 5});
            for (size_t i = 1; i < out.size(); ++i)
            {
                const CDoublePoint cubic[4] = {from, out[i].a, out[i].b.point, out[i].c};
                for (int k = 0; k <= 8; ++k)
                    EXPECT_NEAR(std::hypot(EvalBezier(cubic, 4, k / 8.0).x, EvalBezier(cubic, 4, k / 8.0).y),
                                c.radius + 5 * s, 0.1);
                from = out[i].c;
                if (std::hypot(from.x - edgeEnd.x, from.y - edgeEnd.y) < 1e-9)
                    break;
            }
        }
        EXPECT_EQ(Kinds(Collect(it)), kinds);  // Reset replays
        ReleaseIterator(it);
    }
    // The source is borrowed.
    source->AddRef();
    EXPECT_EQ(source->Release(), 1);

    // A measure that answers NaN ends the iteration quietly.
    CCircleMeasure broken(50);
    broken.poisoned = true;
    IPathIterator* it = CreateWarpIterator(source, &broken, nullptr, 0);
    EXPECT_LE(Collect(it).size(), 1u);
    ReleaseIterator(it);
    EXPECT_EQ(CreateWarpIterator(source, nullptr, nullptr, 0), nullptr);
    ReleaseIterator(source);
}

}  // namespace
