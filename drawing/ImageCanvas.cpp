// The image canvas's image, its painting through masks and the glyph sink.
#include "drawing/ImageCanvas.h"

#include "core/ImagingLibrary.h"
#include "core/RowAccess.h"
#include "core/RowPipe.h"
#include "drawing/Mask.h"
#include "drawing/ScrollOp.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{

// A pen thinner than this does not count as a stroke when glyph bitmaps are weighed against
// outlines.
constexpr double kMinPenWidth = 1e-8;

// clang-format off
int RoundToInt(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// clang-format on

// Ends a begun painter when painting throws (a row lock that fails).
bool EndAfterFailure(CPainter* painter)
{
    // End runs only on a painter that is still begun. Its result is ignored, so a catch block can
    // return this call directly as its failure.
    if (painter->IsBegun())
        painter->End();
    return false;
}

}  // namespace

CImageCanvas* CreateImageCanvas(int format)
{
    CImageCanvas* canvas = new (std::nothrow) CImageCanvas();
    if (canvas != nullptr)
        canvas->SetFormat(format);
    return canvas;
}

bool CImageCanvas::GetPalette(int* count, const uint32_t** palette)
{
    // Without pixels the outputs are set to 0 and null, not left as they were. Either output
    // pointer may be null.
    const bool has = m_image.HasPixels();
    if (count != nullptr)
        *count = has ? m_image.GetEffectivePaletteSize() : 0;
    if (palette != nullptr)
        *palette = has ? m_image.GetEffectivePalette() : nullptr;
    return has;
}

int CImageCanvas::SetBounds(int x0, int y0, int x1, int y1, double zoom)
{
    const int code = CCanvas::SetBounds(x0, y0, x1, y1, zoom);
    if (code != keErrNone)
        return code;
    // Reset before the size test, so the user matrix is the identity also when the image is kept.
    SetMatrix(nullptr);
    const int width = m_deviceBounds.Width();
    const int height = m_deviceBounds.Height();
    // Only the size is compared, so a call with an unchanged size keeps the pixels already drawn.
    if (m_image.GetWidth() == width && m_image.GetHeight() == height)
        return keErrNone;
    m_image.Free();
    try
    {
        return m_image.Create(width, height, m_format).GetCode();
    }
    catch (const CJException& error)
    {
        m_image.Free();
        return error.GetCode();
    }
}

int CImageCanvas::SetImage(const CRasterImage& image)
{
    // Shared first: the image may be the canvas's own.
    CRasterImage shared;
    const bool ok = image.HasPixels() && shared.ShareFrom(image).GetCode() == keErrNone;
    // Freed even when sharing failed, so a rejected image leaves the canvas with no image at all.
    m_image.Free();
    if (!ok)
        return keErrInvalidArgument;
    m_image.MoveFrom(shared);
    // The canvas takes on the image's format, so a later SetBounds with another size makes its new
    // image in that format too.
    m_format = m_image.GetViewFormat();
    // The base version sets the bounds without touching the image. Zoom 1 from the origin makes
    // one user unit one image pixel.
    CCanvas::SetBounds(0, 0, m_image.GetWidth(), m_image.GetHeight(), 1.0);
    SetMatrix(nullptr);
    return keErrNone;
}

int CImageCanvas::ReleaseImage()
{
    if (!m_image.HasPixels())
        return keErrInvalidArgument;
    m_image.Free();
    return keErrNone;
}

bool CImageCanvas::Scroll(int dx, int dy, const CIntRect* rect)
{
    if (!m_image.HasPixels())
        return false;
    CScrollOp op(dx, dy);
    CImageOpRequest request;
    request.Init();
    request.imageRect = {0, 0, m_image.GetWidth(), m_image.GetHeight()};
    // The rectangles are turned into device pixels here, while dx and dy went into the operation
    // as given; the zoom travels beside them as the request's scale.
    request.regionRect = rect != nullptr ? UserToDevice(*rect) : request.imageRect;
    request.areaRect = request.regionRect;
    request.dst = &m_image;
    request.scale = m_zoom;
    try
    {
        return op.Run(&request) == keErrNone;
    }
    catch (const CJException&)
    {
        return false;
    }
}

int CImageCanvas::CopyTo(CRasterImage* out, const CIntRect& rect)
{
    if (out == nullptr || !m_image.HasPixels())
        return keErrInvalidArgument;
    CIntRect r;
    const CIntRect device = UserToDevice(rect);
    // The output takes the size of the clipped part: for a 100 by 100 image, device rectangle (90,
    // 90, 120, 120) gives a 10 by 10 copy.
    ClipRectToImage(r, m_image, &device);
    // Nothing to copy counts as success and leaves the output image as it was.
    if (r.IsEmpty())
        return keErrNone;
    try
    {
        out->CreateCompatible(r.Width(), r.Height(), m_image, keRowCacheReadWrite);
        return CopyImageRect(*out, {0, 0, r.Width(), r.Height()}, m_image, r) ? keErrNone : keErrInvalidArgument;
    }
    catch (const CJException& error)
    {
        // The throw may come after the output was created, so it is emptied and not handed back
        // half filled.
        out->Free();
        return error.GetCode() == keErrOutOfMemory ? keErrOutOfMemory : keErrInvalidArgument;
    }
}

int CImageCanvas::CopyFrom(const CRasterImage& image, const CIntRect& rect)
{
    if (!m_image.HasPixels() || !image.HasPixels())
        return keErrInvalidArgument;
    const CIntRect device = UserToDevice(rect);
    CIntRect inSource;
    CIntRect r;
    ClipRectToImage(inSource, image, &device);
    // Clipped by the source first and the canvas second, so r is valid in both images and can
    // serve as source and destination at once.
    ClipRectToImage(r, m_image, &inSource);
    if (r.IsEmpty())
        return keErrNone;
    try
    {
        return CopyImageRect(m_image, r, image, r) ? keErrNone : keErrInvalidArgument;
    }
    catch (const CJException&)
    {
        return keErrInvalidArgument;
    }
}

bool CImageCanvas::InitCompatible(ICanvas* other, const CIntRect* rect, double zoom)
{
    if (other == nullptr)
        return false;
    // The format goes in before SetBounds, because an image canvas creates its image there. A
    // canvas without a format passes on BGRA.
    other->SetFormat(m_format != keFormatNone ? m_format : keFormatBGRA);
    const CIntRect r = rect != nullptr ? *rect : m_userBounds;
    return other->SetBounds(r.left, r.top, r.right, r.bottom, zoom) == keErrNone;
}

// ---- Painting ----------------------------------------------------------------

CPaintTarget CImageCanvas::MakePaintTarget(const CPainter* painter)
{
    CPaintTarget target;
    target.paintMatrix = m_usePaintMatrix ? m_paintMatrix : m_deviceMatrix;
    target.deviceBounds = m_deviceBounds;
    target.deviceClip = m_deviceClip;
    target.userBounds = m_userBounds;
    target.maskArea = m_maskArea;
    target.maskSettings = m_maskSettings;
    target.image = &m_image;
    // A mask image without pixels is treated as no mask.
    target.maskImage = m_maskImage != nullptr && m_maskImage->HasPixels() ? m_maskImage : nullptr;
    // If one painter serves as both fill and stroke, the fill operation wins; a painter that is
    // not the fill painter gets the stroke operation.
    target.compositeOp = painter == m_fillPainter ? m_fillOp : m_strokeOp;
    return target;
}

bool CImageCanvas::PaintThroughMask(CPainter* painter, CMask* mask, int fillRule)
{
    if (painter == nullptr || mask == nullptr)
        return true;
    if (!painter->Begin(MakePaintTarget(painter)))
        return false;
    // The default fill rule reaches beyond this call, so it is swapped in only around Render. The
    // exception is caught and kept as a flag so that the old rule is put back before the painter
    // is ended.
    const int oldRule = fillRule != -1 ? SwapDefaultFillRule(fillRule) : 0;
    bool thrown = false;
    try
    {
        mask->Render(painter, m_quality.resolveFilter);
    }
    catch (...)
    {
        thrown = true;
    }
    if (fillRule != -1)
        SwapDefaultFillRule(oldRule);
    if (thrown)
        return EndAfterFailure(painter);
    return painter->End();
}

bool CImageCanvas::PaintPath(IPathIterator* path, int maskType, CPainter* painter, int fillRule,
                             const CMatrix3x3* matrix)
{
    // A draw that CountDraw turns down is reported as done, as is one without a path or painter.
    if (!CountDraw())
        return true;
    if (painter == nullptr || path == nullptr)
        return true;
    CMatrix3x3 full = m_deviceMatrix;
    // The caller's matrix applies to the path first and the device matrix to its result.
    if (MatrixOrNull(matrix) != nullptr)
        MatrixMultiply(&full, &m_deviceMatrix, matrix);
    // The rule is needed in the quality settings only while the mask is made from the path. They
    // are restored at once, and PaintThroughMask gets the rule again for rendering.
    const int oldRule = m_quality.SetFillRule(fillRule);
    CMask* mask = CreatePathMask(path, maskType, &m_quality, &m_deviceClip, MatrixOrNull(&full), nullptr, true);
    m_quality.SetFillRule(oldRule);
    const bool done = PaintThroughMask(painter, mask, fillRule);
    if (mask != nullptr)
        mask->Release();
    return done;
}

bool CImageCanvas::FillRect(const CIntRect* rect)
{
    if (!CountDraw())
        return true;
    CPainter* painter = m_fillPainter;
    if (painter == nullptr)
        return true;
    // Without a rectangle the whole device clip is filled.
    CIntRect r = m_deviceClip;
    if (rect != nullptr)
    {
        const CIntRect device = UserToDevice(*rect);
        if (!IntersectRects(&r, &device, &m_deviceClip))
            return true;
    }
    if (r.IsEmpty())
        return true;
    if (!painter->Begin(MakePaintTarget(painter)))
        return false;
    try
    {
        // Coverage 255 is full coverage, since a rectangle of whole pixels has no partly covered
        // edges.
        painter->FillRect(r.left, r.top, r.Width(), r.Height(), 255);
    }
    catch (...)
    {
        return EndAfterFailure(painter);
    }
    return painter->End();
}

namespace
{

// Moves a user-pixel mask to device pixels for the call and back after it.
class CMaskShift
{
public:
    CMaskShift(CMask* mask, const CIntRect& userBounds) : m_mask(mask), m_dx(userBounds.left), m_dy(userBounds.top)
    {
        // With user bounds starting at (10, 20) the mask moves by (-10, -20), so user pixel (10,
        // 20) becomes device pixel (0, 0). The zoom plays no part.
        m_mask->Offset(-m_dx, -m_dy);
    }
    // Being a destructor, this also puts the caller's mask back when painting throws.
    ~CMaskShift() { m_mask->Offset(m_dx, m_dy); }
    CMaskShift(const CMaskShift&) = delete;
    CMaskShift& operator=(const CMaskShift&) = delete;

private:
    CMask* m_mask;
    int m_dx;
    int m_dy;
};

}  // namespace

bool CImageCanvas::FillMask(CMask* mask)
{
    if (!CountDraw() || mask == nullptr)
        return true;
    CMaskShift shift(mask, m_userBounds);
    PaintThroughMask(m_fillPainter, mask, -1);
    return true;
}

bool CImageCanvas::StrokeMask(CMask* mask)
{
    if (!CountDraw() || mask == nullptr)
        return true;
    CMaskShift shift(mask, m_userBounds);
    PaintThroughMask(m_strokePainter, mask, -1);
    return true;
}

bool CImageCanvas::PaintCoverageImage(CPainter* painter, const CRasterImage& image, const CIntRect* offset)
{
    // Coverage pixels go one to one onto device pixels, so a scale or rotation cannot be honoured.
    // This is tested before the painter, so such a matrix gives false even with nothing to paint.
    if (!MatrixIsTranslationOnly(&m_deviceMatrix))
        return false;
    if (painter == nullptr)
        return true;
    // Translation and offset are added before the one rounding: 10.4 and 3 give 13.4 and so 13.
    // Halves go up, so 10.5 becomes 11.
    const int x = RoundToInt(m_deviceMatrix.m[0][2] + (offset != nullptr ? offset->left : 0));
    const int y = RoundToInt(m_deviceMatrix.m[1][2] + (offset != nullptr ? offset->top : 0));
    if (!painter->Begin(MakePaintTarget(painter)))
        return false;
    try
    {
        FeedImageToSpanSink(*painter, image, x, y, &m_deviceClip).GetCode();
    }
    catch (...)
    {
        return EndAfterFailure(painter);
    }
    return painter->End();
}

bool CImageCanvas::FillCoverageImage(const CRasterImage& image, const CIntRect* offset)
{
    return PaintCoverageImage(m_fillPainter, image, offset);
}

bool CImageCanvas::StrokeCoverageImage(const CRasterImage& image, const CIntRect* offset)
{
    return PaintCoverageImage(m_strokePainter, image, offset);
}

// ---- Glyph sink -------------------------------------------------------------------

bool CImageCanvas::DrawGlyphBitmap(const CRasterImage& image, const CDoubleRect& position)
{
    // The position is already in device pixels, so unlike PaintCoverageImage this adds no matrix
    // translation and accepts any device matrix.
    CPainter* painter = m_fillPainter;
    if (painter == nullptr)
        return true;
    if (!painter->Begin(MakePaintTarget(painter)))
        return false;
    try
    {
        FeedImageToSpanSink(*painter, image, RoundToInt(position.x0), RoundToInt(position.y0), &m_deviceClip).GetCode();
    }
    catch (...)
    {
        return EndAfterFailure(painter);
    }
    return painter->End();
}

bool CImageCanvas::CanUseGlyphBitmaps()
{
    // A coverage bitmap can only be filled, so a visible stroke needs the outline whatever the
    // font prefers.
    if (m_strokePainter != nullptr && m_pen.width >= kMinPenWidth)
        return false;
    if (MatrixIsAffine(&m_deviceMatrix) && m_quality.glyphBitmaps != 0 && m_quality.antialias == 1 &&
        m_quality.option != 0)
        return true;
    // When the matrix or the quality settings speak against bitmaps, a font that prefers them
    // still gets them.
    return m_fontHolder.font != nullptr && m_fontHolder.font->PrefersGlyphBitmaps();
}
