// Test helpers for the path stages: a sink that records every call, record
// collection from iterators; reference scripts run through drawing/ReferenceScript.h.
#pragma once

#include "drawing/PathInterfaces.h"
#include "drawing/PathSink.h"

#include "drawing/ReferenceScript.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pathtest
{

// One sink call: the operation's letter and its points as passed.
struct CCall
{
    char op;  // M L Q C A B E Z
    std::vector<CDoublePoint> points;
    bool hasMatrix = false;
};

// Records every call; curves go to the base flattening when flatten is set.
class CRecordingSink : public CPathSink
{
public:
    explicit CRecordingSink(bool flatten = false) : m_flatten(flatten) {}

    std::vector<CCall> calls;
    int failAfter = -1;  // calls beyond this many fail; -1 never

    bool MoveTo(const CDoublePoint& p, const CMatrix3x3* m) override
    {
        CPathSink::MoveTo(p, m);
        return Add('M', {p}, m);
    }
    bool LineTo(const CDoublePoint& p, const CMatrix3x3* m) override
    {
        m_current = p;
        return Add('L', {p}, m);
    }
    bool BeginPath() override { return Add('B', {}, nullptr); }
    bool EndPath() override { return Add('E', {}, nullptr); }
    bool Close() override { return Add('Z', {}, nullptr); }
    bool QuadTo(const CDoublePoint& c, const CDoublePoint& e, const CMatrix3x3* m) override
    {
        if (m_flatten)
            return CPathSink::QuadTo(c, e, m);
        m_current = e;
        return Add('Q', {c, e}, m);
    }
    bool CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& e, const CMatrix3x3* m) override
    {
        if (m_flatten)
            return CPathSink::CubicTo(c1, c2, e, m);
        m_current = e;
        return Add('C', {c1, c2, e}, m);
    }
    bool ArcTo(const CDoublePoint& r, double rot, int large, int sweep, const CDoublePoint& e,
               const CMatrix3x3* m) override
    {
        if (m_flatten)
            return CPathSink::ArcTo(r, rot, large, sweep, e, m);
        m_current = e;
        return Add('A', {r, {rot, double(large * 2 + sweep)}, e}, m);
    }

    std::string Ops() const
    {
        std::string s;
        for (const CCall& c : calls)
            s += c.op;
        return s;
    }

private:
    bool Add(char op, std::vector<CDoublePoint> points, const CMatrix3x3* m)
    {
        calls.push_back({op, std::move(points), m != nullptr});
        return failAfter < 0 || int(calls.size()) <= failAfter;
    }

    bool m_flatten;
};

// Collects flattened contours: each MoveTo starts one, LineTo extends it.
class CContourSink : public CPathSink
{
public:
    explicit CContourSink(double tolerance = 1e-6) : m_tolerance(tolerance) {}
    std::vector<std::vector<CDoublePoint>> contours;

    double Tolerance() override { return m_tolerance; }
    bool MoveTo(const CDoublePoint& p, const CMatrix3x3* m) override
    {
        CPathSink::MoveTo(p, m);
        contours.push_back({p});
        return true;
    }
    bool LineTo(const CDoublePoint& p, const CMatrix3x3* m) override
    {
        m_current = p;
        if (contours.empty())
            contours.push_back({});
        CDoublePoint q = p;
        MatrixTransformPoint(m, &q);
        contours.back().push_back(q);
        return true;
    }

private:
    double m_tolerance;
};

// Every record of one pass (after a Reset when asked).
inline std::vector<CPathRecord> Collect(IPathIterator* it, bool reset = true, int limit = 1000000)
{
    std::vector<CPathRecord> out;
    if (reset && !it->Reset())
        return out;
    const CPathRecord* records = nullptr;
    int count = 0;
    while (int(out.size()) < limit && it->Next(&records, &count))
        out.insert(out.end(), records, records + count);
    return out;
}

// Kinds as letters: m l q c a z.
inline std::string Kinds(const std::vector<CPathRecord>& records)
{
    std::string s;
    for (const CPathRecord& r : records)
        s += "mlqcaz?"[r.kind >= 0 && r.kind <= 5 ? r.kind : 6];
    return s;
}

inline CPathRecord Record(int kind, CDoublePoint c, int subpath = 0, CDoublePoint a = {0, 0}, CDoublePoint b = {0, 0})
{
    CPathRecord r = {};
    r.kind = kind;
    r.a = a;
    r.b.point = b;
    r.c = c;
    r.subpath = subpath;
    return r;
}

// Hands out a fixed record list, one batch per call (batch size records).
class CListIterator : public CPathIteratorBase, public ISubpathInfo
{
public:
    explicit CListIterator(std::vector<CPathRecord> records, int batch = 1)
        : m_records(std::move(records)), m_batch(batch)
    {
    }
    std::vector<int> closedSubpaths;
    std::vector<int> excludedSubpaths;
    int subpathCount = 0;
    bool failReset = false;

    bool Reset() override
    {
        m_pos = 0;
        return !failReset;
    }
    bool Next(const CPathRecord** records, int* count) override
    {
        if (m_pos >= m_records.size())
            return false;
        *records = m_records.data() + m_pos;
        *count = int(std::min(m_records.size() - m_pos, size_t(m_batch)));
        m_pos += size_t(*count);
        return true;
    }
    bool IsFlat() override { return false; }
    ISubpathInfo* GetSubpathInfo() override { return this; }
    int SubpathCount() override { return subpathCount; }
    bool IsSubpathClosed(int index) override { return Has(closedSubpaths, index); }
    bool IsSubpathExcluded(int index) override { return Has(excludedSubpaths, index); }

private:
    static bool Has(const std::vector<int>& v, int i)
    {
        for (int x : v)
            if (x == i)
                return true;
        return false;
    }
    std::vector<CPathRecord> m_records;
    size_t m_pos = 0;
    int m_batch;
};

using drawing_test::TempPath;

}  // namespace pathtest
