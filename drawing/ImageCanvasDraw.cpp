// Drawing images into the image canvas: one-to-one copies through a row
// operation, rows read by an image reader (through a matrix or not), scaled
// images and the checkerboard under an image.
#include "drawing/ImageCanvas.h"

#include "core/PaletteSearch.h"
#include "core/ResampleOp.h"
#include "core/RowBlend.h"
#include "core/RowCopy.h"
#include "core/RowPipe.h"
#include "drawing/ImageReader.h"
#include "drawing/RectMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace
{

// A translation this close to whole pixels is drawn as a copy.
constexpr double kWholePixelTolerance = 1e-8;

// For 12.000000001 this gives 12 and true, for 12.3 false. The output is written in both cases.
// The limit of 1e9 keeps the value within int for the casts that follow, and infinities and NaN
// fail the comparisons.
bool NearWhole(double v, double* whole)
{
    *whole = std::floor(v + 0.5);
    return std::fabs(v - *whole) < kWholePixelTolerance && std::fabs(*whole) < 1e9;
}

bool IsFiniteMatrix(const CMatrix3x3& m)
{
    for (const auto& row : m.m)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// The palette cache of an image's effective palette while a drawing call
// converts colours into it.
class CPaletteRegistration
{
public:
    explicit CPaletteRegistration(const CRasterImage& image)
    {
        // For other formats, or without a palette, m_palette stays null and the destructor does
        // nothing.
        if (IsPaletteCachedFormat(image.GetViewFormat()) && image.GetEffectivePalette() != nullptr)
        {
            m_palette = image.GetEffectivePalette();
            RegisterPaletteCache(m_palette, image.GetEffectivePaletteSize());
        }
    }
    // Runs on each way out of the drawing call, exceptions included. The image must keep its
    // palette until then, as the stored pointer is what gets unregistered.
    ~CPaletteRegistration()
    {
        if (m_palette != nullptr)
            UnregisterPaletteCache(m_palette);
    }
    CPaletteRegistration(const CPaletteRegistration&) = delete;
    CPaletteRegistration& operator=(const CPaletteRegistration&) = delete;

private:
    const uint32_t* m_palette = nullptr;
};

}  // namespace

// False means only that the source rectangle's size differs from the destination's. Nothing to
// draw is told by true with an empty device rectangle.
bool CImageCanvas::ClipImageDraw(const CIntRect* rect, const CIntRect* sourceRect, CIntRect* device, int* sx,
                                 int* sy) const
{
    const CIntRect r = rect != nullptr ? *rect : m_userBounds;
    if (sourceRect != nullptr && !SameRectSize(sourceRect, &r))
        return false;
    // Clipping moves the source start along: a rectangle at device left 50, clipped to begin at
    // 60, with source left 5, is read from 5 + (60 - 50) = 15.
    const CIntRect full = UserToDevice(r);
    if (!IntersectRects(device, &full, &m_deviceClip))
        *device = {0, 0, 0, 0};
    // Source pixels sit one to one on device pixels from the rectangle's
    // device top-left.
    const int64_t x = static_cast<int64_t>(sourceRect != nullptr ? sourceRect->left : 0) +
                      (static_cast<int64_t>(device->left) - full.left);
    // Both starts are summed in 64 bits, because the int sum could overflow. One that does not fit
    // an int empties the rectangle, and the clamp then keeps the casts defined.
    const int64_t y = static_cast<int64_t>(sourceRect != nullptr ? sourceRect->top : 0) +
                      (static_cast<int64_t>(device->top) - full.top);
    // A start no image reaches draws nothing.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
        *device = {0, 0, 0, 0};
    *sx = static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, x)));
    *sy = static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, y)));
    return true;
}

bool CImageCanvas::DrawImageDevice(CRowOp* op, const CIntRect& device, const CRasterImage& image, int sx, int sy)
{
    // Tested before the images, so an empty rectangle succeeds even when one of them has no
    // pixels.
    if (device.IsEmpty())
        return true;
    if (!m_image.HasPixels() || !image.HasPixels())
        return false;
    // Only the part that has source pixels is drawn.
    const int64_t left = std::max<int64_t>(0, sx);
    const int64_t top = std::max<int64_t>(0, sy);
    // The start may lie outside the image. With sx -3, a device width of 10 and an image 5 wide,
    // source columns 0 to 5 remain, and they go to device.left + 3 up to device.left + 8.
    const int64_t right = std::min<int64_t>(image.GetWidth(), static_cast<int64_t>(sx) + device.Width());
    const int64_t bottom = std::min<int64_t>(image.GetHeight(), static_cast<int64_t>(sy) + device.Height());
    if (right <= left || bottom <= top)
        return true;
    const CIntRect source = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                             static_cast<int>(bottom)};
    const CIntRect dest = {static_cast<int>(device.left + (left - sx)), static_cast<int>(device.top + (top - sy)),
                           static_cast<int>(device.left + (right - sx)), static_cast<int>(device.top + (bottom - sy))};
    CRowOpCopy copy;
    CPaletteRegistration registration(m_image);
    try
    {
        // Without an operation the pixels are copied. Source and destination have equal sizes
        // here, since both were cropped by the same amounts.
        return ApplyRowOp(op != nullptr ? op : &copy, &m_image, &image, &dest, &source, nullptr);
    }
    catch (const CJException&)
    {
        return false;
    }
}

// Works a row at a time: the reader fetches the source pixels for one device row into a buffer,
// and the row operation combines that buffer with the canvas row. The inverse matrix leads from
// device pixels to image positions.
bool CImageCanvas::DrawImageThroughReader(CRowOp* op, const CIntRect& device, const CRasterImage& image,
                                          const CMatrix3x3& inverse, const CImageReaderSettings& settings)
{
    if (device.IsEmpty())
        return true;
    if (!m_image.HasPixels() || !image.HasPixels())
        return false;
    CImageReader reader(image, &settings);
    if (!reader.IsReady())
        return false;
    const int count = device.Width();
    const int format = reader.GetPixelFormat();
    CByteBuffer row;
    // Rounded up to whole bytes: 3 pixels of 1 bit take (3 + 7) / 8 = 1 byte. The product is made
    // in 64 bits and tested against the int range before the cast.
    const int64_t bytes = (static_cast<int64_t>(count) * CPixelFormat(format).BitsPerPixel() + 7) / 8;
    if (bytes > INT32_MAX || row.Allocate(static_cast<int>(bytes)) != 0)
        return false;
    CRowOpCopy copy;
    CPaletteRegistration registration(m_image);
    CRowPair pair{};
    pair.SetDest(m_image, device.left, device.top);
    // Limits each row to the width of the clipped rectangle, which is also what the buffer holds.
    pair.dst.count = count;
    // Readers expand 1- and 4-bit sources to 8-bit indices of the same palette.
    pair.src = {format,
                count,
                row.data,
                image.GetEffectivePaletteSize(),
                reinterpret_cast<const uint8_t*>(image.GetEffectivePalette()),
                0,
                0,
                count,
                1};
    CRowOpExecutor executor;
    // Bound once for all rows, as formats and widths stay the same; in the loop only the
    // destination pointer and the two row numbers change.
    if (!executor.Bind(op != nullptr ? op : &copy, &pair, keRowFnAuto))
        return false;
    // The matrix is the same for each row, so its class is found once and handed to the reader.
    const int matrixClass = MatrixClassify(&inverse);
    const int bits = CPixelFormat(pair.dst.format).BitsPerPixel();
    bool done = true;
    try
    {
        for (int y = device.top; y < device.bottom && done; ++y)
        {
            // The source is read before the canvas row is locked, so a failed read can leave the
            // loop with nothing to unlock.
            done = reader.ReadSpan(row.data, device.left, y, count, &inverse, matrixClass) == keErrNone;
            if (!done)
                break;
            uint8_t* pixels = m_image.GetRowPtr(y);
            // The column offset is counted in bits: left 10 at 24 bits per pixel is 240 / 8 = 30
            // bytes. At 1 bit it gives byte 1, the one that holds the pixel.
            pair.dst.pixels = pixels + static_cast<ptrdiff_t>(static_cast<int64_t>(device.left) * bits / 8);
            pair.dst.y = y;
            pair.src.y = y;
            done = executor.RunRow(&pair);
            // Unlocked before the result of RunRow is looked at, so a failed row does not stay
            // locked.
            m_image.UnlockRow(y);
        }
    }
    catch (const CJException&)
    {
        done = false;
    }
    executor.Reset();
    return done;
}

bool CImageCanvas::DrawImageSampledDevice(CRowOp* op, const CIntRect& device, const CRasterImage& image, int sx, int sy,
                                          const CImageReaderSettings& settings)
{
    // A whole-pixel translation: the reader copies runs and fills what lies
    // outside the image by the wrap mode.
    CMatrix3x3 shift;
    MatrixSetIdentity(&shift);
    // Device pixel (left, top) must read source pixel (sx, sy): with left 60 and sx 15 the shift
    // is -45, and 60 - 45 = 15.
    MatrixTranslate(&shift, static_cast<double>(sx) - device.left, static_cast<double>(sy) - device.top);
    return DrawImageThroughReader(op, device, image, shift, settings);
}

bool CImageCanvas::DrawImage(CRowOp* op, const CIntRect* rect, const CRasterImage& image, const CIntRect* sourceRect)
{
    if (!CountDraw())
        return true;
    CIntRect device;
    int sx = 0;
    int sy = 0;
    if (!ClipImageDraw(rect, sourceRect, &device, &sx, &sy))
        return false;
    return DrawImageDevice(op, device, image, sx, sy);
}

bool CImageCanvas::DrawImageSampled(CRowOp* op, const CIntRect* rect, const CRasterImage& image,
                                    const CIntRect* sourceRect, const CImageReaderSettings& settings, bool flag)
{
    // Refused before CountDraw, so a call with the flag set does not count as a draw.
    if (flag)
        return false;
    if (!CountDraw())
        return true;
    CIntRect device;
    int sx = 0;
    int sy = 0;
    if (!ClipImageDraw(rect, sourceRect, &device, &sx, &sy))
        return false;
    // The start goes on uncropped, even outside the image, because the wrap mode supplies those
    // pixels. DrawImageDevice would leave them undrawn.
    return DrawImageSampledDevice(op, device, image, sx, sy, settings);
}

bool CImageCanvas::DrawImageTransformed(CRowOp* op, const CIntRect* rect, const CRasterImage& image,
                                        const CMatrix3x3* matrix, const CImageReaderSettings* settings)
{
    if (!CountDraw())
        return true;
    CMatrix3x3 forward = m_deviceMatrix;
    // The image goes through the caller's matrix to user units first, then through the device
    // matrix.
    if (matrix != nullptr)
        MatrixMultiply(&forward, &m_deviceMatrix, matrix);
    // Tested before any entry is rounded or cast, because casting infinity or NaN to int is
    // undefined.
    if (!IsFiniteMatrix(forward))
        return false;
    const CIntRect r = rect != nullptr ? *rect : m_userBounds;
    const CIntRect full = UserToDevice(r);
    CIntRect device;
    if (!IntersectRects(&device, &full, &m_deviceClip) || device.IsEmpty())
        return true;
    double tx = 0.0;
    double ty = 0.0;
    if (MatrixIsTranslationOnly(&forward) && NearWhole(forward.m[0][2], &tx) && NearWhole(forward.m[1][2], &ty))
    {
        // Image pixel (u, v) lies on device pixel (u + tx, v + ty).
        const int sx = static_cast<int>(device.left - tx);
        // With ty 7 and a clipped top of 10, reading starts at image row 3. It can be negative,
        // which both helpers accept.
        const int sy = static_cast<int>(device.top - ty);
        // Given settings still go through the reader, since their wrap mode decides what appears
        // beyond the image's edge.
        if (settings != nullptr)
            return DrawImageSampledDevice(op, device, image, sx, sy, *settings);
        return DrawImageDevice(op, device, image, sx, sy);
    }
    CMatrix3x3 inverse;
    // The inverse is tested as well: a finite matrix with a tiny scale can overflow while it is
    // inverted.
    if (!MatrixInvert(&forward, &inverse) || !IsFiniteMatrix(inverse))
        return true;  // the image covers no area
    CImageReaderSettings defaults;
    if (settings == nullptr)
    {
        const CPixelFormat format(image.GetViewFormat());
        // Averaging palette indices would yield unrelated colours, so indexed images take the
        // nearest pixel.
        defaults.samplerKind = format.IsIndexed() ? keSamplerNearest : keSamplerBilinear;
        defaults.wrapMode = keWrapBackground;
        // Around an image with alpha the background is zero and so has no alpha; other formats get
        // all bits set.
        defaults.background = format.HasAlpha() ? 0u : 0xFFFFFFFFu;
        defaults.invert = 0;
        settings = &defaults;
    }
    return DrawImageThroughReader(op, device, image, inverse, *settings);
}

// ---- Scaled images -------------------------------------------------------------------

int CImageCanvas::DrawImageScaled(const CRasterImage& image, const CDoubleRect& area, int samplerKind, int setting,
                                  CRowOp* op)
{
    if (!image.HasPixels())
        return keErrInvalidArgument;
    const double width = image.GetWidth();
    const double height = image.GetHeight();
    // An area whose x1 lies left of x0 gives a negative factor, which mirrors the image and makes
    // DrawImageResampled decline it.
    const double sx = (area.x1 - area.x0) / width;
    const double sy = (area.y1 - area.y0) / height;
    // Areas are pixel rectangles: far beyond any image is no area.
    constexpr double kFarthest = 1e9;
    // The tests are negated as a whole so that NaN, which fails each comparison, is rejected too.
    if (!(std::fabs(area.x0) < kFarthest && std::fabs(area.y0) < kFarthest && std::fabs(area.x1) < kFarthest &&
          std::fabs(area.y1) < kFarthest))
        return keErrInvalidArgument;
    // One to one only where the user matrix adds nothing to the bounds'
    // mapping; under any other it is drawn through it like other sizes.
    if (sx != 0.0 && sy != 0.0 && MatrixIsIdentity(&m_userMatrix))
    {
        CIntRect rounded;
        RoundOutRect(&rounded, &area);
        // The rounded area is compared, so one that is a fraction off the image's size can still
        // be drawn unscaled.
        if (rounded.Width() == image.GetWidth() && rounded.Height() == image.GetHeight())
        {
            CRowOpBlend over(keCompositeOver);
            CRowOpCopy copy;
            // Without an operation, images with alpha are blended over the canvas and others
            // simply replace its pixels.
            CRowOp* use = op != nullptr                                    ? op
                          : CPixelFormat(image.GetViewFormat()).HasAlpha() ? static_cast<CRowOp*>(&over)
                                                                           : static_cast<CRowOp*>(&copy);
            DrawImage(use, &rounded, image, nullptr);
            return keErrNone;
        }
    }
    const int resampled = DrawImageResampled(image, area, samplerKind, op);
    // A negative result is an error code with its sign turned, so it is turned back here. Only 0
    // goes on to the painter.
    if (resampled != 0)
        return resampled > 0 ? keErrNone : -resampled;
    CMatrix3x3 placement;
    MatrixSetIdentity(&placement);
    MatrixScale(&placement, sx, sy);
    MatrixTranslate(&placement, area.x0, area.y0);
    return DrawImagePainted(image, area, placement, samplerKind, setting, op);
}

int CImageCanvas::DrawImageResampled(const CRasterImage& image, const CDoubleRect& area, int samplerKind, CRowOp* op)
{
    (void)op;
    const CMatrix3x3& d = m_deviceMatrix;
    const int rotateShearPerspective =
        keMatrixShearX | keMatrixShearY | keMatrixPerspectiveX | keMatrixPerspectiveY | keMatrixPerspectiveW;
    // Takes only a positive scale with a translation, and an area that is not reversed or empty.
    // Returning 0 leaves the rest, NaN included, to DrawImagePainted.
    if (HasAnyFlag(MatrixClassify(&d), rotateShearPerspective) || !(d.m[0][0] > 0.0) || !(d.m[1][1] > 0.0) ||
        !(area.x1 > area.x0) || !(area.y1 > area.y0))
        return 0;
    const double x0 = d.m[0][0] * area.x0 + d.m[0][2];
    const double x1 = d.m[0][0] * area.x1 + d.m[0][2];
    const double y0 = d.m[1][1] * area.y0 + d.m[1][2];
    const double y1 = d.m[1][1] * area.y1 + d.m[1][2];
    // Keeps the casts to int below within range.
    if (!(std::fabs(x0) < 1e9 && std::fabs(x1) < 1e9 && std::fabs(y0) < 1e9 && std::fabs(y1) < 1e9))
        return 0;
    const CIntRect whole = {static_cast<int>(std::floor(x0 + 0.5)), static_cast<int>(std::floor(y0 + 0.5)),
                            static_cast<int>(std::floor(x1 + 0.5)), static_cast<int>(std::floor(y1 + 0.5))};
    CIntRect dest;
    // Reported as drawn, because 0 would send the same empty area through the general path.
    if (!IntersectRects(&dest, &whole, &m_deviceClip) || dest.Width() < 1 || dest.Height() < 1)
        return 1;  // less than a pixel to draw
    // The source part the destination pixels cover.
    const double width = image.GetWidth();
    const double height = image.GetHeight();
    // Device positions are turned into fractions of the area and then into source pixels. An image
    // 200 wide on device columns 50 to 150, clipped to begin at 75, is read from (75 - 50) / 100 *
    // 200 = 50.
    CDoubleRect source = {(dest.left - x0) / (x1 - x0) * width, (dest.top - y0) / (y1 - y0) * height,
                          (dest.right - x0) / (x1 - x0) * width, (dest.bottom - y0) / (y1 - y0) * height};
    constexpr double kSlack = 1e-8;
    // Rounding to whole pixels can reach past the image: an area starting at 10.4 is rounded to
    // 10, which asks for source pixels left of column 0. Such areas go to the painter, whose mask
    // can cover part of a pixel.
    if (source.x0 < -kSlack || source.y0 < -kSlack || source.x1 > width + kSlack || source.y1 > height + kSlack)
        return 0;
    // What still sticks out is arithmetic noise within the slack, and it is cut off so that the
    // resampler gets an area inside the image.
    source.x0 = std::max(source.x0, 0.0);
    source.y0 = std::max(source.y0, 0.0);
    source.x1 = std::min(source.x1, width);
    source.y1 = std::min(source.y1, height);
    if (!m_image.HasPixels())
        return -keErrInvalidArgument;
    try
    {
        if (CPixelFormat(image.GetViewFormat()).HasAlpha())
        {
            if (!CountDraw())
                return 1;
            // Pixels with alpha have to be blended with what is on the canvas, so they are
            // resampled into a temporary of the visible size and then drawn from its origin.
            CRasterImage temp;
            temp.CreateCompatible(dest.Width(), dest.Height(), image, keRowCacheReadWrite);
            temp.MoveViewTo(0, 0);
            CResampleOp resample(samplerKind, nullptr, &source);
            const int code = resample.ApplyToImage(&temp, &image).GetCode();
            if (code != keErrNone)
                return -code;
            CRowOpBlend over(keCompositeOver);
            return DrawImageDevice(&over, dest, temp, 0, 0) ? 1 : -keErrInvalidArgument;
        }
        // Without alpha there is nothing to blend, so the result is written straight into the
        // destination rectangle of the canvas image.
        CResampleOp resample(samplerKind, &dest, &source);
        const int code = resample.ApplyToImage(&m_image, &image).GetCode();
        return code != keErrNone ? -code : 1;
    }
    catch (const CJException& error)
    {
        // Zero would mean that the general path should run, so an exception without a code is
        // returned as out of memory.
        return -(error.GetCode() != keErrNone ? error.GetCode() : keErrOutOfMemory);
    }
}

int CImageCanvas::DrawImagePainted(const CRasterImage& image, const CDoubleRect& area, const CMatrix3x3& placement,
                                   int samplerKind, int setting, CRowOp* op)
{
    CImageReaderSettings settings;
    // Sampler kinds beyond bicubic are replaced by nearest for the image reader.
    settings.samplerKind = samplerKind > keSamplerBicubic ? keSamplerNearest : samplerKind;
    settings.wrapMode = setting;
    settings.background = 0;
    settings.invert = 0;
    CPainter* painter = CreateImagePainter(image, false, &placement, &settings);
    if (painter == nullptr)
        return keErrOutOfMemory;
    // The paints and the operation set below replace the caller's, so the state is saved first and
    // RestoreState brings it back. On failure the new painter has to be released here.
    if (!SaveState())
    {
        painter->Release();
        return keErrOutOfMemory;
    }
    SetStrokePaint(nullptr);
    SetFillPaint(painter);
    // The creation reference is given up once the canvas holds the painter, which is used below
    // through m_fillPainter.
    painter->Release();
    int code = SetFillOp(op) ? keErrNone : keErrOutOfMemory;
    // The mask needs ordered corners, while a mirrored area has them reversed. The mirroring
    // itself stays in the placement matrix.
    const CDoubleRect ordered = {std::min(area.x0, area.x1), std::min(area.y0, area.y1), std::max(area.x0, area.x1),
                                 std::max(area.y0, area.y1)};
    CMask* mask =
        code == keErrNone ? CreateRectMask(ordered, &m_quality, &m_deviceClip, &m_deviceMatrix, false) : nullptr;
    // Also taken when SetFillOp failed, as no mask was made then; both cases report out of memory.
    if (mask == nullptr)
        code = keErrOutOfMemory;
    else
    {
        PaintThroughMask(m_fillPainter, mask, keFillEvenOdd);
        mask->Release();
    }
    SetFillPaint(nullptr);
    RestoreState();
    return code;
}

// ---- Checkerboard --------------------------------------------------------------------

bool CImageCanvas::DrawCheckerboard(const CRasterImage& image, int cell, uint32_t color1, uint32_t color2, int x, int y)
{
    CPainter* checker = CreateCheckerPainter(cell, color1, color2);
    if (checker == nullptr)
        return false;
    // Tested before anything on the canvas changes, so a failure only has the painter to release.
    if (!SaveState())
    {
        checker->Release();
        return false;
    }
    const CIntRect bounds = m_userBounds;
    // Kept aside because the bounds are about to change; both copies are needed again below.
    const CIntRect deviceClip = m_deviceClip;
    SetFillPaint(checker);
    checker->Release();
    // Bounds whose top-left is (x, y) start the cells there; the device
    // pixels and the clip stay where they are.
    bool done = CCanvas::SetBounds(x, y, x + bounds.Width(), y + bounds.Height(), m_zoom) == keErrNone;
    if (done)
    {
        SetMatrix(nullptr);
        m_deviceClip = deviceClip;
        // The same device pixels have other user coordinates under the shifted bounds, so the user
        // clip is worked out anew from the saved device clip.
        m_userClip = DeviceToUser(deviceClip);
        // The cells cover the image's size only: with x 3 and an image 40 wide they run from 3 to
        // 43.
        const CIntRect cells = {x, y, x + image.GetWidth(), y + image.GetHeight()};
        done = FillRect(&cells);
    }
    // The base version is used for both changes of bounds, because the canvas's own could free the
    // image and make an empty one. This runs even when the first change failed.
    CCanvas::SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom, m_zoom);
    RestoreState();
    CRowOpBlend over(keCompositeOver);
    // DrawImage stands first so that the image is drawn even when the checkerboard failed; the
    // result is true only if both succeeded.
    return DrawImage(&over, &m_userBounds, image, nullptr) && done;
}
