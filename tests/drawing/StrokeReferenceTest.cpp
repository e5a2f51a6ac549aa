// Dashes and stroke outlines against outside references: Shapely's
// substring and buffer, and Cairo's own stroker beyond the miter limit.
#include "drawing/DashIterator.h"
#include "drawing/Path.h"
#include "drawing/StrokeIterator.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{

struct CPolyline
{
    std::vector<CDoublePoint> points;
    // A closed line does not repeat its first point; the closing segment is implied.
    bool closed = false;
};

std::string Json(const std::vector<CDoublePoint>& points)
{
    std::ostringstream s;
    // 17 significant digits carry a double through text and back unchanged.
    s.precision(17);
    s << "[";
    for (size_t i = 0; i < points.size(); ++i)
        s << (i ? "," : "") << "[" << points[i].x << "," << points[i].y << "]";
    s << "]";
    return s.str();
}

std::string Json(const std::vector<std::vector<CDoublePoint>>& lists)
{
    std::string s = "[";
    for (size_t i = 0; i < lists.size(); ++i)
        s += (i ? "," : "") + Json(lists[i]);
    return s + "]";
}

std::vector<CPathRecord> Records(const CPolyline& line)
{
    std::vector<CPathRecord> r = {Record(kePathMove, line.points[0])};
    for (size_t i = 1; i < line.points.size(); ++i)
        r.push_back(Record(kePathLine, line.points[i]));
    if (line.closed)
        r.push_back(Record(kePathClose, line.points[0]));
    return r;
}

// Angle at vertex b between the segments to a and to c, in radians.
double VertexAngle(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c)
{
    const double u = std::atan2(a.y - b.y, a.x - b.x);
    const double v = std::atan2(c.y - b.y, c.x - b.x);
    double d = std::fabs(u - v);
    // atan2 gives directions from -pi to pi, so the difference can pass pi: 170 and -170 degrees
    // differ by 340, and the angle between them is 360 - 340 = 20.
    return d > 3.14159265358979 ? 2 * 3.14159265358979 - d : d;
}

// Random polylines with segments of at least minSegment and every corner
// angle within [minAngle, maxAngle] (closing corners included).
CPolyline RandomPolyline(std::mt19937& rng, bool closed, double minSegment, double minAngle, double maxAngle)
{
    std::uniform_real_distribution<double> coord(0, 100);
    std::uniform_int_distribution<int> count(closed ? 3 : 2, 6);
    // Whole lines are drawn again until one meets the limits, so limits that no line can meet
    // would loop for ever. A maxAngle above pi, such as 3.2 or 4.0, leaves the corners without an
    // upper bound.
    for (;;)
    {
        CPolyline line;
        line.closed = closed;
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
            line.points.push_back({coord(rng), coord(rng)});
        bool ok = true;
        // An open line has corners only at its inner points: with 4 points these are 1 and 2. A
        // closed line turns at each point, and the modulo below wraps the neighbours.
        const int corners = closed ? n : n - 2;
        for (int i = 0; i < n && ok; ++i)
        {
            const CDoublePoint& a = line.points[size_t(i)];
            const CDoublePoint& b = line.points[size_t((i + 1) % n)];
            // The segment from the last point back to the first counts only when the line is
            // closed.
            if ((closed || i + 1 < n) && std::hypot(b.x - a.x, b.y - a.y) < minSegment)
                ok = false;
        }
        for (int i = 0; i < corners && ok; ++i)
        {
            const int v = closed ? i : i + 1;
            const double angle = VertexAngle(line.points[size_t((v + n - 1) % n)], line.points[size_t(v)],
                                             line.points[size_t((v + 1) % n)]);
            ok = angle >= minAngle && angle <= maxAngle;
        }
        if (ok)
            return line;
    }
}

std::vector<std::vector<CDoublePoint>> Outline(const CPolyline& line, const CStrokePen& pen)
{
    CPath* path = CreatePath();
    path->MoveTo(line.points[0], nullptr);
    for (size_t i = 1; i < line.points.size(); ++i)
        path->LineTo(line.points[i], nullptr);
    if (line.closed)
        path->Close();
    IPathIterator* source = CreatePathIterator(path);
    // The pipeline takes over the source's reference, so only the outline and the path are
    // released here.
    IPathIterator* outline = BuildStrokePipeline(source, 0, &pen, nullptr, 0.05, 8, true);
    CContourSink sink(1e-6);
    EXPECT_TRUE(outline != nullptr && SendPathToSink(&sink, outline, nullptr, false));
    ReleaseIterator(outline);
    ReleasePath(path);
    return sink.contours;
}

void RunScript(const std::string& mode, const std::string& cases, const char* modules)
{
#ifdef _WIN32
    (void)mode;
    (void)cases;
    (void)modules;
    // GTEST_SKIP returns from this function only, so the callers make this their last step.
    GTEST_SKIP() << "the " << modules << " cross-check runs in the native build";
#else
    const std::filesystem::path file = TempPath("stroke-" + mode + ".json");
    {
        // The inner block closes the file, so its text is written out before the script reads it.
        std::ofstream f(file);
        f << cases;
    }
    drawing_test::ExpectReferenceScriptPasses("stroke_reference.py", mode + " '" + file.string() + "'", modules);
    std::filesystem::remove(file);
#endif
}

TEST(StrokeReference, DashesMatchShapelySubstrings)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> length(0.5, 15);
    std::uniform_real_distribution<double> offset(-30, 30);
    std::string cases = "[";
    for (int i = 0; i < 120; ++i)
    {
        const CPolyline line = RandomPolyline(rng, i % 3 == 0, 0.1, 0.0, 4.0);
        std::vector<double> dashes = {length(rng), length(rng)};
        // Odd cases get four lengths and even ones two, so the pattern is made of whole dash and
        // gap pairs.
        if (i % 2)
        {
            dashes.push_back(length(rng));
            dashes.push_back(length(rng));
        }
        CStrokePen pen;
        pen.SetDash(dashes.data(), int(dashes.size()), offset(rng));
        CListIterator source(Records(line), 3);
        IPathIterator* it = CreateDashIterator(&source, &pen, false);
        std::vector<std::vector<CDoublePoint>> pieces;
        for (const CPathRecord& r : Collect(it))
        {
            // The first record must be a move; without one, back() would be called on an empty
            // list.
            if (r.kind == kePathMove)
                pieces.push_back({r.c});
            else
                pieces.back().push_back(r.c);
        }
        ReleaseIterator(it);
        std::vector<std::vector<CDoublePoint>> drawn;
        // Pieces of a single point have no length and are left out of the comparison.
        for (const auto& p : pieces)
            if (p.size() >= 2)
                drawn.push_back(p);
        std::ostringstream c;
        c.precision(17);
        c << (i ? "," : "") << "{\"points\":" << Json(line.points) << ",\"closed\":" << (line.closed ? "true" : "false")
          << ",\"dashes\":[";
        for (size_t j = 0; j < dashes.size(); ++j)
            c << (j ? "," : "") << dashes[j];
        // The offset is read back from the pen, so the reference works with the value the pen
        // reports and not the raw random one.
        c << "],\"offset\":" << pen.DashOffset() << ",\"pieces\":" << Json(drawn) << "}";
        cases += c.str();
    }
    RunScript("dash", cases + "]", "shapely");
}

std::string StrokeCase(const CPolyline& line, int join, int cap, double width, double limit)
{
    CStrokePen pen;
    pen.width = width;
    pen.join = join;
    pen.miterLimit = limit;
    pen.SetEndKind(keEndAll, cap);
    std::ostringstream c;
    c.precision(17);
    // Outline strokes at level 8, where the stroke iterator narrows the pen, so the reference gets
    // the narrowed width: 10 is written as 9.99999.
    c << "{\"points\":" << Json(line.points) << ",\"closed\":" << (line.closed ? "true" : "false")
      << ",\"join\":" << join << ",\"cap\":" << cap << ",\"width\":" << width * 0.999999 << ",\"limit\":" << limit
      << ",\"contours\":" << Json(Outline(line, pen)) << "}";
    return c.str();
}

// Below the miter limit Shapely's buffer is the stroke: every join and
// butt, square or round ends.
TEST(StrokeReference, OutlinesMatchShapelyBuffers)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> width(1, 12);
    const double limit = 4;
    // A largest ratio of 4 * 0.999 = 3.996 gives a smallest corner of about 0.506 radians, or 29
    // degrees, so each miter join stays just inside the limit.
    const double minAngle = 2 * std::asin(1 / (limit * 0.999));  // 1 / sin(angle / 2) below the limit
    std::string cases = "[";
    for (int i = 0; i < 90; ++i)
    {
        const double w = width(rng);
        const CPolyline line = RandomPolyline(rng, i % 4 == 3, 2 * w, minAngle, 3.2);
        // The join changes with each case and the cap after every three, so nine cases in a row
        // cover all nine pairs and the 90 cover them ten times.
        cases += (i ? "," : "") + StrokeCase(line, i % 3, (i / 3) % 3, w, limit);
    }
    RunScript("shapely", cases + "]", "shapely");
}

// Beyond the limit a miter join becomes a bevel, as in Cairo.
TEST(StrokeReference, MitersBeyondTheLimitMatchCairo)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> width(2, 8);
    std::string cases = "[";
    for (int i = 0; i < 40; ++i)
    {
        const double w = width(rng);
        // Limits run from 1.5 to 5.5. A corner passes 1.5 below about 84 degrees and 5.5 below
        // about 21, and angles here may go down to 0.15 radians, about 9 degrees, so joins can
        // fall on either side of the limit.
        const CPolyline line = RandomPolyline(rng, i % 4 == 3, 2 * w, 0.15, 3.0);
        cases += (i ? "," : "") + StrokeCase(line, keJoinMiter, i % 3, w, 1.5 + (i % 5));
    }
    RunScript("cairo", cases + "]", "cairo");
}

}  // namespace
