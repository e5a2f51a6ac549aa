/*
 * Holds the table of scenes and renders one entry at a time. The table ties each name and canvas
 * size to a drawing function, and RenderScene gives that function a new canvas, so no canvas state
 * passes from one scene to the next.
 */
#include "tools/vecdraw/VecdrawScenes.h"

#include "drawing/ImageCanvas.h"

#include <memory>

const CVecdrawScene kVecdrawScenes[] = {
    {"fill-rules", 128, 64, vecdraw::DrawFillRules},
    {"joins", 128, 128, vecdraw::DrawJoins},
    {"caps", 128, 128, vecdraw::DrawCaps},
    {"dashes", 128, 96, vecdraw::DrawDashes},
    {"thin-lines", 96, 96, vecdraw::DrawThinLines},
    {"clip-rects", 96, 96, vecdraw::DrawClipRects},
    {"pattern-nearest", 128, 128, vecdraw::DrawPatternNearest},
    {"pattern-bilinear", 128, 128, vecdraw::DrawPatternBilinear},
    {"pattern-bicubic", 128, 128, vecdraw::DrawPatternBicubic},
    {"transform-nearest", 128, 128, vecdraw::DrawTransformedNearest},
    {"transform-bilinear", 128, 128, vecdraw::DrawTransformedBilinear},
    {"transform-bicubic", 128, 128, vecdraw::DrawTransformedBicubic},
    {"scaled", 128, 96, vecdraw::DrawScaled},
    {"masks", 96, 96, vecdraw::DrawMasks},
    {"text-straight", 128, 72, vecdraw::DrawTextStraight},
    {"text-bitmaps", 128, 72, vecdraw::DrawTextBitmaps},
    {"text-path", 128, 80, vecdraw::DrawTextAlongPath},
    {"text-bent", 128, 80, vecdraw::DrawTextBent},
};
const size_t kVecdrawSceneCount = sizeof(kVecdrawScenes) / sizeof(kVecdrawScenes[0]);

bool RenderScene(const CVecdrawScene& scene, const CSceneAssets& assets, CRasterImage* out)
{
    std::unique_ptr<ICanvas> canvas(CreateImageCanvas(keFormatBGRA));
    // SetBounds reports success as 0, unlike the drawing calls below, which return true.
    if (canvas == nullptr || canvas->SetBounds(0, 0, scene.width, scene.height, 1.0) != 0)
        return false;
    // The ground: the canvas's own fill paint is opaque white.
    if (!canvas->FillRect(nullptr) || !scene.draw(*canvas, assets))
        return false;
    // The image is reached through the canvas, which is destroyed on return, so it has to be
    // copied into out before that.
    const CRasterImage* image = canvas->GetImage();
    return image != nullptr && out->CopyFrom(*image).GetCode() == 0;
}
