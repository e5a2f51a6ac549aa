// Tolerance tests on doubles shared by geometry, resampling, stroking and
// the samplers.
#pragma once

#include <cmath>

constexpr double kNearlyTolerance = 1e-8;

// |x| < 1e-8.
inline bool NearlyZero(double x)
{
    return std::fabs(x) < kNearlyTolerance;
}

// |a - b| < 1e-8.
inline bool NearlyEqual(double a, double b)
{
    return std::fabs(a - b) < kNearlyTolerance;
}
