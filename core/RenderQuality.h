// How paths become coverage: resolve filter, supersampling level, flatness,
// fill rule and the glyph-bitmap limits. A value: a canvas keeps one, copies
// it into and out of its saved states and hands it to the rasterizer. The
// library keeps one default record (GetDefaultRenderQuality).
#pragma once

#include <cstdint>

// Resolve filters: supersampled coverage to pixel coverage. Any value other
// than these counts as box.
enum : int
{
    keResolveFixedCone = 1,  // fixed cone table; pins the antialias level to 4
    keResolveBox = 2,
    keResolveCone = 3,
    keResolveGaussian = 4,
};

// Fill rules.
enum : int
{
    keFillNonZero = 0,
    keFillEvenOdd = 1,
};

constexpr int kMaxAntialias = 8;  // supersampling factor per axis
constexpr int kFixedConeAntialias = 4;

class CRenderQuality
{
public:
    int32_t resolveFilter = keResolveBox;
    int32_t antialias = kMaxAntialias;  // 1..8 per axis; 1 means no antialiasing
    int32_t option = 1;                 // thin-line stroking allowed when not 0
    double flatness = 0.05;             // curve flatness for flattening and stroking
    int32_t fillRule = keFillNonZero;
    int32_t glyphBitmaps = 1;       // text may be drawn from glyph bitmaps when not 0
    int32_t bitmapLimit = 1000000;  // largest glyph bitmap in bytes; 0 means 0x100000

    // Clamps the level to 1..8; with the fixed-cone filter stores 4 whatever
    // is asked. Returns the old level.
    int SetAntialias(int level);
    // Stores the filter; the fixed-cone filter then sets the level to 4.
    // Returns the old filter.
    int SetResolveFilter(int filter);

    double SetFlatness(double value)
    {
        const double old = flatness;
        flatness = value;
        return old;
    }
    int SetFillRule(int rule)
    {
        const int old = fillRule;
        fillRule = rule;
        return old;
    }
};
