// The preview dialog's layout arithmetic: the remembered control
// rectangles that every resize works from, how each control follows the
// size change, and the panel placement with the dialog's minimum size.
// Rectangles are client coordinates in pixels.
#pragma once

#include "core/Geometry.h"

#include <map>

class CControlRectMap
{
public:
    void Remember(int id, const CIntRect& rect) { m_rects[id] = rect; }
    // Null when the id was never remembered.
    const CIntRect* Find(int id) const;
    void Clear() { m_rects.clear(); }
    bool IsEmpty() const { return m_rects.empty(); }

private:
    std::map<int, CIntRect> m_rects;
};

// base offset by (dx, dy), its right edge further by dWidth, its bottom by dHeight.
CIntRect MovedRect(const CIntRect& base, int dx, int dy, int dWidth, int dHeight);

// How one control follows a size change (width dx, height dy): each factor
// is 0 or 1 of the change.
struct CLayoutMove
{
    int id;
    signed char x;
    signed char y;
    signed char width;
    signed char height;
};

// The view grows; the status texts and the progress bar go down (the wide
// status text widens); the buttons, presets and panel go right.
constexpr CLayoutMove kPreviewLayout[] = {
    {3002, 0, 0, 1, 1},
    {1001, 0, 1, 0, 0},
    {3013, 0, 1, 0, 0},
    {1002, 0, 1, 1, 0},
    // clang-format off
    {1, 1, 0, 0, 0},    {2, 1, 0, 0, 0},    {32651, 1, 0, 0, 0}, {1009, 1, 0, 0, 0},
    // clang-format on
    {1006, 1, 0, 0, 0},
    {1007, 1, 0, 0, 0},
    {1008, 1, 0, 0, 0},
    {1005, 1, 0, 0, 0},
};

struct CPanelLayoutInput
{
    CIntRect client;       // the dialog's client area
    CIntRect placeholder;  // the panel's placeholder
    bool presetsShown;
    int labelTop;    // top of the presets label, used when they are hidden
    int panelWidth;  // the panel's own client size
    int panelHeight;
    int frameWidth;  // window size minus client size
    int frameHeight;
    int requestedWidth;  // window size asked for by the creator; 0 = none
    int requestedHeight;
};

struct CPanelLayout
{
    CIntRect panel;
    // The client size the remembered rectangles belong to.
    int baseWidth;
    int baseHeight;
    // The smallest window size: the request, and never less than the window
    // that holds the base layout and the panel with its bottom margin.
    int minWidth;
    int minHeight;
};

CPanelLayout ComputePanelLayout(const CPanelLayoutInput& in);
