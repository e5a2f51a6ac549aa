/*
 * Computes control and panel rectangles as plain arithmetic on its arguments, without touching a
 * window.
 */
#include "ui/DialogLayout.h"

#include <algorithm>

const CIntRect* CControlRectMap::Find(int id) const
{
    const auto found = m_rects.find(id);
    return found == m_rects.end() ? nullptr : &found->second;
}

CIntRect MovedRect(const CIntRect& base, int dx, int dy, int dWidth, int dHeight)
{
    return CIntRect{base.left + dx, base.top + dy, base.right + dx + dWidth, base.bottom + dy + dHeight};
}

CPanelLayout ComputePanelLayout(const CPanelLayoutInput& in)
{
    CIntRect place = in.placeholder;
    // Hidden presets give their room to the panel: with a placeholder from 100 to 200 and the
    // label at 60, the height is at least 140.
    if (!in.presetsShown)
        place.top = in.labelTop;
    const int bottomMargin = in.client.bottom - in.placeholder.bottom;
    const int width = std::max(in.panelWidth, place.Width());
    const int height = std::max(in.panelHeight, place.Height());
    CPanelLayout out{};
    out.panel = CIntRect{place.left, place.top, place.left + width, place.top + height};
    // Widens the client by the panel's overhang: client 400, placeholder right 390 and panel right
    // 450 give 460, keeping the margin of 10.
    out.baseWidth = in.client.Width() + (out.panel.right - in.placeholder.right);
    out.baseHeight = in.client.Height();
    // The content sizes are client sizes; the window adds its frame.
    out.minWidth = std::max(in.requestedWidth, out.baseWidth + in.frameWidth);
    out.minHeight = std::max(in.requestedHeight, out.panel.bottom + bottomMargin - in.client.top + in.frameHeight);
    return out;
}
