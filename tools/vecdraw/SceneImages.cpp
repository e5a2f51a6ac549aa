// Image scenes: a small picture painted and drawn through a turning,
// enlarging matrix with each sampler, one quadrant per wrap mode; scaled
// pictures; masks made from paths.
#include "tools/vecdraw/SceneHelpers.h"
#include "tools/vecdraw/VecdrawScenes.h"

#include "core/ImageReaderSettings.h"
#include "core/RowBlend.h"
#include "drawing/Mask.h"

namespace vecdraw
{

namespace
{

constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 12;
constexpr int kWrapModes[] = {keWrapRepeat, keWrapClamp, keWrapBackground, keWrapMirror};

// 16 x 12 BGRA: a colour ramp across, a second down, a dark frame, a
// half-transparent band and one fully transparent pixel, so every sampler
// meets edges, alpha and the frame's corners.
bool MakePicture(CRasterImage* picture)
{
    if (picture->Create(kPictureWidth, kPictureHeight, keFormatBGRA).GetCode() != 0)
        return false;
    for (int y = 0; y < kPictureHeight; ++y)
    {
        uint8_t* row = picture->GetRowPtr(y);
        if (row == nullptr)
            return false;
        for (int x = 0; x < kPictureWidth; ++x)
        {
            uint8_t* p = row + 4 * x;
            const bool frame = x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1;
            p[0] = frame ? 20 : static_cast<uint8_t>(40 + 17 * y);   // blue
            p[1] = frame ? 20 : static_cast<uint8_t>(255 - 12 * x);  // green
            p[2] = frame ? 60 : static_cast<uint8_t>(15 * x);        // red
            p[3] = y >= 5 && y <= 6 ? 128 : 255;
            if (x == 5 && y == 3)
                p[3] = 0;
        }
        picture->UnlockRow(y);
    }
    return true;
}

// Placement of the picture in a 64 x 64 quadrant: centred, turned by about
// 17 degrees and enlarged 1.7 times.
CMatrix3x3 QuadrantMatrix(int quadrant)
{
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixTranslate(&m, -kPictureWidth / 2.0, -kPictureHeight / 2.0);
    MatrixScale(&m, 1.7, 1.7);
    MatrixRotate(&m, 0.3);
    MatrixTranslate(&m, 32.0 + 64.0 * (quadrant % 2), 32.0 + 64.0 * (quadrant / 2));
    return m;
}

CImageReaderSettings QuadrantSettings(int samplerKind, int quadrant)
{
    CImageReaderSettings settings;
    settings.samplerKind = samplerKind;
    settings.wrapMode = kWrapModes[quadrant];
    settings.background = Rgba(250, 220, 120, 160);
    return settings;
}

CIntRect Quadrant(int q)
{
    return {64 * (q % 2), 64 * (q / 2), 64 * (q % 2) + 64, 64 * (q / 2) + 64};
}

// Through an image painter filling each quadrant.
bool DrawPattern(ICanvas& canvas, int samplerKind)
{
    CRasterImage picture;
    if (!MakePicture(&picture))
        return false;
    bool done = true;
    for (int q = 0; q < 4; ++q)
    {
        const CImageReaderSettings settings = QuadrantSettings(samplerKind, q);
        const CMatrix3x3 m = QuadrantMatrix(q);
        CPainterPtr painter(CreateImagePainter(picture, false, &m, &settings));
        if (painter == nullptr)
            return false;
        canvas.SetFillPaint(painter.get());
        const CIntRect quadrant = Quadrant(q);
        done = canvas.FillRect(&quadrant) && done;
    }
    return done;
}

// Drawn straight into each quadrant, composited over the ground.
bool DrawTransformed(ICanvas& canvas, int samplerKind)
{
    CRasterImage picture;
    if (!MakePicture(&picture))
        return false;
    CRowOpBlend over(keCompositeOver);
    bool done = true;
    for (int q = 0; q < 4; ++q)
    {
        const CImageReaderSettings settings = QuadrantSettings(samplerKind, q);
        const CMatrix3x3 m = QuadrantMatrix(q);
        const CIntRect quadrant = Quadrant(q);
        done = canvas.DrawImageTransformed(&over, &quadrant, picture, &m, &settings) && done;
    }
    return done;
}

}  // namespace

// clang-format off
bool DrawPatternNearest(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerNearest); }
bool DrawPatternBilinear(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerBilinear); }
bool DrawPatternBicubic(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerBicubic); }
bool DrawTransformedNearest(ICanvas& canvas, const CSceneAssets&) { return DrawTransformed(canvas, keSamplerNearest); }
bool DrawTransformedBilinear(ICanvas& canvas, const CSceneAssets&) { return DrawTransformed(canvas, keSamplerBilinear); }
bool DrawTransformedBicubic(ICanvas& canvas, const CSceneAssets&) { return DrawTransformed(canvas, keSamplerBicubic); }
// clang-format on

bool DrawScaled(ICanvas& canvas, const CSceneAssets&)
{
    CRasterImage picture;
    if (!MakePicture(&picture))
        return false;
    // At its own size (a plain copy composited over), enlarged by each
    // sampler, and enlarged under a turned canvas matrix (painted).
    bool done = canvas.DrawImageScaled(picture, {4.0, 4.0, 20.0, 16.0}, keSamplerNearest, 0, nullptr) == 0;
    const int kinds[] = {keSamplerNearest, keSamplerBilinear, keSamplerBicubic};
    for (int i = 0; i < 3; ++i)
    {
        const double x = 28.0 + 33.0 * i;
        done = canvas.DrawImageScaled(picture, {x, 4.0, x + 30.0, 44.0}, kinds[i], 0, nullptr) == 0 && done;
    }
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixRotate(&m, 0.35);
    MatrixTranslate(&m, 40.0, 52.0);
    canvas.SetMatrix(&m);
    done = canvas.DrawImageScaled(picture, {0.0, 0.0, 48.0, 30.0}, keSamplerBilinear, 0, nullptr) == 0 && done;
    canvas.SetMatrix(nullptr);
    return done;
}

bool DrawMasks(ICanvas& canvas, const CSceneAssets&)
{
    CRasterImage picture;
    if (!MakePicture(&picture))
        return false;
    CMatrix3x3 enlarge;
    MatrixSetIdentity(&enlarge);
    MatrixScale(&enlarge, 2.0, 2.0);
    const CImageReaderSettings settings = QuadrantSettings(keSamplerBilinear, 0);
    CPainterPtr pattern(CreateImagePainter(picture, false, &enlarge, &settings));
    CPainterPtr tint(CreateSolidPainter(Rgba(200, 40, 120, 150)));
    CPainterPtr ink(CreateSolidPainter(Rgba(30, 30, 40)));
    CPathPtr star = Star({36.0, 36.0}, 32.0, 5, 2);
    CPathPtr circle = Circle({62.0, 62.0}, 26.0);
    CPathPtr zigzag = Polyline({{6, 88}, {30, 70}, {54, 88}, {78, 70}, {92, 84}}, false);
    if (pattern == nullptr || tint == nullptr || ink == nullptr || star == nullptr || circle == nullptr ||
        zigzag == nullptr)
        return false;
    // A star mask painted with the picture (coverage form), a circle mask in
    // run form with a translucent tint, and a stroke mask.
    CPathIterator* starPath = CreatePathIterator(star.get());
    CPathIterator* circlePath = CreatePathIterator(circle.get());
    CPathIterator* zigzagPath = CreatePathIterator(zigzag.get());
    canvas.SetFillRule(keFillEvenOdd);
    CMask* starMask = starPath != nullptr ? canvas.FillPathToMask(starPath, false, nullptr, true) : nullptr;
    canvas.SetFillRule(keFillNonZero);
    CMask* circleMask = circlePath != nullptr ? canvas.FillPathToMask(circlePath, true, nullptr, true) : nullptr;
    canvas.SetPenWidth(5.0, 0);
    canvas.SetPenStyle(keJoinRound);
    CMask* strokeMask = zigzagPath != nullptr ? canvas.StrokePathToMask(zigzagPath, false, nullptr, true) : nullptr;
    bool done = starMask != nullptr && circleMask != nullptr && strokeMask != nullptr;
    if (done)
    {
        canvas.SetFillPaint(pattern.get());
        done = canvas.FillMask(starMask);
        canvas.SetFillPaint(tint.get());
        done = canvas.FillMask(circleMask) && done;
        canvas.SetStrokePaint(ink.get());
        done = canvas.StrokeMask(strokeMask) && done;
    }
    for (CMask* mask : {starMask, circleMask, strokeMask})
        if (mask != nullptr)
            mask->Release();
    for (CPathIterator* it : {starPath, circlePath, zigzagPath})
        ReleaseIterator(it);
    return done;
}

}  // namespace vecdraw
