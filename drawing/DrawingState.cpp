#include "drawing/DrawingState.h"

#include <algorithm>
#include <new>

namespace
{

double* DefaultDashAlloc(size_t count)
{
    return new (std::nothrow) double[count];
}

DashArrayAllocFn g_dashAlloc = DefaultDashAlloc;

// A copy of count values, or null when count is 0 or memory runs out.
double* CopyDashes(const double* values, int count)
{
    if (count <= 0 || values == nullptr)
        return nullptr;
    double* copy = g_dashAlloc(static_cast<size_t>(count));
    if (copy != nullptr)
        std::copy(values, values + count, copy);
    return copy;
}

}  // namespace

DashArrayAllocFn SetDashArrayAllocator(DashArrayAllocFn fn)
{
    const DashArrayAllocFn old = g_dashAlloc;
    g_dashAlloc = fn != nullptr ? fn : DefaultDashAlloc;
    return old;
}

CStrokePen::CStrokePen(const CStrokePen& other)
    : join(other.join), width(other.width), deviceWidth(other.deviceWidth), miterLimit(other.miterLimit),
      m_dashCount(other.m_dashCount > 0 ? other.m_dashCount : 0), m_dashOffset(other.m_dashOffset)
{
    std::copy(other.ends, other.ends + keEndCount, ends);
    if (m_dashCount > 0)
    {
        m_dashes = CopyDashes(other.m_dashes, m_dashCount);
        if (m_dashes == nullptr)
            throw std::bad_alloc();
    }
}

CStrokePen& CStrokePen::operator=(const CStrokePen& other)
{
    if (this != &other)
    {
        CStrokePen copy(other);
        *this = static_cast<CStrokePen&&>(copy);
    }
    return *this;
}

CStrokePen::CStrokePen(CStrokePen&& other) noexcept
    : join(other.join), width(other.width), deviceWidth(other.deviceWidth), miterLimit(other.miterLimit),
      m_dashes(other.m_dashes), m_dashCount(other.m_dashCount), m_dashOffset(other.m_dashOffset)
{
    std::copy(other.ends, other.ends + keEndCount, ends);
    other.m_dashes = nullptr;
    other.m_dashCount = 0;
}

CStrokePen& CStrokePen::operator=(CStrokePen&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_dashes;
        join = other.join;
        std::copy(other.ends, other.ends + keEndCount, ends);
        width = other.width;
        deviceWidth = other.deviceWidth;
        miterLimit = other.miterLimit;
        m_dashes = other.m_dashes;
        m_dashCount = other.m_dashCount;
        m_dashOffset = other.m_dashOffset;
        other.m_dashes = nullptr;
        other.m_dashCount = 0;
    }
    return *this;
}

CStrokePen::~CStrokePen()
{
    delete[] m_dashes;
}

bool CStrokePen::SetDash(const double* values, int count, double offset)
{
    if (count < 0 || values == nullptr)
        count = 0;
    // Copy before freeing: values may point into the current pattern.
    double* fresh = CopyDashes(values, count);
    const bool ok = count == 0 || fresh != nullptr;
    delete[] m_dashes;
    m_dashes = fresh;
    m_dashCount = ok ? count : 0;
    m_dashOffset = offset;
    return ok;
}

int CStrokePen::SetEndKind(int index, int kind)
{
    if (index >= 0 && index < keEndCount)
    {
        const int old = ends[index].capKind;
        ends[index].capKind = kind;
        return old;
    }
    if (index == keEndAll)
        for (CLineEnd& end : ends)
            end.capKind = kind;
    return -1;
}

CEndSize CStrokePen::SetEndSize(int index, double lengthFactor, double widthFactor)
{
    if (index >= 0 && index < keEndCount)
    {
        const CEndSize old = {ends[index].lengthFactor, ends[index].widthFactor};
        ends[index].lengthFactor = lengthFactor;
        ends[index].widthFactor = widthFactor;
        return old;
    }
    if (index == keEndAll)
        for (CLineEnd& end : ends)
        {
            end.lengthFactor = lengthFactor;
            end.widthFactor = widthFactor;
        }
    return {0.0, 0.0};
}

void CStrokePen::AdjustWidthForAntialias(int antialiasLevel)
{
    if (antialiasLevel == 1)
        width = std::max(width, 1.0);
    else
        width *= 0.999999;
}
