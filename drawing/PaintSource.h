// Paint sources: what a painter (drawing/Painter.h) paints with. A source
// renders the colours of a row of target pixels, either as BGRA (straight
// alpha) for the painter to weight and composite, or straight in the target
// format when the painter writes opaque spans directly.
//
// Protocol: Begin(target) once per painting operation, RenderRow /
// RenderRect any number of times with target coordinates, End.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/ImageReaderSettings.h"
#include "core/RasterImage.h"
#include "core/RowBlendSolid.h"
#include "core/RowFill.h"
#include "core/RowOpExecutor.h"
#include "core/RowPipe.h"

// What a canvas hands to CPainter::Begin. Rectangles are in target pixels.
struct CPaintTarget
{
    CMatrix3x3 paintMatrix;  // user to target pixels
    CIntRect deviceBounds;
    CIntRect deviceClip;
    CIntRect userBounds;   // the phase of patterns such as the checkerboard
    CDoubleRect maskArea;  // where the mask image lies, in user units
    CImageReaderSettings maskSettings;
    CRasterImage* image;            // the target
    const CRasterImage* maskImage;  // or null
    CRowOp* compositeOp;            // or null: Over
};

class CPaintSource
{
public:
    CPaintSource() = default;
    virtual ~CPaintSource();

    CPaintSource(const CPaintSource&) = delete;
    CPaintSource& operator=(const CPaintSource&) = delete;

    // Allocates a BGRA row one target row wide; false when that fails.
    virtual bool Begin(const CPaintTarget& target);
    // Frees the row. True.
    virtual bool End();
    virtual bool IsOpaque() const { return false; }
    // Renders row.count pixels at target pixels (row.x .. , row.y) into
    // row.pixels in row.format (packed formats from bit position row.x).
    // Without pixels the source's own BGRA row receives them and row.pixels
    // and row.format are set to it.
    virtual void RenderRow(CRowSpan& row) = 0;
    // RenderRow straight into every row of the rectangle of the image (the
    // whole image when null) in the image's format, the row number counting
    // up from y and the columns from x.
    virtual void RenderRect(CRasterImage& image, const CIntRect* rect, int x, int y);

protected:
    // The source's own BGRA row when row.pixels is null; false when the
    // request is longer than that row.
    bool UseOwnRow(CRowSpan& row);

    CByteBuffer m_row;
    int m_rowWidth = 0;
};

// One colour (0xAABBGGRR). Rows in the target format are filled by keRoRowFill
// (palette and 8-bit grey targets, and opaque colours) or blended by
// keRoRowBlendSolid (colours with alpha below 255).
class CSolidSource : public CPaintSource
{
public:
    explicit CSolidSource(uint32_t color);

    bool Begin(const CPaintTarget& target) override;
    bool End() override;
    bool IsOpaque() const override { return (m_color >> 24) == 255; }
    void RenderRow(CRowSpan& row) override;

    uint32_t GetColor() const { return m_color; }
    // The operation bound for the target format (null outside Begin).
    const CRowOp* GetBoundOp() const { return m_executor.op; }

private:
    uint32_t m_color;
    CRowOpFill m_fill;
    CRowOpBlendSolid m_blend;
    CRowOpExecutor m_executor;
    CRowPair m_pair{};
};

// The target's row description: format, palette count (0 for Grey, 256 for
// the other 8-bit grey format, else the image's palette size) and palette.
void DescribeTargetRow(CRowSpan& span, const CRasterImage& image);
// Whether targets of the format take their colours from a palette cache
// (the 8-bit grey formats and the indexed ones).
bool IsPaletteCachedFormat(int format);
