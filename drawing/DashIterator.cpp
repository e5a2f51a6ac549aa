#include "drawing/DashIterator.h"

#include "drawing/PathGeometry.h"

#include <cmath>
#include <new>

namespace
{

// Dash and gap steps one segment may take before it is drawn solid.
constexpr double kMaxDashSteps = 1e6;

}  // namespace

CDashIterator::CDashIterator(IPathIterator* source, const CStrokePen* pen, bool adopt)
    : m_source(source, AdoptOrShare(adopt)), m_pen(pen)
{
    const double* dashes = pen != nullptr ? pen->Dashes() : nullptr;
    const int n = pen != nullptr ? pen->DashCount() : 0;
    bool anyLength = false;
    bool allSound = dashes != nullptr && n > 0;
    for (int i = 0; allSound && i < n; ++i)
    {
        allSound = std::isfinite(dashes[i]) && dashes[i] >= 0.0;
        anyLength = anyLength || dashes[i] >= kPathTolerance;
        m_patternLength += dashes[i];
    }
    m_valid = allSound && anyLength && std::isfinite(m_patternLength);
}

bool CDashIterator::Reset()
{
    m_batch = nullptr;
    m_left = 0;
    m_started = false;
    m_needMove = false;
    m_walking = false;
    m_solidPending = false;
    m_current = m_start = {0.0, 0.0};
    return m_source->Reset();
}

void CDashIterator::Flip()
{
    const double* dashes = m_pen->Dashes();
    const int n = m_pen->DashCount();
    do
    {
        m_on = !m_on;
        m_index = (m_index + 1) % n;
        m_remaining = dashes[m_index];
    } while (m_remaining < kPathTolerance);
    m_needMove = m_on;
}

void CDashIterator::RestartPattern()
{
    const double* dashes = m_pen->Dashes();
    const int n = m_pen->DashCount();
    m_on = true;
    m_index = 0;
    m_remaining = dashes[0];
    const double offset = std::isfinite(m_pen->DashOffset()) ? m_pen->DashOffset() : 0.0;
    double phase = std::fmod(offset, m_patternLength);
    if (phase < 0.0)
        phase += m_patternLength;
    while (phase > 0.0)
    {
        if (phase > dashes[m_index])
        {
            phase -= dashes[m_index];
            m_index = (m_index + 1) % n;
            m_on = !m_on;
        }
        else
        {
            m_remaining = dashes[m_index] - phase;
            break;
        }
    }
    m_needMove = false;
    if (m_remaining < kPathTolerance)
        Flip();
}

bool CDashIterator::Emit(int kind, const CDoublePoint& p, const CPathRecord** records, int* count)
{
    m_out = {};
    m_out.kind = kind;
    m_out.c = p;
    m_out.subpath = m_subpath;
    *records = &m_out;
    *count = 1;
    return true;
}

bool CDashIterator::Next(const CPathRecord** records, int* count)
{
    if (!m_valid)
        return m_source->Next(records, count);
    for (;;)
    {
        if (m_needMove)
        {
            m_needMove = false;
            return Emit(kePathMove, m_current, records, count);
        }
        if (m_solidPending)
        {
            m_solidPending = false;
            m_current = m_to;
            return Emit(kePathLine, m_to, records, count);
        }
        if (m_walking)
        {
            const double left = m_length - m_walked;
            const bool on = m_on;
            // Ends inside the current dash or gap, or no longer advances
            // (rounding, or a non-finite length).
            if (!(left > m_remaining) || !(m_walked + m_remaining > m_walked))
            {
                m_walking = false;
                m_remaining -= left;
                m_current = m_to;
                if (m_remaining < kPathTolerance)
                    Flip();
                if (on)
                    return Emit(kePathLine, m_to, records, count);
                continue;
            }
            m_walked += m_remaining;
            const double t = m_walked / m_length;
            m_current = {m_from.x + (m_to.x - m_from.x) * t, m_from.y + (m_to.y - m_from.y) * t};
            m_remaining = 0.0;
            Flip();
            if (on)
                return Emit(kePathLine, m_current, records, count);
            continue;
        }
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
            return false;
        const CPathRecord& r = *m_batch++;
        --m_left;
        if (!m_started || r.subpath != m_subpath)
        {
            m_subpath = r.subpath;
            m_started = true;
            RestartPattern();
        }
        if (r.kind == kePathMove)
        {
            m_current = m_start = r.c;
            m_needMove = false;
            *records = &r;
            *count = 1;
            return true;
        }
        // Lines, and closes as lines back to the start; curves count as lines.
        m_from = m_current;
        m_to = r.kind == kePathClose ? m_start : r.c;
        m_length = std::hypot(m_to.x - m_from.x, m_to.y - m_from.y);
        m_walked = 0.0;
        const double steps = m_length / m_patternLength * m_pen->DashCount();
        if (steps <= kMaxDashSteps)
            m_walking = true;
        else
        {
            // Too many dashes to walk (or a non-finite length): drawn
            // solid, the pattern's state carried on unchanged.
            m_needMove = !m_on;
            m_solidPending = true;
        }
    }
}

IPathIterator* CreateDashIterator(IPathIterator* source, const CStrokePen* pen, bool adopt)
{
    if (source == nullptr || pen == nullptr)
    {
        if (adopt)
            ReleaseIterator(source);
        return nullptr;
    }
    CDashIterator* it = new (std::nothrow) CDashIterator(source, pen, adopt);
    if (it == nullptr && adopt)
        ReleaseIterator(source);
    return it;
}
