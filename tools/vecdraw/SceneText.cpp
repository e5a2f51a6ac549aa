// Text scenes with DejaVu Sans over FreeType: straight (upright and under a
// turned matrix), from glyph bitmaps, along an arc glyph by glyph, and bent
// along the arc.
#include "tools/vecdraw/SceneHelpers.h"
#include "tools/vecdraw/VecdrawScenes.h"

#include "drawing/CharIterator.h"
#include "tools/fonts/FreeTypeFont.h"

#include <cmath>

namespace vecdraw
{

namespace
{

constexpr const char* kSceneFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kSceneFontSize = 18.0;
constexpr uint32_t kInk = Rgba(20, 20, 30);
constexpr uint32_t kBlue = Rgba(30, 70, 180);

// The upper part of a circle, walked left to right; the normal points to
// the centre (down the page at the top), as text along a line expects.
class CArcTextPath : public ITextPath
{
public:
    CArcTextPath(CDoublePoint centre, double radius, double startAngle)
        : m_centre(centre), m_radius(radius), m_start(startAngle)
    {
    }
    int AddRef() override { return ++m_refs; }
    int Release() override { return --m_refs; }  // lives on the scene's stack
    void SetPosition(double distance) override { m_angle = m_start + distance / m_radius; }
    CDoublePoint Point() override
    {
        return {m_centre.x + m_radius * std::cos(m_angle), m_centre.y + m_radius * std::sin(m_angle)};
    }
    CDoublePoint Normal() override { return {-std::cos(m_angle), -std::sin(m_angle)}; }

private:
    CDoublePoint m_centre;
    double m_radius;
    double m_start;
    double m_angle = 0.0;
    int m_refs = 1;
};

// Solid fill, no stroke: glyph outlines are filled only.
bool DrawString(ICanvas& canvas, IFont* font, const char* text, CDoublePoint origin, uint32_t colour)
{
    if (font == nullptr)
        return false;
    CPainterPtr painter(CreateSolidPainter(colour));
    if (painter == nullptr)
        return false;
    canvas.SetFont(font);
    canvas.SetFillPaint(painter.get());
    canvas.SetStrokePaint(nullptr);
    canvas.SetTextOrigin(origin);
    CCharIterator chars(text);
    return canvas.DrawText(nullptr, &chars);
}

bool DrawOnArc(ICanvas& canvas, const CSceneAssets& assets, uint8_t mode)
{
    const double kPi = 3.14159265358979323846;
    CArcTextPath arc({64.0, 100.0}, 70.0, -kPi / 2.0 - 0.8);
    canvas.SetPenWidth(1.0, 0);
    CPathPtr guide = Circle({64.0, 100.0}, 70.0);
    if (!StrokePathIn(canvas, guide.get(), Rgba(180, 180, 200)))
        return false;
    canvas.SetTextPath(&arc, mode, nullptr);
    const bool done = DrawString(canvas, assets.font, "Along a path", {0.0, 0.0}, kInk);
    canvas.SetTextPath(nullptr, 0, nullptr);
    return done;
}

}  // namespace

bool DrawTextStraight(ICanvas& canvas, const CSceneAssets& assets)
{
    bool done = DrawString(canvas, assets.font, "Vector gW%", {4.0, 24.0}, kInk);
    // The origin moved past the first string: the second continues it.
    done = done && DrawString(canvas, assets.font, "!", canvas.GetTextOrigin(), kBlue);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixRotate(&m, -0.25);
    MatrixTranslate(&m, 10.0, 60.0);
    canvas.SetMatrix(&m);
    done = done && DrawString(canvas, assets.font, "Turned", {0.0, 0.0}, kBlue);
    canvas.SetMatrix(nullptr);
    return done;
}

bool DrawTextBitmaps(ICanvas& canvas, const CSceneAssets& assets)
{
    // Without antialiasing the canvas takes the font's one-bit glyph
    // bitmaps, turned ones too (rendered under the matrix).
    canvas.SetAntialias(1);
    bool done = DrawString(canvas, assets.font, "Bitmap gW%", {4.0, 24.0}, kInk);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixRotate(&m, -0.25);
    MatrixTranslate(&m, 10.0, 60.0);
    canvas.SetMatrix(&m);
    done = done && DrawString(canvas, assets.font, "Turned", {0.0, 0.0}, kBlue);
    canvas.SetMatrix(nullptr);
    canvas.SetAntialias(8);
    return done;
}

// clang-format off
bool DrawTextAlongPath(ICanvas& canvas, const CSceneAssets& assets) { return DrawOnArc(canvas, assets, 0); }
bool DrawTextBent(ICanvas& canvas, const CSceneAssets& assets) { return DrawOnArc(canvas, assets, 1); }
// clang-format on

}  // namespace vecdraw

IFont* OpenSceneFont()
{
    return CFreeTypeFont::Open(vecdraw::kSceneFontPath, vecdraw::kSceneFontSize);
}
