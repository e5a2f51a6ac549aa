// FitBezierCurves: replaces a run of sample points by a chain of cubic
// Beziers within a tolerance (a squared distance) of them, by least-squares
// fitting of digitized curves: chord-length parameters, a least-squares
// solve for the two control-arm lengths along the end tangents,
// Newton-Raphson reparametrisation, and splitting at the sample of largest
// error.
#pragma once

#include "core/Geometry.h"

class IBezierSink
{
public:
    // Four control points (count 4); false refuses the segment.
    virtual bool AddBezier(const CDoublePoint* controls, int count) = 0;

protected:
    ~IBezierSink() = default;
};

// True when every segment was accepted (also when fewer than two distinct
// points leave nothing to fit); false when a working array cannot be
// allocated or the sink refuses a segment (segments given stay given).
bool FitBezierCurves(IBezierSink* sink, const CDoublePoint* points, int n, double tolerance);

// Fits points first..last (distinct neighbours) with end tangents t1 and t2
// (t2 points back into the run): one cubic when it comes within the
// tolerance, else the halves either side of the sample of largest error.
bool FitCubicSegment(IBezierSink* sink, const CDoublePoint* points, int first, int last, const CDoublePoint& t1,
                     const CDoublePoint& t2, double tolerance);

// u[i] for points first..last: 0 at the first, cumulative distance over the total.
void ChordLengthParameters(double* u, const CDoublePoint* points, int first, int last);

// The cubic through p[first] and p[last] with arms along t1 and t2 fitted to
// the samples at parameters u (u[0] belongs to p[first]).
void LeastSquaresBezier(CDoublePoint out[4], const CDoublePoint* points, int first, int last, const double* u,
                        const CDoublePoint& t1, const CDoublePoint& t2);

// Largest squared distance between an interior sample and the curve at its
// parameter; *split gets that sample (the later one on ties), at least
// first + 1.
double MaxFitError(const CDoublePoint curve[4], const CDoublePoint* points, int first, int last, const double* u,
                   int* split);

// One Newton-Raphson step of the parameter v toward the sample p, kept in
// [0, 1]; v unchanged when the step is undefined.
double NewtonParameterStep(const CDoublePoint curve[4], const CDoublePoint& p, double v);
