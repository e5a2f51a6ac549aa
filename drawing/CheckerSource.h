// A two-colour checkerboard of square cells: target pixel (x, y) takes
// colour 1 when ((x + phase left) / cell + (y + phase top) / cell) is even,
// colour 2 otherwise (divisions truncate toward zero, so with a negative
// phase the cells that meet at 0 are twice as wide). The phase is the
// target's user bounds. Colours are painted opaque.
#pragma once

#include "drawing/PaintSource.h"

class CCheckerSource : public CPaintSource
{
public:
    // The cell must be at least 1 (CreateCheckerPainter refuses others).
    CCheckerSource(int cell, uint32_t color1, uint32_t color2);

    // Builds the two rows (colour 1 first, and colour 2 first) over the target
    // width, in BGRA and in the target format.
    bool Begin(const CPaintTarget& target) override;
    bool End() override;
    bool IsOpaque() const override { return true; }
    // Copies from row ((y + phase top) / cell) & 1 from column x; columns
    // outside the target are not written.
    void RenderRow(CRowSpan& row) override;

    int GetCell() const { return m_cell; }

private:
    int m_cell;
    uint32_t m_color1;
    uint32_t m_color2;
    CByteBuffer m_bgra[2];
    CByteBuffer m_target[2];
    int m_targetFormat = keFormatNone;
    int m_targetBits = 0;
    int m_width = 0;
    CIntRect m_phase = {0, 0, 0, 0};
};
