// Image scenes: a small picture painted through a turning, enlarging matrix
// with each sampler, one quadrant per wrap mode.
#include "tools/vecdraw/SceneHelpers.h"
#include "tools/vecdraw/VecdrawScenes.h"

#include "core/ImageReaderSettings.h"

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

bool DrawPattern(ICanvas& canvas, int samplerKind)
{
    CRasterImage picture;
    if (!MakePicture(&picture))
        return false;
    bool done = true;
    for (int q = 0; q < 4; ++q)
    {
        CImageReaderSettings settings;
        settings.samplerKind = samplerKind;
        settings.wrapMode = kWrapModes[q];
        settings.background = Rgba(250, 220, 120, 160);
        const CMatrix3x3 m = QuadrantMatrix(q);
        CPainterPtr painter(CreateImagePainter(picture, false, &m, &settings));
        if (painter == nullptr)
            return false;
        canvas.SetFillPaint(painter.get());
        const CIntRect quadrant = {64 * (q % 2), 64 * (q / 2), 64 * (q % 2) + 64, 64 * (q / 2) + 64};
        done = canvas.FillRect(&quadrant) && done;
    }
    return done;
}

}  // namespace

bool DrawPatternNearest(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerNearest); }
bool DrawPatternBilinear(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerBilinear); }
bool DrawPatternBicubic(ICanvas& canvas, const CSceneAssets&) { return DrawPattern(canvas, keSamplerBicubic); }

}  // namespace vecdraw
