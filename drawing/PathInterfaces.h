// The vector path stream: path records, the command sink (IPathSink), the
// reference-counted record iterator (IPathIterator) and the per-subpath
// answers (ISubpathInfo). Every stage (flattening, dashing, stroking,
// transforming, rasterizing, bounds) is an iterator over another iterator or
// a sink that receives commands.
//
// Points are user coordinates unless a matrix is passed; a null matrix is the
// identity. Virtual operations are declared in slot order.
#pragma once

#include "core/Geometry.h"

#include <cmath>
#include <cstdint>

// Record kinds handed out by iterators.
enum : int32_t
{
    kePathMove = 0,
    kePathLine = 1,
    kePathQuadratic = 2,
    kePathCubic = 3,
    kePathArc = 4,
    kePathClose = 5,
};

// Second point of an arc record: the ellipse's x-axis rotation and the flags.
struct CArcParams
{
    double rotation;   // degrees
    int32_t sweep;     // 0 or 1
    int32_t largeArc;  // 0 or 1
};

// Point B: a cubic's second control point, or an arc's parameters.
union CPathPointB
{
    CDoublePoint point;
    CArcParams arc;
};

struct CPathRecord
{
    CDoublePoint a;  // quadratic control, first cubic control, or arc radii (rx, ry)
    CPathPointB b;
    CDoublePoint c;  // end point; for a move the new start point
    int32_t kind;
    int32_t subpath;  // index of the subpath the record belongs to
};
static_assert(sizeof(CPathPointB) == 2 * sizeof(double), "point B is two doubles");

class IPathSink
{
public:
    virtual ~IPathSink() = default;
    virtual bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) = 0;
    virtual bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) = 0;
    virtual bool BeginPath() = 0;
    virtual bool EndPath() = 0;
    virtual bool Close() = 0;
    // Flatness used for curves: a squared distance.
    virtual double Tolerance() = 0;
    virtual bool QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* matrix) = 0;
    virtual bool CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                         const CMatrix3x3* matrix) = 0;
    virtual bool ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep,
                       const CDoublePoint& end, const CMatrix3x3* matrix) = 0;
};

class ISubpathInfo
{
public:
    virtual int SubpathCount() = 0;
    virtual bool IsSubpathClosed(int index) = 0;
    virtual bool IsSubpathExcluded(int index) = 0;

protected:
    ~ISubpathInfo() = default;
};

class IPathIterator
{
public:
    virtual ~IPathIterator() = default;
    // Rewinds; false when the source cannot.
    virtual bool Reset() = 0;
    // True with a batch of one or more consecutive records, valid until the
    // next call; false at the end.
    virtual bool Next(const CPathRecord** records, int* count) = 0;
    // A hint that the output holds no curve records.
    virtual bool IsFlat() = 0;
    virtual ISubpathInfo* GetSubpathInfo() = 0;
    virtual int AddRef() = 0;
    // Deletes the iterator when the count reaches 0; returns the new count.
    virtual int Release() = 0;
};

// Null-safe reference counting.
inline void AddRefIterator(IPathIterator* it)
{
    if (it != nullptr)
        it->AddRef();
}
inline void ReleaseIterator(IPathIterator* it)
{
    if (it != nullptr)
        it->Release();
}

// Reference count from 1 for iterators of this library.
class CPathIteratorBase : public IPathIterator
{
public:
    int AddRef() override { return ++m_refs; }
    int Release() override
    {
        const int refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

private:
    int m_refs = 1;
};

// How a wrapping iterator holds its source. Adopt: it takes over the
// caller's reference. Share: it adds one. Borrow: it neither adds nor
// releases (the caller keeps the source alive).
class CSourceRef
{
public:
    enum Mode
    {
        keAdopt,
        keShare,
        keBorrow,
    };
    CSourceRef(IPathIterator* source, Mode mode) : m_source(source), m_owned(mode != keBorrow)
    {
        if (mode == keShare)
            AddRefIterator(source);
    }
    ~CSourceRef()
    {
        if (m_owned)
            ReleaseIterator(m_source);
    }
    CSourceRef(const CSourceRef&) = delete;
    CSourceRef& operator=(const CSourceRef&) = delete;

    IPathIterator* operator->() const { return m_source; }
    IPathIterator* Get() const { return m_source; }

private:
    IPathIterator* m_source;
    bool m_owned;
};

// Adopt flag to a holding mode for the iterators that add a reference when
// they do not adopt, and for those that merely borrow.
inline CSourceRef::Mode AdoptOrShare(bool adopt)
{
    return adopt ? CSourceRef::keAdopt : CSourceRef::keShare;
}
inline CSourceRef::Mode AdoptOrBorrow(bool adopt)
{
    return adopt ? CSourceRef::keAdopt : CSourceRef::keBorrow;
}

// Points that reach a path must be finite: non-finite coordinates would
// poison bounds and become undefined integer conversions in the rasterizer.
inline bool IsFinitePoint(const CDoublePoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
