/*
 * Turns coverage into pixels in one of two ways. Opaque runs go straight from the paint source
 * into the target row. Other runs are rendered to a BGRA row buffer, have their alpha scaled there
 * and are then composited through the bound row operation. Begin sets up the state that both ways
 * share (clip, buffers, row descriptions, mask), so the drawing methods do nothing until it has
 * succeeded. A non-null m_target.image is what marks the painter as begun, and End clears it.
 */
#include "drawing/Painter.h"

#include <algorithm>
#include <new>

#include "core/PaletteSearch.h"
#include "core/PixelMath.h"
#include "core/RowAccess.h"
#include "drawing/CheckerSource.h"
#include "drawing/ImagePatternSource.h"

// clang-format off
CPainter::CPainter(int kind, CPaintSource* source) : m_kind(kind), m_source(source) {}
// clang-format on

CPainter::~CPainter()
{
    // A virtual call in a destructor does not reach overrides of derived classes, so this is
    // CPainter::End. It gives back the palette registration if the owner forgot to call End.
    if (IsBegun())
        End();
}

int CPainter::Release()
{
    // The count is kept in a local because m_refCount is gone once the object has deleted itself.
    const int left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

bool CPainter::IsPaletteTarget() const
{
    return m_pair.dst.paletteCount != 0 && CPixelFormat(m_pair.dst.format).IsIndexed();
}

bool CPainter::Fail()
{
    // End also serves as the clean-up for a half-finished Begin, so the sources' End can be called
    // before their Begin has run or after it has failed.
    End();
    return false;
}

bool CPainter::Begin(const CPaintTarget& target)
{
    // A second Begin closes the first operation, so its palette registration and mask are not left
    // behind.
    if (IsBegun())
        End();
    CRasterImage* image = target.image;
    if (image == nullptr || !image->HasPixels() || m_source == nullptr)
        return false;
    // From here on IsBegun() is true, so later failures must leave through Fail(). The plain
    // returns above are right only because nothing has been set up yet.
    m_target = target;
    const CIntRect whole = {0, 0, image->GetWidth(), image->GetHeight()};
    // An empty intersection is not a failure: the painter begins with an empty clip and the
    // drawing calls paint nothing.
    if (!IntersectRects(&m_clip, &target.deviceClip, &whole))
        m_clip = {0, 0, 0, 0};
    const int format = image->GetViewFormat();
    if (IsPaletteCachedFormat(format))
    {
        RegisterPaletteCache(image->GetEffectivePalette(), image->GetEffectivePaletteSize());
        // The pointer is remembered because End must unregister the same palette that was
        // registered here.
        m_registeredPalette = image->GetEffectivePalette();
    }
    m_op = target.compositeOp != nullptr ? target.compositeOp : &GetGlobalBlendOp();
    // Rendering straight into the target replaces its pixels, which would bypass a compositing
    // operation named by the caller.
    m_direct = target.compositeOp == nullptr;
    const int width = image->GetWidth();
    // The first test keeps width * 4 from overflowing: the widest row let through is 536870911
    // pixels. Both buffers hold a full target row, so a run clipped to the image fits.
    if (width > INT32_MAX / 4 || m_bgra.Reserve(width * 4) != 0 || m_grey.Reserve(width) != 0)
        return Fail();
    // Drawing uses this copy, so SetOpacity in the middle of an operation cannot change its
    // weighting.
    m_opacityInForce = m_opacity;
    m_scaleAlpha = GetOpacityScaleRowFn(keFormatBGRA);
    m_pair.dst = CRowSpan{};
    DescribeTargetRow(m_pair.dst, *image);
    m_pair.src = {keFormatBGRA, 0, nullptr, 0, nullptr, 0, 0, width, image->GetHeight()};
    if (!m_executor.Bind(m_op, &m_pair, keRowFnAuto))
        return Fail();
    if (m_pattern != nullptr && !m_pattern->Begin(target))
        return Fail();
    if (!m_source->Begin(target))
        return Fail();
    // A source with translucent pixels needs compositing, even for spans of full coverage.
    if (!m_source->IsOpaque())
        m_direct = false;
    const CRasterImage* mask = target.maskImage;
    if (mask != nullptr && mask->HasPixels())
    {
        const CDoubleRect& area = target.maskArea;
        CMatrix3x3 placement;
        MatrixSetIdentity(&placement);
        // Maps mask pixels onto maskArea. A mask 200 pixels wide over x0 = 50 to x1 = 150 gets
        // scale 0.5 and then offset 50, so its right edge lands at 200 * 0.5 + 50 = 150.
        MatrixScale(&placement, (area.x1 - area.x0) / mask->GetWidth(), (area.y1 - area.y0) / mask->GetHeight());
        MatrixTranslate(&placement, area.x0, area.y0);
        m_mask.reset(new (std::nothrow) CImagePatternSource);
        if (m_mask == nullptr || !m_mask->Setup(*mask, false, &placement, &target.maskSettings) ||
            !m_mask->Begin(target))
            return Fail();
    }
    return true;
}

bool CPainter::End()
{
    // The pattern is only ended and stays for the next Begin, while the mask belongs to one target
    // and is destroyed.
    if (m_pattern != nullptr)
        m_pattern->End();
    if (m_mask != nullptr)
    {
        m_mask->End();
        m_mask.reset();
    }
    const bool ended = m_source != nullptr ? m_source->End() : true;
    if (m_registeredPalette != nullptr)
    {
        UnregisterPaletteCache(m_registeredPalette);
        m_registeredPalette = nullptr;
    }
    // Makes IsBegun() false, which turns later drawing calls into no-ops.
    m_target = CPaintTarget{};
    m_clip = {0, 0, 0, 0};
    m_executor.Reset();
    m_op = nullptr;
    m_bgra.Free();
    m_grey.Free();
    m_direct = true;
    return ended;
}

bool CPainter::IsOpaque() const
{
    // A mask image named by the target counts here even if it has no pixels and m_mask was
    // therefore not made.
    return m_direct && m_opacityInForce == 255 && m_target.maskImage == nullptr && m_pattern == nullptr &&
           m_source != nullptr && m_source->IsOpaque();
}

int CPainter::SetPatternImage(const CRasterImage* image, bool copy, const CMatrix3x3* matrix,
                              const CImageReaderSettings* settings)
{
    if (image == nullptr)
    {
        if (m_pattern != nullptr && IsBegun())
            m_pattern->End();
        m_pattern.reset();
        return keErrNone;
    }
    std::unique_ptr<CImagePatternSource> pattern(new (std::nothrow) CImagePatternSource);
    // The new pattern is set up, and begun if an operation is running, before the old one is
    // touched. On failure the old pattern stays in force.
    if (pattern == nullptr || !pattern->Setup(*image, copy, matrix, settings) ||
        (IsBegun() && !pattern->Begin(m_target)))
        return keErrOutOfMemory;
    if (m_pattern != nullptr && IsBegun())
        m_pattern->End();
    m_pattern = std::move(pattern);
    return keErrNone;
}

bool CPainter::ClipRun(int x, int y, int length, int& first, int& count) const
{
    if (!IsBegun() || y < m_clip.top || y >= m_clip.bottom || length <= 0)
        return false;
    // The sum is taken in 64 bits, as x + length may exceed an int. With x = -5, length = 20 and a
    // clip from 0 to 100, start is 0 and end is 15, giving first = 0 and count = 15.
    const int64_t start = std::max<int64_t>(x, m_clip.left);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(x) + length, m_clip.right);
    if (end <= start)
        return false;
    first = static_cast<int>(start);
    count = static_cast<int>(end - start);
    return true;
}

void CPainter::MultiplyAlphaByGrey(CPaintSource& source, int x, int y, int n)
{
    // Pattern and mask share m_grey, so each must be multiplied in before the next is rendered.
    CRowSpan span = {keFormatGrey, n, m_grey.data, 0, nullptr, x, y, m_pair.dst.imageWidth, m_pair.dst.imageHeight};
    source.RenderRow(span);
    // Alpha is the fourth byte of a BGRA pixel, hence the offset of 3 and the step of 4.
    uint8_t* alpha = m_bgra.data + 3;
    for (int i = 0; i < n; ++i, alpha += 4)
        *alpha = static_cast<uint8_t>(RoundedByteProduct(*alpha, m_grey.data[i]));
}

void CPainter::RenderWeighted(int x, int y, int n, uint8_t coverage)
{
    CRowSpan span = {keFormatBGRA, n, m_bgra.data, 0, nullptr, x, y, m_pair.dst.imageWidth, m_pair.dst.imageHeight};
    m_source->RenderRow(span);
    if (coverage < 255)
        m_scaleAlpha(m_bgra.data, n, coverage);
    if (m_pattern != nullptr)
        MultiplyAlphaByGrey(*m_pattern, x, y, n);
    if (m_mask != nullptr)
        MultiplyAlphaByGrey(*m_mask, x, y, n);
}

void CPainter::Composite(int x, int y, int n)
{
    CRasterImage& image = *m_target.image;
    uint8_t* row = image.GetRowPtr(y);
    m_pair.dst.count = n;
    // Rounds down to the byte holding pixel x. For x = 5 at 4 bits per pixel that is 20 / 8 = byte
    // 2, and dst.x tells the row operation where in the byte to start.
    m_pair.dst.pixels =
        row + static_cast<ptrdiff_t>(static_cast<int64_t>(x) * CPixelFormat(m_pair.dst.format).BitsPerPixel() / 8);
    m_pair.dst.x = x;
    m_pair.dst.y = y;
    // src.x keeps the 0 set in Begin, because the buffer starts with the run's first pixel
    // whatever x is.
    m_pair.src.count = n;
    m_pair.src.pixels = m_bgra.data;
    m_pair.src.y = y;
    m_executor.RunRow(&m_pair);
    image.UnlockRow(y);
}

void CPainter::AddSpan(int x, int y, uint8_t coverage, int length)
{
    int first = 0;
    int n = 0;
    if (!ClipRun(x, y, length, first, n))
        return;
    uint32_t c = coverage;
    if (m_opacityInForce != 255)
        c = RoundedByteProduct(c, m_opacityInForce);
    if (IsPaletteTarget())
    {
        // Palette targets take whole pixels: covered ones fully, others not at all.
        if (c == 0)
            return;
        // Coverage 1 at full opacity therefore paints just as strongly as coverage 255.
        c = 255;
    }
    if (m_direct && c == 255 && m_mask == nullptr && m_pattern == nullptr)
    {
        CRasterImage& image = *m_target.image;
        uint8_t* row = image.GetRowPtr(y);
        // Works on a copy, so the pair bound to the executor keeps its own fields.
        CRowSpan span = m_pair.dst;
        span.count = n;
        span.pixels =
            row + static_cast<ptrdiff_t>(static_cast<int64_t>(first) * CPixelFormat(span.format).BitsPerPixel() / 8);
        span.x = first;
        span.y = y;
        m_source->RenderRow(span);
        image.UnlockRow(y);
        return;
    }
    RenderWeighted(first, y, n, static_cast<uint8_t>(c));
    Composite(first, y, n);
}

void CPainter::AddCoverageSpan(int x, int y, const uint8_t* coverage, int length)
{
    int first = 0;
    int n = 0;
    if (coverage == nullptr || !ClipRun(x, y, length, first, n))
        return;
    // Skips the values of pixels clipped off at the left: a run at x = -5 clipped to 0 starts with
    // coverage[5].
    coverage += first - x;
    // 255 leaves the coverage step out, since coverage differs per pixel here and is multiplied in
    // below.
    RenderWeighted(first, y, n, 255);
    uint8_t* alpha = m_bgra.data + 3;
    for (int i = 0; i < n; ++i, alpha += 4)
    {
        uint32_t c = coverage[i];
        if (m_opacityInForce != 255)
            c = RoundedByteProduct(c, m_opacityInForce);
        *alpha = static_cast<uint8_t>(RoundedByteProduct(*alpha, c));
    }
    Composite(first, y, n);
}

void CPainter::FillRect(int x, int y, int width, int height, uint8_t coverage)
{
    if (!IsBegun() || width <= 0 || height <= 0)
        return;
    // The far edges are summed in 64 bits and capped at INT32_MAX, so a huge width or height
    // cannot wrap to a negative edge.
    const CIntRect asked = {x, y, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, INT32_MAX))};
    CIntRect r;
    if (!IntersectRects(&r, &asked, &m_clip))
        return;
    uint32_t c = coverage;
    if (m_opacityInForce != 255)
        c = RoundedByteProduct(c, m_opacityInForce);
    if (IsPaletteTarget() && c != 0)
        c = 255;
    if (m_direct && c == 255 && m_mask == nullptr && m_pattern == nullptr)
    {
        // Passing the rectangle's own corner as the start makes source coordinates equal target
        // coordinates, so patterns keep the phase they have in AddSpan.
        m_source->RenderRect(*m_target.image, &r, r.left, r.top);
        return;
    }
    // AddSpan weights the coverage by the opacity itself.
    for (int row = r.top; row < r.bottom; ++row)
        AddSpan(r.left, row, coverage, r.Width());
}

// ---- Factories -----------------------------------------------------------------

namespace
{

// Takes ownership of the source on every path and deletes it if the painter cannot be allocated.
// Accepting null lets callers pass the result of a nothrow new directly.
CPainter* MakePainter(int kind, CPaintSource* source)
{
    if (source == nullptr)
        return nullptr;
    CPainter* painter = new (std::nothrow) CPainter(kind, source);
    if (painter == nullptr)
        delete source;
    return painter;
}

}  // namespace

CPainter* CreateSolidPainter(uint32_t color)
{
    return MakePainter(kePainterSolid, new (std::nothrow) CSolidSource(color));
}

CPainter* CreateImagePainter(const CRasterImage& image, bool copy, const CMatrix3x3* matrix,
                             const CImageReaderSettings* settings)
{
    CImagePatternSource* source = new (std::nothrow) CImagePatternSource;
    if (source == nullptr)
        return nullptr;
    if (!source->Setup(image, copy, matrix, settings))
    {
        // No painter owns the source yet, so it has to be deleted here.
        delete source;
        return nullptr;
    }
    return MakePainter(kePainterImage, source);
}

CPainter* CreateCheckerPainter(int cell, uint32_t color1, uint32_t color2)
{
    if (cell < 1)
        return nullptr;
    return MakePainter(kePainterChecker, new (std::nothrow) CCheckerSource(cell, color1, color2));
}
