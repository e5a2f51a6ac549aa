// Stroke settings: CStrokePen (how a path is stroked). A value: a canvas
// keeps one, copies it into and out of its saved states and hands it to the
// path machinery. The pen owns its dash array.
#pragma once

#include "core/RenderQuality.h"

#include <cstddef>
#include <cstdint>

// Join kinds at interior vertices; any other value draws no join geometry.
enum : int
{
    keJoinMiter = 0,
    keJoinRound = 1,
    keJoinBevel = 2,
};

// Line-end slots of a pen; keEndAll addresses all four in SetEndKind/SetEndSize.
enum : int
{
    keEndAll = -2,
    keEndSubpathStart = 0,
    keEndSubpathEnd = 1,
    keEndDashStart = 2,
    keEndDashEnd = 3,
    keEndCount = 4,
};

// One line-end style; cap kinds 0..14 and the use of the factors belong to the stroker.
struct CLineEnd
{
    int32_t capKind = 0;
    double lengthFactor = 1.0;
    double widthFactor = 1.0;
};

// Length and width factors of a line end.
struct CEndSize
{
    double lengthFactor;
    double widthFactor;
};

// Allocates an array of count doubles for a pen's dashes; null means out of
// memory. A replacement must return memory that delete[] frees. Installed for
// the whole process; null restores the default (operator new[], nothrow).
using DashArrayAllocFn = double* (*)(size_t count);
DashArrayAllocFn SetDashArrayAllocator(DashArrayAllocFn fn);

class CStrokePen
{
public:
    int32_t join = keJoinMiter;
    CLineEnd ends[keEndCount];  // subpath start, subpath end, dash start, dash end
    double width = 1.0;
    int32_t deviceWidth = 0;  // flag, low byte only: width is in device pixels
    double miterLimit = 8.0;

    CStrokePen() = default;
    // Copies every field with an independent dash array; throws std::bad_alloc
    // when the array cannot be allocated (an assignment then leaves the target as it was).
    CStrokePen(const CStrokePen& other);
    CStrokePen& operator=(const CStrokePen& other);
    CStrokePen(CStrokePen&& other) noexcept;
    CStrokePen& operator=(CStrokePen&& other) noexcept;
    ~CStrokePen();

    // Replaces the dash pattern (dash and gap lengths alternating, starting
    // with a dash) and the offset into it at each subpath start. A negative
    // count or null values count as 0. values may point into the current
    // pattern. Returns false when the array cannot be allocated: the pen then
    // has no dashes (count 0) and the new offset.
    bool SetDash(const double* values, int count, double offset);

    const double* Dashes() const { return m_dashes; }
    int DashCount() const { return m_dashCount; }
    double DashOffset() const { return m_dashOffset; }
    bool IsDashed() const { return m_dashCount != 0; }
    bool IsDeviceWidth() const { return (deviceWidth & 0xFF) != 0; }

    // Index 0..3 sets that end and returns its old kind; keEndAll sets all four
    // and returns -1; any other index changes nothing and returns -1.
    int SetEndKind(int index, int kind);
    // As SetEndKind for the two factors; returns the old pair for a single
    // index, else (0, 0).
    CEndSize SetEndSize(int index, double lengthFactor, double widthFactor);

    double SetWidth(double value, int deviceWidthFlag)
    {
        const double old = width;
        width = value;
        deviceWidth = deviceWidthFlag;
        return old;
    }
    double SetMiterLimit(double value)
    {
        const double old = miterLimit;
        miterLimit = value;
        return old;
    }
    int SetJoin(int kind)
    {
        const int old = join;
        join = kind;
        return old;
    }

    // Width adjustment of the stroke front end's copy: at antialias level 1 the
    // width is raised to at least 1.0, at any other level scaled by 0.999999.
    void AdjustWidthForAntialias(int antialiasLevel);

    // End slot of a stroked piece: the subpath's own ends for its first and last
    // pieces, the dash ends otherwise; pieces of a closed subpath always take
    // the dash ends.
    static int StartEndIndex(bool firstPiece, bool closedSubpath)
    {
        return firstPiece && !closedSubpath ? keEndSubpathStart : keEndDashStart;
    }
    static int EndEndIndex(bool lastPiece, bool closedSubpath)
    {
        return lastPiece && !closedSubpath ? keEndSubpathEnd : keEndDashEnd;
    }

private:
    double* m_dashes = nullptr;  // owned, m_dashCount entries
    int32_t m_dashCount = 0;
    double m_dashOffset = 0.0;
};
