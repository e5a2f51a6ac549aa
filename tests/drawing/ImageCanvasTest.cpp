// The image canvas: its image, paths painted through masks, rectangles,
// coverage images and text through the glyph sink.
#include "drawing/ImageCanvas.h"

#include "core/ImagingLibrary.h"
#include "core/RowAccess.h"
#include "drawing/Mask.h"
#include "drawing/Path.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/drawing/FakeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using drawing_test::FillRandom;
using drawing_test::Pixels;

// clang-format off
const CMatrix3x3* Temp(const CMatrix3x3& m) { return &m; }
// clang-format on

bool SameRect(const CIntRect& a, const CIntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Owns one reference to a painter and gives it back at the end of the scope, so a failed ASSERT
// that returns early still releases it. Do not copy one: each copy's destructor would release the
// same reference again.
struct CPainterRef
{
    explicit CPainterRef(CPainter* p) : painter(p) {}
    ~CPainterRef()
    {
        // A null painter is accepted and simply has nothing to release.
        if (painter != nullptr)
            painter->Release();
    }
    CPainter* painter;
};

// A five-pointed star (self-intersecting, so the fill rules differ) with
// fractional corners, reaching past the canvas on the left.
CPath* Star(double cx, double cy, double r)
{
    CPath* path = new CPath();
    for (int i = 0; i < 5; ++i)
    {
        // Each step turns 4π/5, or 144 degrees, so the outline joins every second corner of a
        // pentagon and crosses itself. The first corner is straight above the centre with y
        // pointing down: for (20.3, 22.7) and radius 24 it is (20.3, -1.3), above a canvas whose
        // top is 3.
        const double a = -1.5707963 + i * 4.0 * 3.14159265358979 / 5.0;
        const CDoublePoint p = {cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0)
            path->MoveTo(p, nullptr);
        else
            path->LineTo(p, nullptr);
    }
    // Only four lines are added in the loop; closing supplies the fifth edge back to the first
    // corner.
    path->Close();
    return path;
}

// Keeps a star path and the iterator made from it together, so tests can pass the iterator to
// several calls and have both released on any exit.
struct CStar
{
    CStar(double cx, double cy, double r) : path(Star(cx, cy, r)), it(CreatePathIterator(path)) {}
    ~CStar()
    {
        // Released in reverse order of creation, the iterator before the path it was made from.
        it->Release();
        path->Release();
    }
    // Must stay declared before the iterator: members are initialised in declaration order, and
    // the iterator is created from this path.
    CPath* path;
    CPathIterator* it;
};

// The canvas first gets a different format, an offset origin, zoom 2 and a scaled matrix, so each
// value checked after SetImage shows a real reset and not a default that was there all along.
TEST(ImageCanvasTest, SetImageSharesItAndResetsCoordinates)
{
    CRasterImage image;
    ASSERT_EQ(image.Create(640, 480, keFormatBGR).GetCode(), 0);
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGRA));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetKind(), 0);
    ASSERT_EQ(canvas->SetBounds(5, 5, 20, 20, 2.0), 0);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 3.0, 3.0);
    canvas->SetMatrix(&m);
    ASSERT_EQ(canvas->SetImage(image), 0);
    EXPECT_EQ(canvas->GetFormat(), keFormatBGR);
    EXPECT_EQ(canvas->GetZoom(), 1.0);
    EXPECT_TRUE(SameRect(canvas->GetBounds(true), {0, 0, 640, 480}));
    EXPECT_TRUE(SameRect(canvas->GetBounds(false), {0, 0, 640, 480}));
    EXPECT_TRUE(SameRect(canvas->GetClipRect(), {0, 0, 640, 480}));
    EXPECT_TRUE(MatrixIsIdentity(&canvas->GetDeviceMatrix()));
    // Drawing lands in the caller's image.
    const CIntRect spot = {1, 2, 3, 4};
    ASSERT_TRUE(canvas->FillRect(&spot));
    // At three bytes per pixel, byte 3 of row 2 is the first byte of pixel (1, 2), the top left
    // corner of the spot. No fill painter was set, so the canvas's initial one must write 0xFF
    // here.
    EXPECT_EQ(image.GetRowPtr(2)[3], 0xFF);
    image.UnlockRow(2);
    // Its own image again: still the caller's pixels.
    ASSERT_EQ(canvas->SetImage(*canvas->GetImage()), 0);
    // Equal row addresses prove that both images use the same pixel storage; comparing pixel
    // values would also pass for a copy.
    EXPECT_EQ(canvas->GetImage()->GetRowPtr(0), image.GetRowPtr(0));
    EXPECT_EQ(canvas->ReleaseImage(), 0);
    // The first call already let the image go, so a second one is an error. GetImage still returns
    // an object, only one without pixels.
    EXPECT_EQ(canvas->ReleaseImage(), keErrInvalidArgument);
    EXPECT_EQ(canvas->GetImage()->HasPixels(), false);
}

TEST(ImageCanvasTest, SetBoundsMakesTheImageInTheCanvasFormat)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatGrey));
    int count = -1;
    const uint32_t* palette = nullptr;
    // Before any bounds are set there is no image, hence no palette to hand out.
    EXPECT_FALSE(canvas->GetPalette(&count, &palette));
    ASSERT_EQ(canvas->SetBounds(10, 10, 60, 40, 2.0), 0);
    CRasterImage* image = canvas->GetImage();
    ASSERT_TRUE(image->HasPixels());
    // The image size is the size of the bounds times the zoom: (60 - 10) * 2 = 100 wide and (40 -
    // 10) * 2 = 60 high.
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->GetHeight(), 60);
    EXPECT_EQ(image->GetViewFormat(), keFormatGrey);
    ASSERT_TRUE(canvas->GetPalette(&count, &palette));
    EXPECT_EQ(count, 256);
    // The palette is a grey ramp: entry 200 has 0xC8, which is 200, in its three low bytes and
    // zero in the top one.
    EXPECT_EQ(palette[200], 0x00C8C8C8u);
    // The same size keeps the pixels; the user matrix is reset either way.
    const uint8_t* before = image->GetRowPtr(0);
    image->UnlockRow(0);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixTranslate(&m, 4.0, 4.0);
    canvas->SetMatrix(&m);
    // The origin moves, but 50 * 2 by 30 * 2 is again 100 by 60 pixels, so the row address must
    // not change.
    ASSERT_EQ(canvas->SetBounds(0, 0, 50, 30, 2.0), 0);
    EXPECT_EQ(image->GetRowPtr(0), before);
    image->UnlockRow(0);
    // Temp turns the result of GetMatrix into a pointer even if it is a temporary, which lives
    // until the end of this full expression. Do not store that pointer.
    EXPECT_TRUE(MatrixIsIdentity(Temp(canvas->GetMatrix())));
    // A canvas without a format cannot make an image.
    std::unique_ptr<CImageCanvas> none(CreateImageCanvas(keFormatNone));
    EXPECT_EQ(none->SetBounds(0, 0, 10, 10, 1.0), keErrInvalidArgument);
    EXPECT_EQ(canvas->SetBounds(0, 0, 10, 10, 0.0), keErrInvalidArgument);
}

// The reference: the path's mask made and rendered into the painter by hand.
std::vector<uint8_t> PaintedDirectly(const CImageCanvas& canvas, const CRasterImage& start, IPathIterator* path,
                                     CPainter* painter, const CRenderQuality& quality)
{
    // Works on a copy, so the caller can still compare the result with the untouched start image.
    CRasterImage image;
    EXPECT_EQ(image.CopyFrom(start).GetCode(), 0);
    // The mask takes its clip and matrix from the canvas under test, so the canvas must keep the
    // same bounds, clip and matrix between its own drawing and this call.
    CMask* mask =
        CreatePathMask(path, keMaskFill, &quality, &canvas.GetDeviceClip(), &canvas.GetDeviceMatrix(), nullptr, false);
    // Value-initialised, so any field not assigned below is zero.
    CPaintTarget target{};
    target.paintMatrix = canvas.GetDeviceMatrix();
    target.deviceBounds = {0, 0, image.GetWidth(), image.GetHeight()};
    target.deviceClip = canvas.GetDeviceClip();
    target.userBounds = canvas.GetBounds(true);
    target.image = &image;
    // Without a mask there is nothing to paint, and the result is the start image unchanged.
    if (mask != nullptr)
    {
        // The painter is told about the target before the mask renders through it, and Render has
        // to stay between Begin and End.
        EXPECT_TRUE(painter->Begin(target));
        mask->Render(painter, quality.resolveFilter);
        painter->End();
        mask->Release();
    }
    return Pixels(image);
}

TEST(ImageCanvasTest, FilledPathsMatchTheirMaskPaintedDirectly)
{
    struct CCase
    {
        int format;
        int fillRule;
        int antialias;
        double zoom;
        uint32_t color;
        bool clip;
    };
    // The cases vary format, fill rule, antialiasing, zoom, opacity and clip together. The middle
    // of the star is wound twice, so the non-zero rule fills it and the even-odd rule leaves it
    // empty.
    const CCase cases[] = {
        {keFormatBGRA, keFillNonZero, 4, 1.0, 0xFF2040E0, false},
        {keFormatBGRA, keFillEvenOdd, 8, 2.0, 0x80FF8000, true},
        {keFormatBGR, keFillEvenOdd, 1, 1.5, 0xFF00FF00, true},
        {keFormatGrey, keFillNonZero, 2, 2.0, 0xC0FFFFFF, false},
    };
    // A fixed seed gives the same backgrounds in each run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " zoom " << c.zoom << " aa " << c.antialias);
        std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(c.format));
        ASSERT_EQ(canvas->SetBounds(-5, 3, 55, 43, c.zoom), 0);
        // A random background makes wrong blending or stray pixels visible, which a blank image
        // could hide.
        FillRandom(*canvas->GetImage(), rng);
        CRasterImage start;
        ASSERT_EQ(start.CopyFrom(*canvas->GetImage()).GetCode(), 0);
        if (c.clip)
        {
            // The clip is in user coordinates. With the origin at (-5, 3) and zoom 2 it becomes
            // device (10, 14) .. (90, 74).
            const CIntRect clip = {0, 10, 40, 40};
            canvas->SetClipRect(&clip);
        }
        CPainterRef painter(CreateSolidPainter(c.color));
        canvas->SetFillPaint(painter.painter);
        canvas->SetAntialias(c.antialias);
        canvas->SetFillRule(c.fillRule);
        CStar star(20.3, 22.7, 24.0);
        ASSERT_TRUE(canvas->FillPath(star.it, nullptr));
        // Read after antialiasing and fill rule are set, so the reference is made with the
        // settings the canvas has just used.
        CRenderQuality quality = *canvas->GetRenderQuality();
        const std::vector<uint8_t> expected = PaintedDirectly(*canvas, start, star.it, painter.painter, quality);
        EXPECT_EQ(Pixels(*canvas->GetImage()), expected);
        // Without this check, a canvas and a reference that both drew nothing would count as a
        // match.
        EXPECT_NE(Pixels(start), expected);  // something was drawn

        // The same path as a user-pixel mask, filled later, paints the same.
        std::unique_ptr<CImageCanvas> second(CreateImageCanvas(c.format));
        ASSERT_EQ(second->SetBounds(-5, 3, 55, 43, c.zoom), 0);
        // Gives the second canvas the same random background, without which the blended pixels
        // could not be equal.
        ASSERT_EQ(second->CopyFrom(start, second->GetBounds(true)), 0);
        const CIntRect userClip = canvas->GetClipRect();
        second->SetClipRect(c.clip ? &userClip : nullptr);
        second->SetFillPaint(painter.painter);
        second->SetAntialias(c.antialias);
        second->SetFillRule(c.fillRule);
        // Building the mask and painting it are separate steps here. The caller owns the returned
        // mask and releases it after FillMask.
        CMask* mask = second->FillPathToMask(star.it, false, nullptr, true);
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(second->FillMask(mask));
        mask->Release();
        EXPECT_EQ(Pixels(*second->GetImage()), expected);
    }
}

// Checks two separate things on one canvas; the second part compares against the pixels left by
// the first.
TEST(ImageCanvasTest, StrokeMasksUseTheStrokePainterAndTheCounterWindowSkipsCalls)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatGrey));
    ASSERT_EQ(canvas->SetBounds(20, 10, 60, 40, 1.0), 0);
    CPainterRef grey(CreateSolidPainter(0xFF808080));
    canvas->SetStrokePaint(grey.painter);
    // With no fill painter, the grey pixels counted below can only come from the stroke painter.
    canvas->SetFillPaint(nullptr);
    CStar star(40.0, 25.0, 12.0);
    CMask* mask = canvas->StrokePathToMask(star.it, false, nullptr, true);
    ASSERT_NE(mask, nullptr);
    CIntRect before;
    // The canvas origin is (20, 10), so user and device positions differ and a mask left in device
    // position would show up in the second GetBounds.
    mask->GetBounds(&before);
    ASSERT_TRUE(canvas->StrokeMask(mask));
    CIntRect after;
    mask->GetBounds(&after);
    EXPECT_TRUE(SameRect(before, after));  // moved back
    mask->Release();
    const std::vector<uint8_t> stroked = Pixels(*canvas->GetImage());
    EXPECT_NE(std::count(stroked.begin(), stroked.end(), 0x80), 0);

    // With the window on calls 2 .. 2 only, the first fill is skipped.
    CDrawCounterWindow window = {keCounterSetEnabled | keCounterSetCounter | keCounterSetRange, 1, 1, 2, 2};
    ASSERT_TRUE(canvas->DrawCounterWindow(&window));
    canvas->SetFillPaint(grey.painter);
    const CIntRect rect = {20, 10, 30, 20};
    // A skipped call still reports success, so only the pixels tell whether it drew. The counter
    // stands at 1 here, outside 2 .. 2; the next call reaches 2 and draws.
    EXPECT_TRUE(canvas->FillRect(&rect));
    EXPECT_EQ(Pixels(*canvas->GetImage()), stroked);
    EXPECT_TRUE(canvas->FillRect(&rect));
    EXPECT_NE(Pixels(*canvas->GetImage()), stroked);
}

TEST(ImageCanvasTest, FillRectCoversTheClippedDeviceRectangle)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGRA));
    ASSERT_EQ(canvas->SetBounds(10, 20, 40, 50, 2.0), 0);
    const CIntRect clip = {15, 20, 40, 35};
    canvas->SetClipRect(&clip);  // device (10, 0) .. (60, 30)
    CPainterRef painter(CreateSolidPainter(0xFF112233));
    canvas->SetFillPaint(painter.painter);
    const CIntRect rect = {5, 25, 25, 60};  // device (-10, 10) .. (30, 80)
    ASSERT_TRUE(canvas->FillRect(&rect));
    const CRasterImage& image = *canvas->GetImage();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // The intersection of the two device rectangles: x from max(-10, 10) to min(30, 60), y
            // from max(10, 0) to min(80, 30).
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            // Painter colours hold red in the lowest byte while the image stores blue first, so
            // 0xFF112233 reads back with its red and blue bytes swapped. Pixels outside stay at
            // the zero of a new image.
            const uint32_t expected = inside ? 0xFF332211u : 0u;
            const uint32_t got =
                row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | uint32_t(row[4 * x + 3]) << 24;
            ASSERT_EQ(got, expected) << x << ", " << y;
        }
        image.UnlockRow(y);
    }
    // Without a rectangle the whole clip is filled.
    canvas->SetFillPaint(nullptr);
    // The fill painter is unset too, so this checks only that the call succeeds, not what it
    // paints.
    EXPECT_TRUE(canvas->FillRect(nullptr));
}

TEST(ImageCanvasTest, CoverageImagesLandAtTheRoundedTranslation)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatGrey));
    ASSERT_EQ(canvas->SetBounds(0, 0, 30, 20, 1.0), 0);
    CRasterImage coverage;
    ASSERT_EQ(coverage.Create(4, 3, keFormatGrey).GetCode(), 0);
    for (int y = 0; y < 3; ++y)
    {
        uint8_t* row = coverage.GetRowPtr(y);
        // A checkerboard reveals a shift by one pixel in either direction, which a solid block
        // would show only at its edges.
        for (int x = 0; x < 4; ++x)
            row[x] = (x + y) % 2 == 0 ? 255 : 0;
        coverage.UnlockRow(y);
    }
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    // The fractions tell rounding from its alternatives: 2.6 goes to 3 where truncation gives 2,
    // and 3.4 goes to 3 where rounding up gives 4. Adding the offset (5, 1) gives (8, 4).
    MatrixTranslate(&m, 2.6, 3.4);
    canvas->SetMatrix(&m);
    const CIntRect offset = {5, 1, 0, 0};
    ASSERT_TRUE(canvas->FillCoverageImage(coverage, &offset));  // at (8, 4)
    const CRasterImage& image = *canvas->GetImage();
    for (int y = 0; y < 20; ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < 30; ++x)
        {
            const bool in = x >= 8 && x < 12 && y >= 4 && y < 7 && (x - 8 + y - 4) % 2 == 0;
            ASSERT_EQ(row[x], in ? 255 : 0) << x << ", " << y;
        }
        image.UnlockRow(y);
    }
    // Under a rotation the image can no longer be placed by a translation alone, so both the fill
    // and the stroke call must refuse.
    MatrixRotate(&m, 0.3);
    canvas->SetMatrix(&m);
    EXPECT_FALSE(canvas->FillCoverageImage(coverage, nullptr));
    EXPECT_FALSE(canvas->StrokeCoverageImage(coverage, nullptr));
}

// ---- Text ---------------------------------------------------------------------------------

class CBitmapFont : public CFakeFont
{
public:
    // Lets the canvas choose glyph bitmaps even with antialiasing on, where the plain fake font
    // gets outlines.
    bool PrefersGlyphBitmaps() override { return true; }
};

// Red where a glyph of "AWB" from (10, 20) lies: the glyph boxes
// (pen + (1, -8)) .. (pen + (7, 0)), pens 10 apart except after 'W' (14);
// columnStep 2 keeps only every other column of each box.
std::vector<uint8_t> ExpectedGlyphs(int width, int height, int columnStep)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3, 0);
    double pen = 10.0;
    for (const char c : {'A', 'W', 'B'})
    {
        // The pen stands at 10, 20 and 34 for the three glyphs, so the boxes start at columns 11,
        // 21 and 35.
        const int left = static_cast<int>(pen) + 1;
        for (int y = 12; y < 20; ++y)
            for (int x = left; x < left + 6; x += columnStep)
            {
                uint8_t* p = &out[(static_cast<size_t>(y) * width + x) * 3];
                p[2] = 0xFF;  // BGR
            }
        pen += CFakeFont::Advance(static_cast<uint32_t>(c));
    }
    return out;
}

// Returns the pixels through a pointer because ASSERT macros need a void function. A failed one
// leaves only this helper, with the output not yet written.
void DrawGlyphs(IFont* font, int antialias, bool bitmaps, std::vector<uint8_t>* pixels)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGR));
    ASSERT_EQ(canvas->SetBounds(0, 0, 60, 30, 1.0), 0);
    CPainterRef red(CreateSolidPainter(0xFF0000FF));
    canvas->SetFillPaint(red.painter);
    // Without a stroke painter no pen stands in the way of glyph bitmaps.
    canvas->SetStrokePaint(nullptr);
    canvas->SetAntialias(antialias);
    canvas->SetGlyphBitmapSettings(bitmaps ? 1 : 0, 0);
    canvas->SetQualityOption(1);
    canvas->SetFont(font);
    canvas->SetTextOrigin({10.0, 20.0});
    CCharIterator text("AWB");
    ASSERT_TRUE(canvas->DrawText(nullptr, &text));
    // Drawing moves the text origin by the sum of the advances: 10 + 10 + 14 + 10 = 44.
    EXPECT_EQ(canvas->GetTextOrigin().x, 44.0);
    *pixels = Pixels(*canvas->GetImage());
    canvas->SetFont(nullptr);
}

TEST(ImageCanvasTest, GlyphsLandWhereTheirRecordsSay)
{
    // The glyph boxes lie on whole pixels, so antialiased outlines have no partly covered edges
    // and can be compared exactly with the same picture as the bitmaps.
    const std::vector<uint8_t> full = ExpectedGlyphs(60, 30, 1);
    std::vector<uint8_t> got;

    CFakeFont outlines;
    outlines.m_bitmaps = false;
    DrawGlyphs(&outlines, 4, false, &got);
    EXPECT_EQ(got, full) << "outline glyphs";
    // The pixels are the same for outlines and 8-bit bitmaps, so the font's list of rendered
    // depths is what shows which route was taken. Here no bitmap was requested.
    EXPECT_TRUE(outlines.renderedBits.empty());

    CBitmapFont grey;
    DrawGlyphs(&grey, 4, false, &got);
    EXPECT_EQ(got, full) << "8-bit bitmap glyphs";
    // One entry per glyph, each rendered at 8 bits because antialiasing is on.
    EXPECT_EQ(grey.renderedBits, std::vector<int>(3, 8));

    // 1-bit rows of the fake font set every other pixel, the first included.
    CFakeFont bits;
    DrawGlyphs(&bits, 1, true, &got);
    EXPECT_EQ(got, ExpectedGlyphs(60, 30, 2)) << "1-bit bitmap glyphs";
    EXPECT_EQ(bits.renderedBits, std::vector<int>(3, 1));
}

TEST(ImageCanvasTest, GlyphBitmapsNeedNoPenAndTheRightQuality)
{
    std::unique_ptr<CImageCanvas> canvas(CreateImageCanvas(keFormatBGR));
    ASSERT_EQ(canvas->SetBounds(0, 0, 10, 10, 1.0), 0);
    CFakeFont font;
    canvas->SetFont(&font);
    canvas->SetAntialias(1);
    canvas->SetGlyphBitmapSettings(1, 0);
    canvas->SetQualityOption(1);
    EXPECT_FALSE(canvas->CanUseGlyphBitmaps());  // the white stroke painter with a 1-pixel pen
    // A zero pen width is enough to allow bitmaps; the stroke painter itself stays set.
    canvas->SetPenWidth(0.0, 0);
    EXPECT_TRUE(canvas->CanUseGlyphBitmaps());
    canvas->SetAntialias(4);
    EXPECT_FALSE(canvas->CanUseGlyphBitmaps());  // the fake font does not prefer them
    CBitmapFont prefers;
    canvas->SetFont(&prefers);
    EXPECT_TRUE(canvas->CanUseGlyphBitmaps());
    // Also detaches the fonts, which are declared after the canvas and so are destroyed before it.
    canvas->SetFont(nullptr);
    EXPECT_FALSE(canvas->CanUseGlyphBitmaps());
}

}  // namespace
