#include "drawing/CurveFitting.h"

#include "drawing/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kMaxReparametrisations = 4;
constexpr double kMinArm = 1e-6;
constexpr double kMaxArm = 30.0;

CDoublePoint Sub(const CDoublePoint& a, const CDoublePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

double Dot(const CDoublePoint& a, const CDoublePoint& b)
{
    return a.x * b.x + a.y * b.y;
}

CDoublePoint Along(const CDoublePoint& p, const CDoublePoint& direction, double length)
{
    return {p.x + direction.x * length, p.y + direction.y * length};
}

// A run still to fit: points first..last with its end tangents.
struct CFitRun
{
    int first;
    int last;
    CDoublePoint t1;
    CDoublePoint t2;
};

}  // namespace

void ChordLengthParameters(double* u, const CDoublePoint* points, int first, int last)
{
    u[0] = 0.0;
    for (int i = first + 1; i <= last; ++i)
        u[i - first] = u[i - first - 1] + VectorLength(Sub(points[i], points[i - 1]));
    const double total = u[last - first];
    for (int i = first + 1; i <= last; ++i)
        u[i - first] = total > 0.0 ? u[i - first] / total : 1.0;
}

void LeastSquaresBezier(CDoublePoint out[4], const CDoublePoint* points, int first, int last, const double* u,
                        const CDoublePoint& t1, const CDoublePoint& t2)
{
    const CDoublePoint p0 = points[first];
    const CDoublePoint p3 = points[last];
    const CDoublePoint u1 = UnitOrSelf(t1);
    const CDoublePoint u2 = UnitOrSelf(t2);
    double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1 = 0.0, x2 = 0.0;
    for (int i = first; i <= last; ++i)
    {
        const double v = u[i - first];
        const double w = 1.0 - v;
        const double b1 = 3.0 * v * w * w;
        const double b2 = 3.0 * v * v * w;
        const CDoublePoint a1 = {u1.x * b1, u1.y * b1};
        const CDoublePoint a2 = {u2.x * b2, u2.y * b2};
        c11 += Dot(a1, a1);
        c12 += Dot(a1, a2);
        c22 += Dot(a2, a2);
        const double k0 = w * w * w + b1;
        const double k3 = b2 + v * v * v;
        const CDoublePoint d = {points[i].x - (p0.x * k0 + p3.x * k3), points[i].y - (p0.y * k0 + p3.y * k3)};
        x1 += Dot(a1, d);
        x2 += Dot(a2, d);
    }
    double det = c11 * c22 - c12 * c12;
    if (det == 0.0)
        det = c11 * c22 * 1e-11;
    double alpha1 = (x1 * c22 - c12 * x2) / det;
    double alpha2 = (c11 * x2 - c12 * x1) / det;
    out[0] = p0;
    out[3] = p3;
    // Short, negative or undefined arms: a third of the chord each.
    if (!(alpha1 >= kMinArm) || !(alpha2 >= kMinArm) || !std::isfinite(alpha1) || !std::isfinite(alpha2))
    {
        const double third = VectorLength(Sub(p3, p0)) / 3.0;
        out[1] = Along(p0, u1, third);
        out[2] = Along(p3, u2, third);
        return;
    }
    alpha1 = std::min(alpha1, kMaxArm);
    alpha2 = std::min(alpha2, kMaxArm);
    out[1] = Along(p0, u1, alpha1);
    out[2] = Along(p3, u2, alpha2);
}

double MaxFitError(const CDoublePoint curve[4], const CDoublePoint* points, int first, int last, const double* u,
                   int* split)
{
    double worst = 0.0;
    *split = std::min(first + 1, last);
    for (int i = first + 1; i < last; ++i)
    {
        const CDoublePoint d = Sub(EvalBezier(curve, 4, u[i - first]), points[i]);
        const double e = Dot(d, d);
        if (e >= worst)
        {
            worst = e;
            *split = i;
        }
    }
    return worst;
}

double NewtonParameterStep(const CDoublePoint curve[4], const CDoublePoint& p, double v)
{
    const CDoublePoint q1[3] = {
        {3.0 * (curve[1].x - curve[0].x), 3.0 * (curve[1].y - curve[0].y)},
        {3.0 * (curve[2].x - curve[1].x), 3.0 * (curve[2].y - curve[1].y)},
        {3.0 * (curve[3].x - curve[2].x), 3.0 * (curve[3].y - curve[2].y)},
    };
    const CDoublePoint q2[2] = {
        {2.0 * (q1[1].x - q1[0].x), 2.0 * (q1[1].y - q1[0].y)},
        {2.0 * (q1[2].x - q1[1].x), 2.0 * (q1[2].y - q1[1].y)},
    };
    const CDoublePoint d = Sub(EvalBezier(curve, 4, v), p);
    const CDoublePoint d1 = EvalBezier(q1, 3, v);
    const CDoublePoint d2 = EvalBezier(q2, 2, v);
    const double denominator = Dot(d1, d1) + Dot(d, d2);
    if (denominator == 0.0 || !std::isfinite(denominator))
        return v;
    const double next = v - Dot(d, d1) / denominator;
    if (!std::isfinite(next))
        return v;
    return std::clamp(next, 0.0, 1.0);
}

bool FitCubicSegment(IBezierSink* sink, const CDoublePoint* points, int first, int last, const CDoublePoint& t1,
                     const CDoublePoint& t2, double tolerance)
{
    if (sink == nullptr || points == nullptr || last <= first)
        return true;
    const double e = tolerance;
    std::vector<double> u;
    std::vector<CFitRun> runs;
    try
    {
        u.resize(static_cast<size_t>(last - first + 1));
        runs.push_back({first, last, t1, t2});
    }
    catch (...)
    {
        return false;
    }
    // Runs are fitted left to right: the right half is pushed first.
    while (!runs.empty())
    {
        const CFitRun run = runs.back();
        runs.pop_back();
        CDoublePoint curve[4];
        if (run.last == run.first + 1)
        {
            const CDoublePoint& a = points[run.first];
            const CDoublePoint& b = points[run.last];
            const double third = VectorLength(Sub(b, a)) / 3.0;
            curve[0] = a;
            curve[1] = Along(a, UnitOrSelf(run.t1), third);
            curve[2] = Along(b, UnitOrSelf(run.t2), third);
            curve[3] = b;
            if (!sink->AddBezier(curve, 4))
                return false;
            continue;
        }
        double* params = u.data() + (run.first - first);
        ChordLengthParameters(params, points, run.first, run.last);
        LeastSquaresBezier(curve, points, run.first, run.last, params, run.t1, run.t2);
        int split = run.first + 1;
        double error = MaxFitError(curve, points, run.first, run.last, params, &split);
        bool fitted = error < e;
        if (!fitted && error < e * e)
        {
            for (int pass = 0; pass < kMaxReparametrisations && !fitted; ++pass)
            {
                for (int i = run.first; i <= run.last; ++i)
                    params[i - run.first] = NewtonParameterStep(curve, points[i], params[i - run.first]);
                LeastSquaresBezier(curve, points, run.first, run.last, params, run.t1, run.t2);
                error = MaxFitError(curve, points, run.first, run.last, params, &split);
                fitted = error < e;
            }
        }
        if (fitted)
        {
            if (!sink->AddBezier(curve, 4))
                return false;
            continue;
        }
        const CDoublePoint& before = points[split - 1];
        const CDoublePoint& after = points[split + 1];
        const CDoublePoint centre = UnitOrSelf({(before.x - after.x) / 2.0, (before.y - after.y) / 2.0});
        try
        {
            runs.push_back({split, run.last, {-centre.x, -centre.y}, run.t2});
            runs.push_back({run.first, split, run.t1, centre});
        }
        catch (...)
        {
            return false;
        }
    }
    return true;
}

bool FitBezierCurves(IBezierSink* sink, const CDoublePoint* points, int n, double tolerance)
{
    if (sink == nullptr || points == nullptr || n < 2)
        return true;
    std::vector<CDoublePoint> p;
    try
    {
        p.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (p.empty() || !PointsEqual(points[i], p.back()))
                p.push_back(points[i]);
    }
    catch (...)
    {
        return false;
    }
    const int k = static_cast<int>(p.size());
    if (k < 2)
        return true;
    const CDoublePoint t1 = UnitOrSelf(Sub(p[1], p[0]));
    const CDoublePoint t2 = UnitOrSelf(Sub(p[static_cast<size_t>(k - 2)], p[static_cast<size_t>(k - 1)]));
    return FitCubicSegment(sink, p.data(), 0, k - 1, t1, t2, tolerance);
}
