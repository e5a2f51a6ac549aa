/*
 * Runs row operations over images and over loose rows of pixels. CRowPipe clones an operation,
 * binds the clone once and then takes one pair of pixel pointers per Run. The image drivers check
 * the rectangles, bind an executor once for the whole image and go through RunImageRow, which
 * locks a row of each image, runs it and unlocks. A failed lock leaves by exception, whereas
 * mismatched sizes, a stop from the progress tracker or missing temporaries give false.
 * CByteBuffer is a separate byte array that reports failure by error code.
 */
#include "core/RowPipe.h"

#include <new>

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "core/RowCopy.h"

namespace
{
void FillHalf(CRowSpan& half, const CRasterImage& image, int x, int y)
{
    half.format = image.GetViewFormat();
    half.paletteCount = image.GetEffectivePaletteSize();
    half.palette = reinterpret_cast<const uint8_t*>(image.GetEffectivePalette());
    half.x = x;
    half.y = y;
    half.imageWidth = image.GetWidth();
    half.imageHeight = image.GetHeight();
}

// Throws the error of a failed lock (marked read first, so the result's own
// release does not throw it a second time).
[[noreturn]] void RaiseLockError(CJResult& result)
{
    const CJException* error = result.PeekError();
    const int code = result.GetCode();
    if (error)
    {
        CJException copy(*error);
        copy.Throw();
    }
    CJException(code ? code : keErrOutOfMemory).Throw();
}

// A locked span of one row. Packed rows (1 and 4 bits) are locked from the
// byte that holds their first pixel; the half's x keeps the bit position.
class CSpanLock
{
public:
    CSpanLock() = default;
    CSpanLock(const CSpanLock&) = delete;
    CSpanLock& operator=(const CSpanLock&) = delete;
    ~CSpanLock() { Release(); }

    uint8_t* Lock(const CRasterImage& image, int y, int x, int width, CJResult& result)
    {
        const int bits = CPixelFormat(image.GetViewFormat()).BitsPerPixel();
        int lead = 0;
        // The lead is the number of pixels between the start of the byte and x. One-bit pixels at
        // x = 13 give 13 % 8 = 5, so the lock starts at 8 and is 5 pixels wider.
        if (bits > 0 && bits < 8)
            lead = x % (8 / bits);
        uint8_t* pixels = nullptr;
        result = image.LockRow(&pixels, y, x - lead, width + lead);
        // A failed lock leaves m_image null, so Release will not unlock a row that was not locked.
        if (pixels)
        {
            m_image = &image;
            m_y = y;
        }
        return pixels;
    }

    void Release()
    {
        if (m_image && m_image->HasRowCache())
            m_image->UnlockRow(m_y);
        m_image = nullptr;
    }

private:
    const CRasterImage* m_image = nullptr;
    int m_y = 0;
};
}  // namespace

void CRowPair::SetDest(const CRasterImage& image, int x, int y)
{
    FillHalf(dst, image, x, y);
}

void CRowPair::SetSource(const CRasterImage& image, int x, int y)
{
    FillHalf(src, image, x, y);
}

// ---- CRowPipe ------------------------------------------------------------------

CRowPipe::CRowPipe(const CRowOp* operation, int dstFormat, int srcFormat, int widestRow)
{
    m_pair.dst.format = dstFormat;
    m_pair.src.format = srcFormat;
    // A binding through a working format sizes its temporaries from this count, and Run returns
    // false for rows wider than those.
    m_pair.dst.count = m_pair.src.count = widestRow > 0 ? widestRow : 0;
    BindClone(operation);
}

CRowPipe::CRowPipe(const CRowOp* operation, const CRasterImage& dest, const CRasterImage* source)
{
    FillHalf(m_pair.dst, dest, 0, 0);
    if (source)
        FillHalf(m_pair.src, *source, 0, 0);
    m_pair.dst.x = m_pair.dst.y = 0;
    BindClone(operation);
}

void CRowPipe::BindClone(const CRowOp* operation)
{
    if (!operation)
        return;
    // The pipe owns this clone and binds it, so the caller's operation stays unbound and may be
    // destroyed first.
    m_op = operation->Clone();
    if (m_op)
        m_executor.Bind(m_op, &m_pair, keRowFnAuto);
}

CRowPipe::~CRowPipe()
{
    // Reset calls Unbind on the clone, so it must run before the delete. It also clears the
    // executor, whose own destructor runs later and would otherwise use the deleted object.
    m_executor.Reset();
    delete m_op;
}

bool CRowPipe::Run(int count, uint8_t* dstPixels, const uint8_t* srcPixels)
{
    m_pair.dst.count = count;
    m_pair.src.count = count;
    m_pair.dst.pixels = dstPixels;
    m_pair.src.pixels = const_cast<uint8_t*>(srcPixels);
    return m_executor.RunRow(&m_pair);
}

// ---- Rectangles ------------------------------------------------------------------

void ResolveImageRect(CIntRect& out, const CRasterImage& image, const CIntRect* rect)
{
    if (rect && !rect->IsEmpty())
        out = *rect;
    else
        out = CIntRect{0, 0, image.GetWidth(), image.GetHeight()};
}

void ClipRectToImage(CIntRect& out, const CRasterImage& image, const CIntRect* rect)
{
    // Unlike in ResolveImageRect, an empty rectangle stays empty and overhanging edges are cut: in
    // an image of 100 by 80, the edges -10, 20, 50, 200 become 0, 20, 50, 80.
    out = CIntRect{0, 0, image.GetWidth(), image.GetHeight()};
    if (!rect)
        return;
    out.left = rect->left > out.left ? rect->left : out.left;
    out.top = rect->top > out.top ? rect->top : out.top;
    out.right = rect->right < out.right ? rect->right : out.right;
    out.bottom = rect->bottom < out.bottom ? rect->bottom : out.bottom;
    if (out.IsEmpty())
        out = CIntRect{0, 0, 0, 0};
}

// ---- Image drivers ----------------------------------------------------------------

namespace
{
// Row k of the rectangles: lock, run, unlock. False when the row's
// temporaries could not be allocated.
bool RunImageRow(CRowOpExecutor& executor, CRowPair& pair, const CRasterImage& dest, const CRasterImage* source,
                 const CIntRect& d, const CIntRect& s, int k)
{
    CSpanLock destLock;
    CSpanLock sourceLock;
    CJResult destResult;
    pair.dst.pixels = destLock.Lock(dest, d.top + k, d.left, d.Width(), destResult);
    if (!pair.dst.pixels)
        RaiseLockError(destResult);
    if (source)
    {
        CJResult sourceResult;
        pair.src.pixels = sourceLock.Lock(*source, s.top + k, s.left, s.Width(), sourceResult);
        if (!pair.src.pixels)
        {
            destLock.Release();
            RaiseLockError(sourceResult);
        }
    }
    return executor.RunRow(&pair);
}
}  // namespace

bool ApplyRowOp(CRowOp* operation, CRasterImage* dest, const CRasterImage* source, const CIntRect* destRect,
                const CIntRect* sourceRect, CProgressTracker* progress)
{
    if (!operation || !dest)
        return false;
    CIntRect d;
    CIntRect s{0, 0, 0, 0};
    ResolveImageRect(d, *dest, destRect);
    CRowPair pair{};
    pair.SetDest(*dest, d.left, d.top);
    pair.dst.count = d.Width();
    if (source)
    {
        ResolveImageRect(s, *source, sourceRect);
        // Sizes are compared before anything is bound or locked, so a mismatch leaves the
        // destination unchanged; there is no scaling.
        if (s.Width() != d.Width() || s.Height() != d.Height())
            return false;
        pair.SetSource(*source, s.left, s.top);
        pair.src.count = s.Width();
    }

    // This binds the caller's own operation, which is unbound again when the executor leaves
    // scope. If no row function fits, RunRow answers true and the image stays as it was.
    CRowOpExecutor executor(operation, &pair, keRowFnAuto);

    CProgressTracker child;
    child.BeginChild(progress);
    child.SetTotal(d.Height());
    for (int k = 0; k < d.Height(); ++k)
    {
        if (child.SetDone(k) != 0 || !RunImageRow(executor, pair, *dest, source, d, s, k))
        {
            child.EndChild();
            return false;
        }
        ++pair.dst.y;
        ++pair.src.y;
    }
    child.EndChild();
    return true;
}

bool CopyImageRect(CRasterImage& dest, const CIntRect& destRect, const CRasterImage& source, const CIntRect& sourceRect)
{
    if (destRect.Width() != sourceRect.Width() || destRect.Height() != sourceRect.Height())
        return false;
    if (destRect.IsEmpty())
        return true;
    const CIntRect& d = destRect;
    const CIntRect& s = sourceRect;

    // Declared before the executor so that it is destroyed after it: the executor's destructor
    // still calls Unbind on copy.
    CRowOpCopy copy;
    CRowPair pair{};
    pair.SetDest(dest, d.left, d.top);
    pair.SetSource(source, s.left, s.top);
    pair.dst.count = pair.src.count = d.Width();
    CRowOpExecutor executor(&copy, &pair, keRowFnAuto);
    for (int k = 0; k < d.Height(); ++k)
    {
        if (!RunImageRow(executor, pair, dest, &source, d, s, k))
            return false;
        ++pair.dst.y;
        ++pair.src.y;
    }
    return true;
}

bool CopyImage(CRasterImage& dest, const CRasterImage& source)
{
    // The destination's size serves for both sides, so of a larger source just the top left part
    // is copied.
    const CIntRect whole{0, 0, dest.GetWidth(), dest.GetHeight()};
    return CopyImageRect(dest, whole, source, whole);
}

// ---- CByteBuffer -----------------------------------------------------------------

void CByteBuffer::Free()
{
    if (size != 0)
        delete[] data;
    size = 0;
    data = nullptr;
}

int CByteBuffer::Allocate(int n)
{
    // The old block goes first, so its contents are lost even when the call then fails, and a
    // failure leaves an empty buffer.
    Free();
    if (n < 0)
        return keErrInvalidArgument;
    if (n == 0)
        return 0;
    data = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
    if (!data)
        return keErrOutOfMemory;
    size = n;
    return 0;
}

int CByteBuffer::Reserve(int n)
{
    // Contents survive when the buffer is already large enough; a larger request starts anew
    // through Allocate. A negative n is below any size, so it returns 0 here.
    if (size < n)
        return Allocate(n);
    return 0;
}
