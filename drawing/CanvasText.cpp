// Text on the canvas: the font's preparation and a renderer into the canvas
// as glyph sink; the renderer's final pen becomes the text origin.
#include "drawing/Canvas.h"

#include "drawing/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

bool CCanvas::DrawText(const void* argument, CCharIterator* text)
{
    IFont* font = m_fontHolder.font;
    if (font == nullptr || (m_fillPainter == nullptr && m_strokePainter == nullptr))
        return true;
    const CMatrix3x3& d = m_deviceMatrix;
    const double scale = std::max(std::max(std::fabs(d.m[0][0]), std::fabs(d.m[0][1])),
                                  std::max(std::fabs(d.m[1][0]), std::fabs(d.m[1][1])));
    font->Prepare(argument, scale);
    std::unique_ptr<CTextRenderer> renderer(CreateTextRenderer(&m_quality, &m_fontHolder, &m_deviceMatrix));
    if (renderer == nullptr)
        return false;
    renderer->SetSink(this);
    const bool done = renderer->DrawString(text);
    m_fontHolder.origin = renderer->GetPen();
    return done;
}
