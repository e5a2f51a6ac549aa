// Filling and stroking paths on the canvas, and the glyph outlines of text.
#include "drawing/Canvas.h"

#include "drawing/Mask.h"
#include "drawing/StrokeIterator.h"
#include "drawing/SubpathFilter.h"
#include "drawing/TransformIterator.h"

#include <cmath>

namespace
{

// Pens narrower than this in absolute value count as no pen: StrokePath reports success without
// drawing, and StrokePathToMask returns null.
constexpr double kMinPenWidth = 1e-8;

// Mask types: area fills (0, 2) and strokes (1, 3); 2 and 3 may use thin lines.
enum : int
{
    keCanvasMaskFill = 0,
    keCanvasMaskStroke = 1,
    keCanvasMaskFillThin = 2,
    keCanvasMaskStrokeThin = 3,
};

}  // namespace

// True also covers the cases where there is nothing to do: CountDraw declines the call, no fill
// painter is set, or the path is null. False means the subpath filter or the painting failed.
bool CCanvas::FillPath(IPathIterator* path, const CMatrix3x3* matrix)
{
    if (!CountDraw())
        return true;
    if (m_fillPainter == nullptr || path == nullptr)
        return true;
    IPathIterator* filtered = FilterExcludedSubpaths(path, GetKind() != 1);
    if (filtered == nullptr)
        return false;
    // The combined matrix only serves the thin-line test here; PaintPath is handed the caller's
    // matrix as it came.
    CMatrix3x3 full = m_deviceMatrix;
    if (MatrixOrNull(matrix) != nullptr)
        MatrixMultiply(&full, &m_deviceMatrix, matrix);
    const int type = CanUseThinLine(&m_pen, &m_quality, &full) ? keCanvasMaskFillThin : keCanvasMaskFill;
    const bool done = PaintPath(filtered, type, m_fillPainter, m_quality.fillRule, matrix);
    filtered->Release();
    return done;
}

// The order of stroking and mapping decides what happens to the pen width. An ordinary pen
// outlines the path first and the outline is then mapped, so a matrix scaling by 3 turns a width
// of 2 into 6. A device-width pen maps the path first and outlines the result, so the width stays
// 2.
bool CCanvas::StrokePath(IPathIterator* path, const CMatrix3x3* matrix)
{
    if (!CountDraw())
        return true;
    if (m_strokePainter == nullptr || path == nullptr || std::fabs(m_pen.width) < kMinPenWidth)
        return true;
    if (!m_pen.IsDeviceWidth())
    {
        const int type =
            CanUseThinLine(&m_pen, &m_quality, &m_deviceMatrix) ? keCanvasMaskStrokeThin : keCanvasMaskStroke;
        IPathIterator* pipeline = BuildStrokePipeline(path, type, &m_pen, MatrixOrNull(&m_deviceMatrix),
                                                      m_quality.flatness, m_quality.antialias, false);
        if (pipeline == nullptr)
            return false;
        // Stroke outlines can overlap themselves, so they are filled non-zero whatever fill rule
        // the canvas has set; even-odd would leave holes at the overlaps.
        const bool done = PaintPath(pipeline, type, m_strokePainter, keFillNonZero, matrix);
        pipeline->Release();
        return done;
    }

    // Device-width pen: stroke in device space under an identity mapping,
    // clipped by the current device clip.
    CMatrix3x3 full = m_deviceMatrix;
    if (MatrixOrNull(matrix) != nullptr)
        MatrixMultiply(&full, &m_deviceMatrix, matrix);
    // These points already include both matrices, which is why the calls below pass null where the
    // other branch passes a matrix.
    IPathIterator* device = CreateTransformIterator(path, &full, false);
    if (device == nullptr)
        return false;
    // PaintPath takes its mapping and clip from the canvas members, so they are saved, replaced
    // for one call and put back. Nothing between here and the restoring lines may return early, or
    // the canvas would stay in the temporary state.
    const CIntRect userBounds = m_userBounds;
    const CIntRect deviceBounds = m_deviceBounds;
    const CIntRect userClip = m_userClip;
    const CIntRect deviceClip = m_deviceClip;
    const double zoom = m_zoom;
    const CMatrix3x3 userMatrix = m_userMatrix;
    const CMatrix3x3 deviceMatrix = m_deviceMatrix;
    const CMatrix3x3 inverseZoom = m_inverseZoomMatrix;
    m_zoom = 1.0;
    // The bounds keep the device size but move to the origin: device bounds of (100, 50, 300, 150)
    // become (0, 0, 200, 100) for both spaces.
    m_userBounds = {0, 0, deviceBounds.Width(), deviceBounds.Height()};
    m_deviceBounds = m_userBounds;
    m_userClip = deviceClip;
    m_deviceClip = deviceClip;
    MatrixSetIdentity(&m_userMatrix);
    MatrixSetIdentity(&m_deviceMatrix);
    MatrixSetIdentity(&m_inverseZoomMatrix);
    bool done = false;
    // This test must follow the swap: m_deviceMatrix is the identity by now, so the pen is judged
    // in device units.
    const int type = CanUseThinLine(&m_pen, &m_quality, &m_deviceMatrix) ? keCanvasMaskStrokeThin : keCanvasMaskStroke;
    IPathIterator* pipeline =
        BuildStrokePipeline(device, type, &m_pen, nullptr, m_quality.flatness, m_quality.antialias, false);
    // A failed pipeline falls through with done still false, so that the device path is released
    // and the members are restored.
    if (pipeline != nullptr)
    {
        done = PaintPath(pipeline, type, m_strokePainter, keFillNonZero, nullptr);
        pipeline->Release();
    }
    device->Release();
    m_zoom = zoom;
    m_userBounds = userBounds;
    m_deviceBounds = deviceBounds;
    m_userClip = userClip;
    m_deviceClip = deviceClip;
    m_userMatrix = userMatrix;
    m_deviceMatrix = deviceMatrix;
    m_inverseZoomMatrix = inverseZoom;
    return done;
}

// Draws the fill first and the stroke over it, under temporary settings for flatness, fill rule
// and pen that are all restored before returning.
bool CCanvas::DrawGlyphPath(IPathIterator* path, const CMatrix3x3* matrix, double flatness)
{
    if (path == nullptr)
        return true;
    const double oldFlatness = m_quality.SetFlatness(flatness);
    const int oldRule = m_quality.SetFillRule(keFillNonZero);
    bool done = FillPath(path, matrix);
    // The old rule can return before the stroke, because StrokePath passes keFillNonZero itself.
    m_quality.SetFillRule(oldRule);
    const int32_t oldFlag = m_pen.deviceWidth;
    m_pen.deviceWidth = 1;
    // StrokePath stands on the left of the && so that it runs even after a failed fill; the result
    // is true only if both succeeded.
    done = StrokePath(path, matrix) && done;
    m_pen.deviceWidth = oldFlag;
    m_quality.SetFlatness(oldFlatness);
    return done;
}

// Takes over the caller's reference to the mask and returns one reference in its place. Null
// passes through, so callers need not check what CreatePathMask gave them.
CMask* CCanvas::FinishMask(CMask* mask, bool runs)
{
    if (mask == nullptr)
        return nullptr;
    // The shift comes before the conversion because the run mask takes its position from the
    // source's bounds at that moment.
    mask->Offset(m_userBounds.left, m_userBounds.top);
    if (runs)
    {
        CMask* converted = mask->MakeRuns(m_quality.resolveFilter);
        // Without a converted mask the original is kept, so asking for runs does not guarantee
        // them. A mask that is already made of runs takes this path, as its MakeRuns returns null.
        if (converted != nullptr)
        {
            mask->Release();
            mask = converted;
        }
    }
    return mask;
}

// Null stands both for a null path and for a failure. Unlike FillPath, this needs no painter,
// skips CountDraw and filters subpaths the same way for every canvas kind. The caller owns the
// returned reference.
CMask* CCanvas::FillPathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip)
{
    if (path == nullptr)
        return nullptr;
    IPathIterator* filtered = FilterExcludedSubpaths(path, true);
    if (filtered == nullptr)
        return nullptr;
    CMatrix3x3 full = m_deviceMatrix;
    if (MatrixOrNull(matrix) != nullptr)
        MatrixMultiply(&full, &m_deviceMatrix, matrix);
    const int type = CanUseThinLine(&m_pen, &m_quality, &full) ? keCanvasMaskFillThin : keCanvasMaskFill;
    CMask* mask =
        CreatePathMask(filtered, type, &m_quality, clip ? &m_deviceClip : nullptr, MatrixOrNull(&full), nullptr, false);
    filtered->Release();
    return FinishMask(mask, runs);
}

// Follows the two routes of StrokePath, but leaves the canvas members alone: CreatePathMask
// receives its mapping and clip as arguments, so a local identity matrix is enough for the
// device-width pen.
CMask* CCanvas::StrokePathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip)
{
    if (path == nullptr || std::fabs(m_pen.width) < kMinPenWidth)
        return nullptr;
    CMatrix3x3 full = m_deviceMatrix;
    if (MatrixOrNull(matrix) != nullptr)
        MatrixMultiply(&full, &m_deviceMatrix, matrix);
    const CIntRect* clipRect = clip ? &m_deviceClip : nullptr;
    CMask* mask = nullptr;
    if (!m_pen.IsDeviceWidth())
    {
        const int type =
            CanUseThinLine(&m_pen, &m_quality, &m_deviceMatrix) ? keCanvasMaskStrokeThin : keCanvasMaskStroke;
        IPathIterator* pipeline = BuildStrokePipeline(path, type, &m_pen, MatrixOrNull(&m_deviceMatrix),
                                                      m_quality.flatness, m_quality.antialias, false);
        if (pipeline == nullptr)
            return nullptr;
        // The outline is still in user space, so the mask needs the full mapping; the other branch
        // passes null because its points are already in device space.
        mask = CreatePathMask(pipeline, type, &m_quality, clipRect, MatrixOrNull(&full), nullptr, false);
        pipeline->Release();
    }
    else
    {
        // Device-width pen: stroked in device space.
        IPathIterator* device = CreateTransformIterator(path, &full, false);
        if (device == nullptr)
            return nullptr;
        CMatrix3x3 identity;
        MatrixSetIdentity(&identity);
        const int type = CanUseThinLine(&m_pen, &m_quality, &identity) ? keCanvasMaskStrokeThin : keCanvasMaskStroke;
        IPathIterator* pipeline =
            BuildStrokePipeline(device, type, &m_pen, nullptr, m_quality.flatness, m_quality.antialias, false);
        if (pipeline != nullptr)
        {
            mask = CreatePathMask(pipeline, type, &m_quality, clipRect, nullptr, nullptr, false);
            pipeline->Release();
        }
        device->Release();
    }
    // The mask is still null here if the device-space pipeline could not be built, and FinishMask
    // passes that on.
    return FinishMask(mask, runs);
}
