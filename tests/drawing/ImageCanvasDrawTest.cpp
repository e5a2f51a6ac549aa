// Images drawn into the image canvas against slow per-pixel models built on
// the core copy, the row operations, the resample operation and the image
// reader; canvas blends, image operations and copies.
#include "drawing/ImageCanvas.h"

#include "core/ImageOp.h"
#include "core/ResampleOp.h"
#include "core/RowBlend.h"
#include "core/RowCopy.h"
#include "core/RowPipe.h"
#include "drawing/ImageReader.h"
#include "drawing/ScrollOp.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using drawing_test::FillRandom;
using drawing_test::Pixels;

// Bounds are in user units and zoom is device pixels per unit, so 30 units at zoom 2 give 60
// pixels. The random fill makes a stray write show up in a comparison. EXPECT is used because a
// fatal assertion cannot leave a function that returns a value.
std::unique_ptr<CImageCanvas> MakeCanvas(int format, const CIntRect& bounds, double zoom, std::mt19937& rng)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(format));
    EXPECT_EQ(canvas->SetBounds(bounds.left, bounds.top, bounds.right, bounds.bottom, zoom), 0);
    FillRandom(*canvas->GetImage(), rng);
    return canvas;
}

// A fatal assertion here leaves only this helper; the calling test goes on.
void MakeImage(CRasterImage& image, int width, int height, int format, std::mt19937& rng)
{
    ASSERT_EQ(image.Create(width, height, format).GetCode(), 0);
    FillRandom(image, rng);
}

// The models start from the pixels as they were, so a copy has to be taken before the draw call
// under test. Moving the view to (0, 0) lets it be addressed by device pixel.
CRasterImage Copy(const CRasterImage& image)
{
    CRasterImage out;
    EXPECT_EQ(out.CopyFrom(image).GetCode(), 0);
    out.MoveViewTo(0, 0);
    return out;
}

// clang-format off
// The address of a returned matrix, for the matrix tests.
const CMatrix3x3* Temp(const CMatrix3x3& m) { return &m; }
// clang-format on

// clang-format off
bool Inside(const CIntRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// clang-format on

// One pixel through the operation (a copy when null).
void OnePixel(CRowOp* op, CRasterImage& dest, int x, int y, const CRasterImage& source, int sx, int sy)
{
    // Rectangles are half-open, so this covers exactly one pixel. The formats may differ, as when
    // a BGR image goes onto a BGRA canvas.
    const CIntRect d = {x, y, x + 1, y + 1};
    const CIntRect s = {sx, sy, sx + 1, sy + 1};
    if (op == nullptr)
        ASSERT_TRUE(CopyImageRect(dest, d, source, s));
    else
        ASSERT_TRUE(ApplyRowOp(op, &dest, &source, &d, &s, nullptr));
}

// Source pixels one to one from the source rectangle's top-left onto the
// rectangle's device pixels, inside the device clip and the image.
std::vector<uint8_t> OneToOne(const CImageCanvas& canvas, const CRasterImage& start, const CRasterImage& image,
                              const CIntRect& rect, const CIntRect* sourceRect, CRowOp* op)
{
    CRasterImage out = Copy(start);
    const CIntRect full = canvas.UserToDevice(rect);
    for (int y = full.top; y < full.bottom; ++y)
        for (int x = full.left; x < full.right; ++x)
        {
            // Offsets are taken from the unclipped rectangle, so a clip cuts pixels away without
            // shifting the rest. With full.left = 4 and a source left of 3, device x = 6 reads
            // source x = 5.
            const int sx = x - full.left + (sourceRect != nullptr ? sourceRect->left : 0);
            const int sy = y - full.top + (sourceRect != nullptr ? sourceRect->top : 0);
            // A device pixel without a source pixel keeps its start value; nothing is filled in.
            if (Inside(canvas.GetDeviceClip(), x, y) && sx >= 0 && sy >= 0 && sx < image.GetWidth() &&
                sy < image.GetHeight())
                OnePixel(op, out, x, y, image, sx, sy);
        }
    return Pixels(out);
}

TEST(ImageCanvasDrawTest, DrawImageCopiesOneToOneInsideClipAndSource)
{
    struct CCase
    {
        int canvasFormat;
        int imageFormat;
        double zoom;
        CIntRect bounds;
        CIntRect rect;
        bool useSource;
        CIntRect source;
        bool clip;
        bool blend;
    };
    // A source rectangle has the size of the user rectangle, but each source pixel still covers
    // one device pixel at any zoom. In the second case (12, 11) .. (40, 30) is device (4, 2) ..
    // (60, 40); device (4, 2) reads source (3, 2), and the 23 pixel wide image runs out before
    // device x = 24.
    const CCase cases[] = {
        // A rectangle larger than the image.
        {keFormatBGRA, keFormatBGRA, 1.0, {0, 0, 40, 30}, {5, 4, 45, 40}, false, {}, false, false},
        {keFormatBGRA, keFormatBGR, 2.0, {10, 10, 40, 30}, {12, 11, 40, 30}, true, {3, 2, 31, 21}, true, false},
        {keFormatGrey, keFormatBGRA, 2.0, {0, 0, 30, 30}, {-3, 2, 30, 30}, false, {}, true, true},
        {keFormatBGR, keFormatIndex8, 1.0, {5, 5, 45, 35}, {0, 0, 40, 40}, true, {-4, 6, 36, 46}, false, false},
        {keFormatBGRA, keFormatBGRA, 2.0, {0, 0, 40, 30}, {0, 0, 40, 30}, false, {}, false, true},
    };
    std::mt19937 rng(5);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        auto canvas = MakeCanvas(c.canvasFormat, c.bounds, c.zoom, rng);
        if (c.clip)
        {
            const CIntRect clip = {c.bounds.left + 3, c.bounds.top + 1, c.bounds.right - 7, c.bounds.bottom - 2};
            canvas->SetClipRect(&clip);
        }
        CRasterImage image;
        MakeImage(image, 23, 17, c.imageFormat, rng);
        const CRasterImage start = Copy(*canvas->GetImage());
        CRowOpBlend over(keCompositeOver);
        // A null operation means a plain copy, which also replaces alpha; the blend cases
        // composite over the old pixels.
        CRowOp* op = c.blend ? &over : nullptr;
        const CIntRect* source = c.useSource ? &c.source : nullptr;
        ASSERT_TRUE(canvas->DrawImage(op, &c.rect, image, source));
        EXPECT_EQ(Pixels(*canvas->GetImage()), OneToOne(*canvas, start, image, c.rect, source, op));
    }
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGRA));
    ASSERT_EQ(canvas->SetBounds(0, 0, 10, 10, 1.0), 0);
    CRasterImage image;
    MakeImage(image, 4, 4, keFormatBGRA, rng);
    const CIntRect rect = {0, 0, 4, 4};
    // This call does not scale, so a 4 x 3 source for a 4 x 4 rectangle is refused.
    const CIntRect wrongSize = {0, 0, 4, 3};
    EXPECT_FALSE(canvas->DrawImage(nullptr, &rect, image, &wrongSize));
}

// The sampler model: every device pixel of the rectangle read alone through
// the inverse of the forward matrix (image to device pixels).
std::vector<uint8_t> SampledAt(const CRasterImage& start, const CRasterImage& image, const CIntRect& drawn,
                               const CMatrix3x3& forward, const CImageReaderSettings& settings)
{
    CRasterImage out = Copy(start);
    CMatrix3x3 inverse;
    // The reader maps device pixels back to the image, so it needs the inverse of the drawing
    // matrix.
    EXPECT_TRUE(MatrixInvert(&forward, &inverse));
    CImageReader reader(image, &settings);
    EXPECT_TRUE(reader.IsReady());
    // The reader writes straight into the output row, so its pixel layout must match or the offset
    // x * bpp would be wrong.
    EXPECT_EQ(reader.GetPixelFormat(), out.GetViewFormat());
    const int bpp = drawing_test::BytesPerPixel(out.GetViewFormat());
    for (int y = drawn.top; y < drawn.bottom; ++y)
    {
        uint8_t* row = out.GetRowPtr(y);
        // Every pixel is a span of its own, placed by its own x and y. The canvas may draw long
        // spans, but their positions must not drift from these.
        for (int x = drawn.left; x < drawn.right; ++x)
            EXPECT_EQ(reader.ReadSpan(row + x * bpp, x, y, 1, &inverse, MatrixClassify(&inverse)), 0);
        out.UnlockRow(y);
    }
    return Pixels(out);
}

// The same over the rectangle's device pixels inside the clip, through
// device matrix x image matrix.
std::vector<uint8_t> Sampled(const CImageCanvas& canvas, const CRasterImage& start, const CRasterImage& image,
                             const CIntRect& rect, const CMatrix3x3& matrix, const CImageReaderSettings& settings)
{
    CMatrix3x3 forward;
    // The product applies the image's matrix first and the canvas's device matrix second.
    MatrixMultiply(&forward, &canvas.GetDeviceMatrix(), &matrix);
    const CIntRect full = canvas.UserToDevice(rect);
    CIntRect drawn;
    // With no overlap between rectangle and clip, the canvas has to stay as it was.
    if (!IntersectRects(&drawn, &full, &canvas.GetDeviceClip()))
        return Pixels(start);
    return SampledAt(start, image, drawn, forward, settings);
}

CMatrix3x3 Translation(double x, double y)
{
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixTranslate(&m, x, y);
    return m;
}

// Whole-pixel translations (to 1e-8) are copies; any other translation is
// sampled, also one below half a pixel.
TEST(ImageCanvasDrawTest, TranslationsSnapOnlyToWholePixels)
{
    struct CCase
    {
        double tx;
        double ty;
        bool snaps;
    };
    // 3.0000000001 is off by 1e-10 and snaps to 3. 0.4 must not snap to 0 although that is the
    // nearest whole number, because the image would visibly shift.
    const CCase cases[] = {
        // clang-format off
        {3.0000000001, 5.0, true},  {-2.0, 4.999999999999, true}, {0.4, 0.0, false},
        {1.4, 2.0, false},          {0.0, 0.3, false},            {0.0, 0.0, true},
        // clang-format on
    };
    std::mt19937 rng(9);
    CRasterImage image;
    MakeImage(image, 21, 13, keFormatBGRA, rng);
    // These are the settings expected when the caller passes none, for a format with alpha.
    CImageReaderSettings defaults;
    defaults.samplerKind = keSamplerBilinear;
    defaults.wrapMode = keWrapBackground;
    defaults.background = 0;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
        // A new canvas for each case keeps one case's drawing out of the next one's start pixels.
        auto canvas = MakeCanvas(keFormatBGRA, {0, 0, 30, 20}, 1.0, rng);
        const CRasterImage start = Copy(*canvas->GetImage());
        const CIntRect bounds = canvas->GetBounds(true);
        const CMatrix3x3 m = Translation(c.tx, c.ty);
        ASSERT_TRUE(canvas->DrawImageTransformed(nullptr, &bounds, image, &m, nullptr));
        if (c.snaps)
        {
            // Rounding is needed here: a plain cast would turn 4.999999999999 into 4 and place the
            // model one row too high.
            const int dx = static_cast<int>(std::lround(c.tx));
            const int dy = static_cast<int>(std::lround(c.ty));
            // In a snapped draw the pixels beyond the 21 x 13 image keep their old value. In the
            // sampled branch they are read through the background wrap mode instead.
            const CIntRect moved = {dx, dy, dx + 30, dy + 20};
            EXPECT_EQ(Pixels(*canvas->GetImage()), OneToOne(*canvas, start, image, moved, nullptr, nullptr));
        }
        else
        {
            EXPECT_EQ(Pixels(*canvas->GetImage()), Sampled(*canvas, start, image, bounds, m, defaults));
        }
    }
}

TEST(ImageCanvasDrawTest, TransformedImagesFollowTheSamplerModel)
{
    struct CCase
    {
        int format;
        double zoom;
        double angle;
        double scale;
        bool settings;
        int kind;
        int wrap;
    };
    // Where settings is false, the draw call gets a null pointer and the kind and wrap columns are
    // unused. The explicit cases use mirror, repeat and clamp, so the background colour plays no
    // part in them.
    const CCase cases[] = {
        {keFormatBGRA, 2.0, 0.35, 1.3, false, 0, 0},
        {keFormatBGR, 2.0, 0.0, 0.7, true, keSamplerBicubic, keWrapMirror},
        {keFormatBGRA, 1.0, -1.1, 2.2, true, keSamplerNearest, keWrapRepeat},
        {keFormatGrey, 1.5, 0.6, 1.0, false, 0, 0},
        {keFormatBGR, 1.0, 0.0, 1.0, true, keSamplerBilinear, keWrapClamp},  // an integer shift, sampled
    };
    std::mt19937 rng(21);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        auto canvas = MakeCanvas(c.format, {-4, -2, 36, 28}, c.zoom, rng);
        const CIntRect clip = {-2, 0, 30, 25};
        canvas->SetClipRect(&clip);
        CMatrix3x3 user = Translation(1.0, 0.5);
        canvas->SetMatrix(&user);
        CRasterImage image;
        MakeImage(image, 15, 11, c.format, rng);
        const CRasterImage start = Copy(*canvas->GetImage());
        CMatrix3x3 m;
        MatrixSetIdentity(&m);
        MatrixScale(&m, c.scale, c.scale);
        MatrixRotate(&m, c.angle);
        MatrixTranslate(&m, 3.0, 2.0);
        CImageReaderSettings settings;
        settings.samplerKind = c.kind;
        settings.wrapMode = c.wrap;
        settings.background = 0x80402010;
        CImageReaderSettings model = settings;
        // Without settings the expected reader is bilinear with a background outside the image:
        // transparent for formats with alpha, all bits set (white) for the others.
        if (!c.settings)
        {
            model.samplerKind = keSamplerBilinear;
            model.wrapMode = keWrapBackground;
            model.background = CPixelFormat(c.format).HasAlpha() ? 0u : 0xFFFFFFFFu;
        }
        const CIntRect rect = {-10, -10, 50, 50};  // larger than the canvas and the image
        ASSERT_TRUE(canvas->DrawImageTransformed(nullptr, &rect, image, &m, c.settings ? &settings : nullptr));
        EXPECT_EQ(Pixels(*canvas->GetImage()), Sampled(*canvas, start, image, rect, m, model));
    }
}

TEST(ImageCanvasDrawTest, SampledDrawingReadsOutsideTheImageByTheWrapMode)
{
    std::mt19937 rng(4);
    auto canvas = MakeCanvas(keFormatBGRA, {0, 0, 30, 20}, 1.0, rng);
    CRasterImage image;
    MakeImage(image, 7, 5, keFormatBGRA, rng);
    const CRasterImage start = Copy(*canvas->GetImage());
    CImageReaderSettings settings;
    settings.samplerKind = keSamplerNearest;
    settings.wrapMode = keWrapRepeat;
    // Both rectangles are 26 x 16, so the mapping is a pure shift: x by 2 - (-3) = 5 and y by 3 -
    // 1 = 2.
    const CIntRect rect = {2, 3, 28, 19};
    const CIntRect source = {-3, 1, 23, 17};
    // The two calls differ only in the last argument. With true, a source rectangle that leaves
    // the 7 x 5 image is refused; with false, the wrap mode supplies the pixels.
    EXPECT_FALSE(canvas->DrawImageSampled(nullptr, &rect, image, &source, settings, true));
    ASSERT_TRUE(canvas->DrawImageSampled(nullptr, &rect, image, &source, settings, false));
    // Device pixel (x, y) reads source (x - 5, y - 2), tiled.
    EXPECT_EQ(Pixels(*canvas->GetImage()), Sampled(*canvas, start, image, rect, Translation(5.0, 2.0), settings));
}

// Geometry no image can reach draws nothing and crashes nothing.
TEST(ImageCanvasDrawTest, UnreachableGeometryDrawsNothing)
{
    std::mt19937 rng(17);
    auto canvas = MakeCanvas(keFormatBGRA, {0, 0, 20, 20}, 1.0, rng);
    CRasterImage image;
    MakeImage(image, 8, 8, keFormatBGRA, rng);
    const std::vector<uint8_t> before = Pixels(*canvas->GetImage());
    const CIntRect rect = {0, 0, 10, 10};
    // It is 10 x 10 like the target, so the size check does not reject it. Its top is INT32_MIN,
    // and 0 - INT32_MIN does not fit an int, so offsets have to be worked out in a wider type or
    // after clipping.
    const CIntRect far = {INT32_MAX - 10, INT32_MIN, INT32_MAX, INT32_MIN + 10};
    EXPECT_TRUE(canvas->DrawImage(nullptr, &rect, image, &far));
    const double nan = std::nan("");
    // Neither NaN nor 1e300 can be converted to an int with a defined result, so such areas have
    // to be rejected before they are turned into pixels.
    EXPECT_EQ(canvas->DrawImageScaled(image, {0.0, 0.0, nan, 5.0}, 1, 0, nullptr), keErrInvalidArgument);
    EXPECT_EQ(canvas->DrawImageScaled(image, {0.0, 0.0, 1e300, 5.0}, 1, 0, nullptr), keErrInvalidArgument);
    CMatrix3x3 bad = Translation(nan, 0.0);
    EXPECT_FALSE(canvas->DrawImageTransformed(nullptr, &rect, image, &bad, nullptr));
    // Scaling x by 0 leaves a matrix without an inverse. The image shrinks to a line that covers
    // no pixel, which counts as success with nothing drawn, while a NaN matrix is an error.
    CMatrix3x3 flat;
    MatrixSetIdentity(&flat);
    MatrixScale(&flat, 0.0, 1.0);
    EXPECT_TRUE(canvas->DrawImageTransformed(nullptr, &rect, image, &flat, nullptr));
    // One comparison covers all the calls above, the refused ones included.
    EXPECT_EQ(Pixels(*canvas->GetImage()), before);
}

// ---- Scaled images --------------------------------------------------------------------------

TEST(ImageCanvasDrawTest, ScaledImageOfItsOwnSizeIsSourceOverOneToOne)
{
    std::mt19937 rng(2);
    auto canvas = MakeCanvas(keFormatBGRA, {0, 0, 120, 110}, 1.0, rng);
    CRasterImage image;
    MakeImage(image, 100, 100, keFormatBGRA, rng);
    const CRasterImage start = Copy(*canvas->GetImage());
    // At equal size no resampling may take place, even with the bilinear kind: the result has to
    // match a per-pixel blend byte for byte. The margin of the 120 x 110 canvas must stay
    // untouched.
    ASSERT_EQ(canvas->DrawImageScaled(image, {0.0, 0.0, 100.0, 100.0}, keSamplerBilinear, keWrapClamp, nullptr), 0);
    CRowOpBlend over(keCompositeOver);
    const CIntRect rect = {0, 0, 100, 100};
    EXPECT_EQ(Pixels(*canvas->GetImage()), OneToOne(*canvas, start, image, rect, nullptr, &over));
}

TEST(ImageCanvasDrawTest, ScaledImagesMatchTheResampleOperation)
{
    struct CCase
    {
        int format;
        int kind;
    };
    const CCase cases[] = {{keFormatBGRA, 0}, {keFormatBGRA, 1}, {keFormatBGR, 1}, {keFormatBGR, 2}, {keFormatGrey, 0}};
    std::mt19937 rng(8);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " kind " << c.kind);
        auto canvas = MakeCanvas(c.format, {0, 0, 60, 60}, 2.0, rng);
        const CIntRect clip = {0, 0, 40, 60};
        canvas->SetClipRect(&clip);  // device (0, 0) .. (80, 120)
        CRasterImage image;
        MakeImage(image, 20, 15, c.format, rng);
        CRasterImage expected = Copy(*canvas->GetImage());
        // Area (5, 5) .. (45, 35) lies on device (10, 10) .. (90, 70); the
        // clip keeps (10, 10) .. (80, 70), source (0, 0) .. (17.5, 15).
        ASSERT_EQ(canvas->DrawImageScaled(image, {5.0, 5.0, 45.0, 35.0}, c.kind, keWrapClamp, nullptr), 0);
        const CIntRect dest = {10, 10, 80, 70};
        // The 20 x 15 image covers 80 x 60 device pixels, 4 per source pixel each way. The clip
        // leaves 70 columns, and 70 / 4 = 17.5 source columns.
        const CDoubleRect area = {0.0, 0.0, 17.5, 15.0};
        // With alpha the scaled pixels go to a temporary image and are then blended over the
        // canvas. Without alpha they can be resampled straight into place.
        if (CPixelFormat(c.format).HasAlpha())
        {
            // The temporary has the clipped size, so its pixel (0, 0) belongs to device (10, 10).
            CRasterImage temp;
            ASSERT_EQ(temp.Create(70, 60, c.format).GetCode(), 0);
            CResampleOp resample(c.kind, nullptr, &area);
            ASSERT_EQ(resample.ApplyToImage(&temp, &image).GetCode(), 0);
            CRowOpBlend over(keCompositeOver);
            const CIntRect whole = {0, 0, 70, 60};
            ASSERT_TRUE(ApplyRowOp(&over, &expected, &temp, &dest, &whole, nullptr));
        }
        else
        {
            CResampleOp resample(c.kind, &dest, &area);
            ASSERT_EQ(resample.ApplyToImage(&expected, &image).GetCode(), 0);
        }
        EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
    }
}

// Under a rotated device matrix the image is painted through a rectangle
// mask (a quarter turn of whole pixels covers whole pixels), also at the
// image's own size; the canvas keeps its paint.
TEST(ImageCanvasDrawTest, ScaledImageUnderARotationIsPaintedAndTheStateKept)
{
    std::mt19937 rng(14);
    auto canvas = MakeCanvas(keFormatBGR, {0, 0, 40, 30}, 1.0, rng);
    // The 20 x 10 image turns into 10 columns and 20 rows: u in 0..20 becomes y, and v in 0..10
    // becomes x from 30 down to 20. That is the rectangle (20, 0) .. (30, 20) checked below.
    const CMatrix3x3 user = {{{0.0, -1.0, 30.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}};  // (u, v) -> (30 - v, u)
    canvas->SetMatrix(&user);
    // The image is itself drawn as a paint, so the canvas's own painters are noted here and must
    // be back in place after the call.
    CPainter* fill = canvas->GetFillPaint();
    CPainter* stroke = canvas->GetStrokePaint();
    CRasterImage image;
    MakeImage(image, 20, 10, keFormatBGR, rng);
    const CRasterImage start = Copy(*canvas->GetImage());
    ASSERT_EQ(canvas->DrawImageScaled(image, {0.0, 0.0, 20.0, 10.0}, keSamplerNearest, keWrapClamp, nullptr), 0);
    CImageReaderSettings settings;
    settings.samplerKind = keSamplerNearest;
    settings.wrapMode = keWrapClamp;
    // At zoom 1 with bounds starting at (0, 0) the user matrix alone takes image pixels to device
    // pixels, so it serves as the forward matrix.
    EXPECT_EQ(Pixels(*canvas->GetImage()), SampledAt(start, image, {20, 0, 30, 20}, user, settings));
    EXPECT_EQ(canvas->GetFillPaint(), fill);
    EXPECT_EQ(canvas->GetStrokePaint(), stroke);
    // The pointer from Temp may be used only within this statement, since a temporary matrix ends
    // with it.
    EXPECT_TRUE(MatrixEqual(Temp(canvas->GetMatrix()), &user));
}

// ---- Checkerboard ---------------------------------------------------------------------------

TEST(ImageCanvasDrawTest, CheckerboardLiesUnderTheImageAndTheStateComesBack)
{
    std::mt19937 rng(3);
    // The canvas is not filled with random pixels as elsewhere: the check below expects 0 wherever
    // nothing is drawn.
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGRA));
    ASSERT_EQ(canvas->SetBounds(0, 0, 40, 30, 1.0), 0);
    CRasterImage image;
    MakeImage(image, 24, 16, keFormatBGRA, rng);
    // With alpha at either 0 or 255, each pixel is purely board or purely image, so the expected
    // values need no blend rounding.
    for (int y = 0; y < 16; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < 24; ++x)
            row[4 * x + 3] = x < 12 ? 0 : 255;  // the left half transparent
        image.UnlockRow(y);
    }
    CMatrix3x3 user;
    MatrixSetIdentity(&user);
    // If this scale were applied, the image and the squares would be stretched. The expected
    // pixels are one to one, so the call has to set the matrix aside and restore it.
    MatrixScale(&user, 2.0, 3.0);
    canvas->SetMatrix(&user);
    // The clip is not scaled by the matrix: it cuts at device row 12, not 36, and so hides the
    // last four of the image's 16 rows.
    const CIntRect clip = {0, 0, 40, 12};
    canvas->SetClipRect(&clip);
    CPainter* fill = canvas->GetFillPaint();
    const uint32_t c1 = 0xFF102030;
    const uint32_t c2 = 0xFFA0B0C0;
    ASSERT_TRUE(canvas->DrawCheckerboard(image, 4, c1, c2, 3, 2));
    EXPECT_TRUE(MatrixEqual(Temp(canvas->GetMatrix()), &user));
    EXPECT_EQ(canvas->GetClipRect().bottom, 12);
    EXPECT_EQ(canvas->GetFillPaint(), fill);
    EXPECT_EQ(canvas->GetBounds(true).left, 0);
    const CRasterImage& out = *canvas->GetImage();
    for (int y = 0; y < 30; ++y)
    {
        const uint8_t* row = out.GetRowPtr(y);
        // Rows from 16 on have no image row. The pointer is read only for y < 12, so the null is
        // never used.
        const uint8_t* src = y < 16 ? image.GetRowPtr(y) : nullptr;
        for (int x = 0; x < 40; ++x)
        {
            uint32_t expected = 0;
            if (x < 24 && y < 12)
            {
                // Squares are 4 pixels wide and shifted by (3, 2). Pixel (0, 0) gives 0 + 0 and
                // c1, (1, 0) gives 1 + 0 and c2, and (1, 2) gives 1 + 1 and c1 again.
                const uint32_t c = ((x + 3) / 4 + (y + 2) / 4) % 2 == 0 ? c1 : c2;
                // A colour holds its first and third bytes in the opposite order to the pixel, so
                // c1 = 0xFF102030 is expected as 0xFF302010 in the word read below.
                expected = x < 12 ? 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)
                                  : src[4 * x] | src[4 * x + 1] << 8 | src[4 * x + 2] << 16 | 0xFF000000u;
            }
            const uint32_t got =
                row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | uint32_t(row[4 * x + 3]) << 24;
            ASSERT_EQ(got, expected) << x << ", " << y;
        }
        out.UnlockRow(y);
        if (src != nullptr)
            image.UnlockRow(y);
    }
}

// ---- Canvas blends, image operations, copies ---------------------------------------------------

TEST(ImageCanvasDrawTest, BlendCanvasCropsWhatLiesOutside)
{
    std::mt19937 rng(6);
    auto canvas = MakeCanvas(keFormatBGRA, {0, 0, 40, 30}, 1.0, rng);
    CRasterImage expected = Copy(*canvas->GetImage());
    // Without a rectangle the other canvas lies at its own bounds, so its first 10 columns and 5
    // rows fall outside. Device (0, 0) then shows its pixel (10, 5).
    auto other = MakeCanvas(keFormatBGRA, {-10, -5, 20, 15}, 1.0, rng);
    CRowOpCopy copy;
    ASSERT_TRUE(canvas->BlendCanvas(other.get(), nullptr, &copy));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            OnePixel(nullptr, expected, x, y, *other->GetImage(), x + 10, y + 5);
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));

    // Over by default.
    expected = Copy(*canvas->GetImage());
    // The rectangle has the other canvas's size, so nothing is resampled. It reaches x = 55 on a
    // canvas 40 wide, which leaves 15 of its 30 columns.
    const CIntRect rect = {25, 10, 55, 30};
    ASSERT_TRUE(canvas->BlendCanvas(other.get(), &rect, nullptr));
    for (int y = 10; y < 30; ++y)
        for (int x = 25; x < 40; ++x)
            OnePixel(&GetGlobalBlendOp(), expected, x, y, *other->GetImage(), x - 25, y - 10);
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
}

TEST(ImageCanvasDrawTest, BlendCanvasResamplesTheCroppedPartOfAnotherSize)
{
    std::mt19937 rng(7);
    auto canvas = MakeCanvas(keFormatBGR, {0, 0, 40, 30}, 1.0, rng);
    CRasterImage expected = Copy(*canvas->GetImage());
    auto other = MakeCanvas(keFormatBGR, {-10, -5, 20, 15}, 2.0, rng);  // 60 x 40 pixels on 30 x 20
    CRowOpCopy copy;
    ASSERT_TRUE(canvas->BlendCanvas(other.get(), nullptr, &copy));
    CRasterImage temp;
    ASSERT_EQ(temp.Create(20, 15, keFormatBGR).GetCode(), 0);
    // The visible part is user (0, 0) .. (20, 15), which is 10 and 5 units into the other canvas,
    // or pixels (20, 10) .. (60, 40) at zoom 2. Only this part is resampled, down to 20 x 15.
    const CDoubleRect area = {20.0, 10.0, 60.0, 40.0};
    CResampleOp resample(keResampleBilinear, nullptr, &area);
    ASSERT_EQ(resample.ApplyToImage(&temp, other->GetImage()).GetCode(), 0);
    ASSERT_TRUE(CopyImageRect(expected, {0, 0, 20, 15}, temp, {0, 0, 20, 15}));
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
}

TEST(ImageCanvasDrawTest, InitCompatibleGivesFormatAndBounds)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGR));
    ASSERT_EQ(canvas->SetBounds(3, 4, 23, 14, 1.0), 0);
    std::unique_ptr<CImageCanvas> other(CreateImageCanvas(keFormatNone));
    // A null rectangle takes the canvas's own bounds: 20 units wide at zoom 2 gives 40 pixels.
    ASSERT_TRUE(canvas->InitCompatible(other.get(), nullptr, 2.0));
    EXPECT_EQ(other->GetFormat(), keFormatBGR);
    EXPECT_EQ(other->GetImage()->GetWidth(), 40);
    EXPECT_EQ(other->GetImage()->GetViewFormat(), keFormatBGR);
    std::unique_ptr<CImageCanvas> none(CreateImageCanvas(keFormatNone));
    const CIntRect rect = {0, 0, 5, 5};
    // The calling canvas has no format, so the target falls back to BGRA, replacing the BGR it was
    // given above.
    ASSERT_TRUE(none->InitCompatible(other.get(), &rect, 1.0));
    EXPECT_EQ(other->GetFormat(), keFormatBGRA);
    EXPECT_FALSE(none->InitCompatible(other.get(), &rect, -1.0));
}

TEST(ImageCanvasDrawTest, ImageOperationsWorkOnTheDeviceRectangle)
{
    std::mt19937 rng(12);
    auto canvas = MakeCanvas(keFormatBGRA, {10, 10, 50, 40}, 1.0, rng);
    CRasterImage expected = Copy(*canvas->GetImage());
    CScrollOp scroll(2, 3);
    const CIntRect rect = {15, 12, 45, 60};  // device (5, 2) .. (35, 30)
    ASSERT_EQ(canvas->ApplyImageOp(&scroll, &rect, nullptr), 0);
    CImageOpRequest request;
    // Init has to come before the fields are set, here and before the request is used again below.
    request.Init();
    request.dst = &expected;
    request.regionRect = {5, 2, 35, 30};
    ASSERT_EQ(scroll.Run(&request), 0);
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
    EXPECT_EQ(canvas->ApplyImageOp(nullptr, &rect, nullptr), keErrInvalidArgument);

    // The scroll call moves content by minus the offsets.
    auto tall = MakeCanvas(keFormatGrey, {0, 0, 100, 100}, 1.0, rng);
    const std::vector<uint8_t> before = Pixels(*tall->GetImage());
    // The image is 100 bytes per row, so moving up by 10 rows puts old byte 1000 at byte 0.
    ASSERT_TRUE(tall->Scroll(0, 10, nullptr));
    const std::vector<uint8_t> after = Pixels(*tall->GetImage());
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 9000, before.begin() + 1000));
    // The uncovered last 10 rows are not cleared; they keep their old content.
    EXPECT_TRUE(std::equal(after.begin() + 9000, after.end(), before.begin() + 9000));

    // User offsets and rectangles are scaled by the zoom.
    auto zoomed = MakeCanvas(keFormatBGR, {10, 10, 30, 30}, 2.0, rng);
    expected = Copy(*zoomed->GetImage());
    const CIntRect part = {12, 10, 30, 20};  // device (4, 0) .. (40, 20)
    ASSERT_TRUE(zoomed->Scroll(1, 2, &part));
    // At zoom 2 the user offsets (1, 2) become (2, 4) device pixels, with the same sign as the
    // call's.
    CScrollOp byDevice(2, 4);
    request.Init();
    request.dst = &expected;
    request.regionRect = {4, 0, 40, 20};
    ASSERT_EQ(byDevice.Run(&request), 0);
    EXPECT_EQ(Pixels(*zoomed->GetImage()), Pixels(expected));
}

// Through a mask: where it is full the operation's result, where it is 0
// the pixels as they were.
TEST(ImageCanvasDrawTest, ImageOperationsThroughAMaskKeepWhatItHides)
{
    std::mt19937 rng(19);
    auto canvas = MakeCanvas(keFormatBGR, {0, 0, 40, 30}, 1.0, rng);
    const CRasterImage start = Copy(*canvas->GetImage());
    CRasterImage scrolled = Copy(start);
    CScrollOp scroll(3, 2);
    CImageOpRequest request;
    request.Init();
    request.dst = &scrolled;
    request.regionRect = {4, 4, 36, 26};
    // The model scrolls the whole region as if there were no mask. Content moves left by 3, so
    // column 19, the last one shown, takes its pixels from column 22, which the mask hides.
    ASSERT_EQ(scroll.Run(&request), 0);
    CRasterImage mask;
    ASSERT_EQ(mask.Create(32, 22, keFormatGrey).GetCode(), 0);
    for (int y = 0; y < 22; ++y)
    {
        uint8_t* row = mask.GetRowPtr(y);
        // The mask has the region's size of 32 x 22, and its column 0 lies on device column 4. The
        // full half therefore covers device columns 4 to 19.
        for (int x = 0; x < 32; ++x)
            row[x] = x < 16 ? 255 : 0;
        mask.UnlockRow(y);
    }
    const CIntRect rect = {4, 4, 36, 26};
    ASSERT_EQ(canvas->ApplyImageOp(&scroll, &rect, &mask), 0);
    CRasterImage expected = Copy(start);
    ASSERT_TRUE(CopyImageRect(expected, {4, 4, 20, 26}, scrolled, {4, 4, 20, 26}));
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
}

TEST(ImageCanvasDrawTest, CopiesClipToTheImages)
{
    std::mt19937 rng(13);
    auto canvas = MakeCanvas(keFormatBGR, {10, 10, 50, 40}, 1.0, rng);
    CRasterImage out;
    // The 40 x 30 pixel canvas cuts this to (0, 5) .. (20, 30), and the output is created at the
    // size of what is left, 20 x 25.
    ASSERT_EQ(canvas->CopyTo(&out, {5, 15, 30, 60}), 0);  // device (-5, 5) .. (20, 50)
    ASSERT_EQ(out.GetWidth(), 20);
    ASSERT_EQ(out.GetHeight(), 25);
    CRasterImage part;
    ASSERT_EQ(part.CreateView(*canvas->GetImage(), 0, 5, 20, 30).GetCode(), 0);
    EXPECT_EQ(Pixels(out), Pixels(part));
    CRasterImage untouched;
    // No overlap is success, not an error, and the output image is not even created.
    EXPECT_EQ(canvas->CopyTo(&untouched, {60, 60, 70, 70}), 0);
    EXPECT_FALSE(untouched.HasPixels());

    CRasterImage source;
    MakeImage(source, 30, 12, keFormatBGR, rng);
    CRasterImage expected = Copy(*canvas->GetImage());
    // The source is addressed by device position, not from the rectangle's corner: its pixel (2,
    // 0) lands on device (2, 0). The 30 x 12 source limits the copy on the right and at the
    // bottom.
    ASSERT_EQ(canvas->CopyFrom(source, {12, 0, 60, 60}), 0);  // device (2, -10) .. (50, 50) -> (2, 0) .. (30, 12)
    ASSERT_TRUE(CopyImageRect(expected, {2, 0, 30, 12}, source, {2, 0, 30, 12}));
    EXPECT_EQ(Pixels(*canvas->GetImage()), Pixels(expected));
    EXPECT_EQ(canvas->CopyFrom(source, {100, 100, 110, 110}), 0);

    // User rectangles are taken to device pixels at any zoom.
    auto zoomed = MakeCanvas(keFormatBGRA, {0, 0, 20, 20}, 2.0, rng);
    // The output still holds the earlier 20 x 25 image and has to take the new size. The
    // rectangle's bottom of 60 device pixels is cut to the canvas height of 40, which leaves 30
    // rows.
    ASSERT_EQ(zoomed->CopyTo(&out, {5, 5, 10, 30}), 0);  // device (10, 10) .. (20, 40)
    ASSERT_EQ(out.GetWidth(), 10);
    ASSERT_EQ(out.GetHeight(), 30);
    ASSERT_EQ(part.CreateView(*zoomed->GetImage(), 10, 10, 20, 40).GetCode(), 0);
    EXPECT_EQ(Pixels(out), Pixels(part));
}

}  // namespace
