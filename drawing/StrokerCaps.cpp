// Line-end shapes of CStroker. A cap at end point E works in local
// coordinates (u, v) = E + u d + v n, with d = unit(E - Q) pointing out of
// the line (Q the neighbouring point) and n = (-d.y, d.x). Every cap runs
// around the outside from (0, -h) to (0, h); the pen entry gives the kind
// and the length factor f (scales u) and width factor g (scales v).
#include "drawing/Stroker.h"

#include "drawing/PathGeometry.h"

#include <cmath>
#include <cstdint>

namespace
{

// How a coordinate is scaled: by h alone, by h f (length) or by h g (width).
enum : uint8_t
{
    keCapRaw,
    keCapLength,
    keCapWidth,
};

struct CCapCoord
{
    double value;
    uint8_t scale;
};

struct CCapPoint
{
    CCapCoord u;
    CCapCoord v;
};

// u in units of h f, v in units of h g (so W f = 2, W g = 2).
constexpr CCapPoint P(double u, double v)
{
    return {{u, keCapLength}, {v, keCapWidth}};
}
// Unscaled, in units of h.
constexpr CCapPoint R(double u, double v)
{
    return {{u, keCapRaw}, {v, keCapRaw}};
}
constexpr CCapPoint kTop = R(0, 1);

enum : uint8_t
{
    keCapEnd,  // ends a cap's list
    keCapLine,
    keCapCubic,
    keCapArc,  // p[0].u: radius (both radii); p[1]: end point
};

struct CCapOp
{
    uint8_t op;
    CCapPoint p[3];
    int largeArc;
};

constexpr CCapOp L(CCapPoint a)
{
    return {keCapLine, {a, {}, {}}, 0};
}
constexpr CCapOp C(CCapPoint a, CCapPoint b, CCapPoint c)
{
    return {keCapCubic, {a, b, c}, 0};
}
constexpr CCapOp A(CCapCoord radius, int largeArc, CCapPoint end)
{
    return {keCapArc, {{radius, {}}, end, {}}, largeArc};
}
constexpr CCapOp kStop = {keCapEnd, {}, 0};

constexpr CCapOp kButt[] = {L(kTop), kStop};
constexpr CCapOp kSquareUnit[] = {L(R(1, -1)), L(R(1, 1)), L(kTop), kStop};
constexpr CCapOp kSquare[] = {L(P(0, -1)), L(P(1, -1)), L(P(1, 1)), L(P(0, 1)), L(kTop), kStop};
constexpr CCapOp kRoundUnit[] = {A({1, keCapRaw}, 0, kTop), kStop};
constexpr CCapOp kRound[] = {L(P(0, -1)), A({1, keCapWidth}, 1, P(0, 1)), L(kTop), kStop};
constexpr CCapOp kArrow[] = {L(P(0, -2)), L(P(2, 0)), L(P(0, 2)), L(kTop), kStop};
constexpr CCapOp kBarbedArrow[] = {L(P(-0.5, -1.5)), L(P(-0.5, -2)), L(P(2, 0)), L(P(-0.5, 2)),
                                   L(P(-0.5, 1.5)),  L(kTop),        kStop};
constexpr CCapOp kCurvedArrow[] = {L(P(0, -1.5)), C(P(0, -1.5), P(1, 0), P(2, 0)), C(P(2, 0), P(1, 0), P(0, 1.5)),
                                   L(kTop), kStop};
constexpr CCapOp kBluntArrow[] = {L(P(0, -1.5)),  L(P(0.5, -1.5)), L(P(0.5, -1.5)), L(P(2, 0)), L(P(0.5, 1.5)),
                                  L(P(0.5, 1.5)), L(P(0, 1.5)),    L(kTop),         kStop};
constexpr CCapOp kFlourish[] = {
    L(R(0, -1)),
    L(P(0, -0.5)),
    C(P(2, -1.5), P(1.5, -2.5), P(0.5, -3)),
    C(P(2.5, -3), P(3, -1.5), P(1.5, -0.5)),
    C(P(3, -1.5), P(5.5, 0), P(5.5, 0)),
    C(P(5.5, 0), P(3, 1.5), P(1.5, 0.5)),
    C(P(3, 1.5), P(2.5, 3), P(0.5, 3)),
    C(P(1.5, 2.5), P(2, 1.5), P(0, 0.5)),
    L(kTop),
    kStop,
};
constexpr CCapOp kDrop[] = {L(P(0, -0.5)), C(P(0.5, -1), P(1.5, -1), P(2, 0)), C(P(1.5, 1), P(0.5, 1), P(0, 0.5)),
                            L(kTop), kStop};
constexpr CCapOp kNarrowArrow[] = {L(P(0, -0.75)), L(P(2, 0)), L(P(0, 0.75)), L(kTop), kStop};
constexpr CCapOp kHook[] = {
    L(P(0, -2)),
    C(P(0.5, -2), P(0.5, -0.5), P(0.5, -0.5)),
    L(P(2, -1.5)),
    L(P(1.5, -0.5)),
    L(P(3, 0)),
    L(P(1.5, 0.5)),
    L(P(2, 1.5)),
    L(P(0.5, 0.5)),
    C(P(0.5, 0.5), P(0.5, 2), P(0, 2)),
    L(kTop),
    kStop,
};
constexpr CCapOp kStar[] = {L(P(0, -0.5)),  L(P(1.5, -1.5)), L(P(1, -0.5)), L(P(2.5, 0)), L(P(1, 0.5)),
                            L(P(1.5, 1.5)), L(P(0, 0.5)),    L(kTop),       kStop};
constexpr CCapOp kBigRound[] = {A({1, keCapLength}, 1, kTop), kStop};
constexpr CCapOp kDiamondArrow[] = {L(P(1, -2)), L(P(2, 0)), L(P(1, 2)), L(kTop), kStop};

// Cap kinds 0 to 14; kinds 1 and 2 with unit factors and 13 are special.
constexpr const CCapOp* kCapPrograms[] = {
    // clang-format off
    kButt,  kSquare, kRound, kArrow, kBarbedArrow, kCurvedArrow, kBluntArrow, kFlourish,
    kDrop,  kNarrowArrow, kHook, kStar, kBigRound, nullptr, kDiamondArrow,
    // clang-format on
};
constexpr int kCapKinds = sizeof(kCapPrograms) / sizeof(kCapPrograms[0]);

// The star's points, joined by cubics whose control pairs are smoothed.
constexpr CCapPoint kSmoothStar[] = {P(0, -0.5), P(1.5, -1.5), P(1, -0.5), P(2.5, 0),
                                     // clang-format off
                                     P(1, 0.5),  P(1.5, 1.5),  P(0, 0.5)};
// clang-format on

struct CLocal
{
    double h, f, g;

    double Scale(const CCapCoord& c) const
    {
        return c.value * h * (c.scale == keCapLength ? f : c.scale == keCapWidth ? g : 1.0);
    }
    CDoublePoint operator()(const CCapPoint& p) const { return {Scale(p.u), Scale(p.v)}; }
};

CDoublePoint Minus(const CDoublePoint& a, const CDoublePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

// Smooths the control before corner k and the one after it: both pulled to
// a quarter of their distance, turned onto one line through k, then set to
// their mean distance.
void SmoothPair(CDoublePoint* before, CDoublePoint* after, const CDoublePoint& k)
{
    constexpr double kSmall = 0.00001;
    *before = {k.x + (before->x - k.x) / 4.0, k.y + (before->y - k.y) / 4.0};
    *after = {k.x + (after->x - k.x) / 4.0, k.y + (after->y - k.y) / 4.0};
    const CDoublePoint d = Minus(*before, *after);
    const double dl = VectorLength(d);
    const double lb = VectorLength(Minus(*before, k));
    const double la = VectorLength(Minus(*after, k));
    const double rb = dl < kSmall ? 1.0 : lb / dl;
    const double ra = dl < kSmall ? 1.0 : la / dl;
    *before = {k.x + d.x * rb, k.y + d.y * rb};
    *after = {k.x - d.x * ra, k.y - d.y * ra};
    const CDoublePoint vb = Minus(*before, k);
    const CDoublePoint va = Minus(*after, k);
    const double db = VectorLength(vb);
    const double da = VectorLength(va);
    const double mean = (db + da) / 2.0;
    if (db >= kSmall)
        *before = {k.x + vb.x / db * mean, k.y + vb.y / db * mean};
    if (da >= kSmall)
        *after = {k.x + va.x / da * mean, k.y + va.y / da * mean};
}

}  // namespace

void CStroker::Cap(int endIndex, bool atStart)
{
    if (endIndex < 0 || endIndex >= keEndCount)
        return;
    const CLineEnd& end = m_pen->ends[endIndex];
    const int kind = end.capKind;
    if (kind < 0 || kind >= kCapKinds)
        return;
    const CDoublePoint e = atStart ? Point(0) : Point(m_count - 1);
    const CDoublePoint q = atStart ? Point(1) : Point(m_count - 2);
    const CDoublePoint d = UnitOrSelf(Minus(e, q));
    const CDoublePoint n = {-d.y, d.x};
    const CLocal local = {m_pen->width / 2.0, end.lengthFactor, end.widthFactor};
    auto place = [&](const CDoublePoint& uv) {
        return CDoublePoint{e.x + uv.x * d.x + uv.y * n.x, e.y + uv.x * d.y + uv.y * n.y};
    };
    Emit(place(local(R(0, -1))));

    if (kind == 13)
    {
        CDoublePoint p[7];
        for (int i = 0; i < 7; ++i)
            p[i] = local(kSmoothStar[i]);
        // Control pairs around p[1], p[3] and p[5] (the star's outer corners).
        CDoublePoint c[6] = {p[0], p[2], p[2], p[4], p[4], p[6]};
        SmoothPair(&c[0], &c[1], p[1]);
        SmoothPair(&c[2], &c[3], p[3]);
        SmoothPair(&c[4], &c[5], p[5]);
        Emit(place(p[0]));
        const CDoublePoint cubics[6][3] = {
            {p[0], c[0], p[1]}, {c[1], p[2], p[2]}, {p[2], c[2], p[3]},
            {c[3], p[4], p[4]}, {p[4], c[4], p[5]}, {c[5], p[6], p[6]},
        };
        for (const auto& cubic : cubics)
            m_buffer.CubicTo(place(cubic[0]), place(cubic[1]), place(cubic[2]), m_matrix);
        Emit(place(local(kTop)));
        return;
    }

    const bool unitFactors = NearlyEqual(end.lengthFactor, 1.0) && NearlyEqual(end.widthFactor, 1.0);
    const CCapOp* program = kCapPrograms[kind];
    if (unitFactors && kind == 1)
        program = kSquareUnit;
    else if (unitFactors && kind == 2)
        program = kRoundUnit;
    for (const CCapOp* op = program; op->op != keCapEnd; ++op)
    {
        switch (op->op)
        {
        case keCapLine: Emit(place(local(op->p[0]))); break;
        case keCapCubic:
            m_buffer.CubicTo(place(local(op->p[0])), place(local(op->p[1])), place(local(op->p[2])), m_matrix);
            break;
        case keCapArc:
        {
            const double r = local.Scale(op->p[0].u);
            m_buffer.ArcTo({r, r}, 0.0, op->largeArc, 1, place(local(op->p[1])), m_matrix);
            break;
        }
        default: break;
        }
    }
}
