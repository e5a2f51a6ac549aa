// Flattening and curve fitting against numpy's own Bezier evaluation.
#include "drawing/CurveFitting.h"
#include "drawing/PathSink.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pathtest;

namespace
{

std::string Json(const CDoublePoint* points, size_t n)
{
    std::ostringstream s;
    // Seventeen significant digits let a double survive the trip through text unchanged, so the
    // script compares the same values.
    s.precision(17);
    s << "[";
    for (size_t i = 0; i < n; ++i)
        s << (i ? "," : "") << "[" << points[i].x << "," << points[i].y << "]";
    s << "]";
    return s.str();
}

class CChain : public IBezierSink
{
public:
    std::string json;
    bool AddBezier(const CDoublePoint* c, int count) override
    {
        // Segments are joined by commas without outer brackets; the test adds those when it writes
        // the case.
        json += (json.empty() ? "" : ",") + Json(c, size_t(count));
        return true;
    }
};

TEST(CurvesNumpy, FlatteningAndFittingMatchNumpy)
{
#ifdef _WIN32
    GTEST_SKIP() << "the numpy cross-check runs in the native build";
#else
    // A fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> coord(-40, 40);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string cases = "[";
    const double flatness[] = {0.5, 0.05, 0.002};
    for (int i = 0; i < 60; ++i)
    {
        // The degree alternates with i % 2 and the flatness with i % 3, so the 60 cases cover all
        // six pairs ten times.
        const int degree = 2 + i % 2;
        CDoublePoint c[4];
        for (CDoublePoint& p : c)
            p = {coord(rng), coord(rng)};
        const double t = flatness[i % 3];
        CRecordingSink sink(true);
        // The flattened points are appended after this start point, so the polyline includes c[0].
        sink.MoveTo(c[0], nullptr);
        ASSERT_TRUE(degree == 2 ? FlattenQuadratic(&sink, c, nullptr, t) : FlattenCubic(&sink, c, nullptr, t));
        std::vector<CDoublePoint> polyline;
        for (const CCall& call : sink.calls)
            polyline.push_back(call.points[0]);
        std::ostringstream s;
        s.precision(17);
        s << (i ? "," : "") << "{\"kind\":\"flatten\",\"t\":" << t << ",\"controls\":" << Json(c, size_t(degree + 1))
          << ",\"polyline\":" << Json(polyline.data(), polyline.size()) << "}";
        cases += s.str();
    }
    for (int i = 0; i < 30; ++i)
    {
        // Sampled smooth runs: arcs, waves and spirals of varying size.
        std::vector<CDoublePoint> samples;
        // Gives 10 to 69 samples, which keeps n - 1 below from being zero.
        const int n = 10 + int(unit(rng) * 60);
        const double size = 2 + unit(rng) * 20;
        const double turn = 0.5 + unit(rng) * 5;
        for (int k = 0; k < n; ++k)
        {
            const double a = turn * k / (n - 1);
            switch (i % 3)
            {
            case 0: samples.push_back({size * std::cos(a), size * std::sin(a)}); break;
            case 1: samples.push_back({size * a, size / 3 * std::sin(2 * a)}); break;
            default: samples.push_back({size * a * std::cos(a), size * a * std::sin(a)}); break;
            }
        }
        const double tolerance = i % 2 ? 0.01 : 0.25;
        CChain chain;
        ASSERT_TRUE(FitBezierCurves(&chain, samples.data(), int(samples.size()), tolerance));
        std::ostringstream s;
        s.precision(17);
        // The leading comma needs no condition, because the flattening cases are already in the
        // list.
        s << ",{\"kind\":\"fit\",\"tolerance\":" << tolerance << ",\"samples\":" << Json(samples.data(), samples.size())
          << ",\"chain\":[" << chain.json << "]}";
        cases += s.str();
    }
    // The file is written in an inner scope so that the stream is flushed and closed before the
    // script opens it.
    const std::filesystem::path file = TempPath("curve-cases.json");
    {
        std::ofstream f(file);
        f << cases << "]";
    }
    // The path is quoted because a temporary directory may contain spaces.
    drawing_test::ExpectReferenceScriptPasses("curves_reference.py", "'" + file.string() + "'", "numpy");
    std::filesystem::remove(file);
#endif
}

}  // namespace
