// Path scenes: fill rules, joins, caps, dashes, thin lines and device-width
// pens, clip rectangles.
#include "tools/vecdraw/SceneHelpers.h"
#include "tools/vecdraw/VecdrawScenes.h"

#include <vector>

namespace vecdraw
{

namespace
{

constexpr uint32_t kInk = Rgba(30, 30, 40);
constexpr uint32_t kBlue = Rgba(40, 90, 200);
constexpr uint32_t kRed = Rgba(210, 50, 40);
constexpr uint32_t kGreen = Rgba(40, 160, 70);
constexpr uint32_t kOrange = Rgba(240, 150, 20, 200);

// Cap kinds the stroker knows, and those whose factors change their shape.
constexpr int kCapKindCount = 15;
constexpr int kScaledCapKinds[] = {1, 2, 13};

}  // namespace

bool DrawFillRules(ICanvas& canvas, const CSceneAssets&)
{
    // The same five-point star, non-zero (solid centre) and even-odd (hole).
    bool done = true;
    const int rules[] = {keFillNonZero, keFillEvenOdd};
    const uint32_t colours[] = {kBlue, kRed};
    for (int i = 0; i < 2; ++i)
    {
        CPathPtr star = Star({32.0 + 64.0 * i, 33.0}, 29.0, 5, 2);
        canvas.SetFillRule(rules[i]);
        done = FillPathIn(canvas, star.get(), colours[i]) && done;
        canvas.SetPenWidth(1.0, 0);
        done = StrokePathIn(canvas, star.get(), kInk) && done;
    }
    canvas.SetFillRule(keFillNonZero);
    return done;
}

bool DrawJoins(ICanvas& canvas, const CSceneAssets&)
{
    bool done = true;
    canvas.SetPenWidth(7.0, 0);
    canvas.SetEndKind(keEndAll, 0);
    // One zigzag per join kind.
    const int joins[] = {keJoinMiter, keJoinRound, keJoinBevel};
    const uint32_t colours[] = {kBlue, kGreen, kRed};
    for (int row = 0; row < 3; ++row)
    {
        const double y = 8.0 + 30.0 * row;
        CPathPtr zigzag = Polyline({{10, y + 18}, {38, y}, {64, y + 18}, {90, y + 2}, {118, y + 18}}, false);
        canvas.SetPenStyle(joins[row]);
        done = StrokePathIn(canvas, zigzag.get(), colours[row]) && done;
    }
    // A sharp spike under a miter limit it passes (a long point) and one it
    // does not (cut off).
    canvas.SetPenStyle(keJoinMiter);
    const double limits[] = {20.0, 2.0};
    for (int i = 0; i < 2; ++i)
    {
        const double x = 12.0 + 60.0 * i;
        CPathPtr spike = Polyline({{x, 126}, {x + 40, 110}, {x, 118}}, false);
        canvas.SetMiterLimit(limits[i]);
        done = StrokePathIn(canvas, spike.get(), kInk) && done;
    }
    canvas.SetMiterLimit(8.0);
    return done;
}

bool DrawCaps(ICanvas& canvas, const CSceneAssets&)
{
    // Every cap kind at both ends of a short line, in a 3 x 5 grid; the last
    // row gives the kinds with their own unit shapes other factors.
    bool done = true;
    canvas.SetPenWidth(8.0, 0);
    for (int kind = 0; kind < kCapKindCount; ++kind)
    {
        const double x = 12.0 + 42.0 * (kind % 3);
        const double y = 10.0 + 20.0 * (kind / 3);
        CPathPtr line = Polyline({{x, y}, {x + 18, y}}, false);
        canvas.SetEndKind(keEndAll, kind);
        done = StrokePathIn(canvas, line.get(), kind % 2 ? kBlue : kGreen) && done;
    }
    canvas.SetEndSize(keEndAll, 1.5, 0.6);
    for (int i = 0; i < 3; ++i)
    {
        const double x = 12.0 + 42.0 * i;
        CPathPtr line = Polyline({{x, 114}, {x + 18, 114}}, false);
        canvas.SetEndKind(keEndAll, kScaledCapKinds[i]);
        done = StrokePathIn(canvas, line.get(), kRed) && done;
    }
    canvas.SetEndSize(keEndAll, 1.0, 1.0);
    canvas.SetEndKind(keEndAll, 0);
    return done;
}

bool DrawDashes(ICanvas& canvas, const CSceneAssets&)
{
    bool done = true;
    canvas.SetPenWidth(4.0, 0);
    canvas.SetEndKind(keEndAll, 0);
    // The same pattern from three offsets.
    const double dashes[] = {12.0, 6.0};
    const double offsets[] = {0.0, 9.0, -4.5};
    for (int i = 0; i < 3; ++i)
    {
        const double y = 10.0 + 12.0 * i;
        CPathPtr line = Polyline({{6, y}, {122, y}}, false);
        canvas.SetDash(dashes, 2, offsets[i]);
        done = StrokePathIn(canvas, line.get(), kInk) && done;
    }
    // Four-entry pattern with round dash ends over a joined polyline.
    const double pattern[] = {10.0, 4.0, 2.0, 4.0};
    canvas.SetPenWidth(5.0, 0);
    canvas.SetEndKind(keEndDashStart, 2);
    canvas.SetEndKind(keEndDashEnd, 2);
    canvas.SetDash(pattern, 4, 3.0);
    CPathPtr zigzag = Polyline({{8, 92}, {24, 54}, {40, 92}, {56, 54}}, false);
    done = StrokePathIn(canvas, zigzag.get(), kBlue) && done;
    // A dashed circle: dashes follow the flattened curve across the closing point.
    canvas.SetPenWidth(3.0, 0);
    canvas.SetEndKind(keEndAll, 1);
    canvas.SetDash(dashes, 2, 2.5);
    CPathPtr circle = Circle({94.0, 72.0}, 20.0);
    done = StrokePathIn(canvas, circle.get(), kRed) && done;
    canvas.SetDash(nullptr, 0, 0.0);
    canvas.SetEndKind(keEndAll, 0);
    return done;
}

bool DrawThinLines(ICanvas& canvas, const CSceneAssets&)
{
    bool done = true;
    // Without antialiasing a one-pixel pen draws thin lines: a fan.
    canvas.SetAntialias(1);
    canvas.SetPenWidth(1.0, 0);
    for (int i = 0; i < 8; ++i)
    {
        CPathPtr ray = Polyline({{4, 4}, {4 + 44.0, 4 + 5.5 * i}}, false);
        done = StrokePathIn(canvas, ray.get(), i % 2 ? kBlue : kInk) && done;
    }
    canvas.SetAntialias(8);
    // A pen 1.5 device pixels wide under a stretching, turning matrix keeps
    // its width; the same pen in user units stretches with the matrix.
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 2.0, 0.8);
    MatrixRotate(&m, 0.4);
    MatrixTranslate(&m, 48.0, 66.0);
    canvas.SetMatrix(&m);
    CPathPtr circle = Circle({0.0, 0.0}, 16.0);
    canvas.SetPenWidth(1.5, 1);
    done = StrokePathIn(canvas, circle.get(), kRed) && done;
    CPathPtr inner = Circle({0.0, 0.0}, 10.0);
    canvas.SetPenWidth(1.5, 0);
    done = StrokePathIn(canvas, inner.get(), kGreen) && done;
    canvas.SetMatrix(nullptr);
    return done;
}

bool DrawClipRects(ICanvas& canvas, const CSceneAssets&)
{
    bool done = true;
    const CIntRect outer = {8, 8, 60, 60};
    canvas.SetClipRect(&outer);
    CPathPtr star = Star({40.0, 40.0}, 38.0, 7, 3);
    done = FillPathIn(canvas, star.get(), kBlue) && done;
    // A nested clip inside a saved state; restoring brings the outer clip back.
    done = canvas.SaveState() && done;
    const CIntRect inner = {30, 30, 88, 88};
    canvas.SetClipRect(&inner);
    CPathPtr circle = Circle({58.0, 58.0}, 26.0);
    done = FillPathIn(canvas, circle.get(), kOrange) && done;
    done = canvas.RestoreState() && done;
    canvas.SetPenWidth(5.0, 0);
    CPathPtr diagonal = Polyline({{0, 70}, {96, 20}}, false);
    done = StrokePathIn(canvas, diagonal.get(), kRed) && done;
    // Device-width strokes are clipped the same way.
    canvas.SetPenWidth(3.0, 1);
    CPathPtr cross = Polyline({{0, 26}, {96, 76}}, false);
    done = StrokePathIn(canvas, cross.get(), kGreen) && done;
    canvas.SetClipRect(nullptr);
    canvas.SetPenWidth(1.0, 0);
    CPathPtr frame = Polyline({{8.5, 8.5}, {59.5, 8.5}, {59.5, 59.5}, {8.5, 59.5}}, true);
    done = StrokePathIn(canvas, frame.get(), kInk) && done;
    return done;
}

}  // namespace vecdraw
