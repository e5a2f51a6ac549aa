// The scene tool's fixed scenes: each a name, a size and a function that
// draws onto a canvas. RenderScene runs one on a new image canvas over an
// opaque white ground; every scene draws the same bytes on every build that
// has the same font.
#pragma once

#include "core/RasterImage.h"
#include "drawing/Canvas.h"

#include <cstddef>

// What scenes draw with besides the canvas.
struct CSceneAssets
{
    IFont* font = nullptr;  // text scenes fail without one
};

struct CVecdrawScene
{
    const char* name;
    int width;
    int height;
    // False when a canvas call fails.
    bool (*draw)(ICanvas& canvas, const CSceneAssets& assets);
};

extern const CVecdrawScene kVecdrawScenes[];
extern const size_t kVecdrawSceneCount;

// The scene drawn into out (BGRA, the scene's size); false when the canvas
// cannot be made or a drawing call fails.
bool RenderScene(const CVecdrawScene& scene, const CSceneAssets& assets, CRasterImage* out);

// DejaVu Sans at the scenes' text size, or null when the font cannot be opened.
IFont* OpenSceneFont();

// Scene functions, by group.
namespace vecdraw
{
bool DrawFillRules(ICanvas& canvas, const CSceneAssets& assets);
bool DrawJoins(ICanvas& canvas, const CSceneAssets& assets);
bool DrawCaps(ICanvas& canvas, const CSceneAssets& assets);
bool DrawDashes(ICanvas& canvas, const CSceneAssets& assets);
bool DrawThinLines(ICanvas& canvas, const CSceneAssets& assets);
bool DrawClipRects(ICanvas& canvas, const CSceneAssets& assets);
bool DrawPatternNearest(ICanvas& canvas, const CSceneAssets& assets);
bool DrawPatternBilinear(ICanvas& canvas, const CSceneAssets& assets);
bool DrawPatternBicubic(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTransformedNearest(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTransformedBilinear(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTransformedBicubic(ICanvas& canvas, const CSceneAssets& assets);
bool DrawScaled(ICanvas& canvas, const CSceneAssets& assets);
bool DrawMasks(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTextStraight(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTextBitmaps(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTextAlongPath(ICanvas& canvas, const CSceneAssets& assets);
bool DrawTextBent(ICanvas& canvas, const CSceneAssets& assets);
}  // namespace vecdraw
