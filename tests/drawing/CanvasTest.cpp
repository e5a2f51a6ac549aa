/*
 * Tests the state a canvas keeps and what it hands on for painting, without rendering a pixel. A
 * subclass stubs the drawing overrides and has PaintPath append a snapshot of the arguments and
 * the canvas state in force. The tests set bounds, zoom, matrix, clip, pen or font, call a draw
 * method, then compare the snapshots with the state read back afterwards, which shows both what
 * was changed for the call and what was put back. Mask tests work on returned masks instead.
 * Rectangles are left, top, right, bottom, and user coordinates become device pixels by
 * subtracting the bounds' top-left and multiplying by the zoom.
 */
#include "drawing/Canvas.h"

#include "core/ImagingLibrary.h"
#include "drawing/Mask.h"
#include "drawing/Path.h"
#include "tests/drawing/FakeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace
{

// The state half of a canvas: PaintPath records what it was handed.
class CRecordingCanvas : public CCanvas
{
public:
    // Values are copied while PaintPath runs. State that the canvas swaps in for one call and then
    // restores is visible here and nowhere else.
    struct CCall
    {
        int maskType;
        CPainter* painter;
        int fillRule;
        CIntRect deviceClip;
        CIntRect deviceBounds;
        CMatrix3x3 deviceMatrix;
        double flatness;
        int qualityFillRule;
        bool deviceWidth;
        int records;
    };
    std::vector<CCall> calls;

    // The stubs return fixed values and leave calls alone, so an entry in calls can only come from
    // PaintPath.
    int GetKind() const override { return 0; }
    bool GetPalette(int*, const uint32_t**) override { return false; }
    bool Scroll(int, int, const CIntRect*) override { return false; }
    bool FillRect(const CIntRect*) override { return false; }
    bool FillMask(CMask*) override { return false; }
    bool StrokeMask(CMask*) override { return false; }
    bool FillCoverageImage(const CRasterImage&, const CIntRect*) override { return false; }
    bool StrokeCoverageImage(const CRasterImage&, const CIntRect*) override { return false; }
    bool InitCompatible(ICanvas*, const CIntRect*, double) override { return false; }
    bool BlendCanvas(ICanvas*, const CIntRect*, const CRowOp*) override { return false; }
    int ApplyImageOp(CImageOp*, const CIntRect*, const CRasterImage*) override { return 101; }
    bool DrawImageSampled(CRowOp*, const CIntRect*, const CRasterImage&, const CIntRect*, const CImageReaderSettings&,
                          bool) override
    {
        return false;
    }
    bool DrawImage(CRowOp*, const CIntRect*, const CRasterImage&, const CIntRect*) override { return false; }
    bool DrawImageTransformed(CRowOp*, const CIntRect*, const CRasterImage&, const CMatrix3x3*,
                              const CImageReaderSettings*) override
    {
        return false;
    }
    int DrawImageScaled(const CRasterImage&, const CDoubleRect&, int, int, CRowOp*) override { return 101; }
    bool DrawCheckerboard(const CRasterImage&, int, uint32_t, uint32_t, int, int) override { return false; }
    int CopyTo(CRasterImage*, const CIntRect&) override { return 101; }
    int CopyFrom(const CRasterImage&, const CIntRect&) override { return 101; }
    int SetImage(const CRasterImage&) override { return 101; }
    int ReleaseImage() override { return 101; }
    bool DrawGlyphBitmap(const CRasterImage&, const CDoubleRect&) override { return false; }
    bool CanUseGlyphBitmaps() override { return false; }

    bool PaintPath(IPathIterator* path, int maskType, CPainter* painter, int fillRule, const CMatrix3x3*) override
    {
        int records = 0;
        // One iterator serves several draw calls in these tests, so it is rewound first; a second
        // pass would otherwise find the path already consumed.
        path->Reset();
        const CPathRecord* batch = nullptr;
        int n = 0;
        // Next hands out records in batches, so the total is the sum of the batch sizes and not
        // the number of rounds.
        while (path->Next(&batch, &n))
            records += n;
        calls.push_back({maskType, painter, fillRule, m_deviceClip, m_deviceBounds, m_deviceMatrix, m_quality.flatness,
                         m_quality.fillRule, m_pen.IsDeviceWidth(), records});
        return true;
    }
};

// Builds a closed path with three corners, (12,12), (30,12) and (30,30); the closing edge is the
// diagonal x = y, and points with x greater than y lie inside. The caller owns the returned
// reference and must release it.
CPath* Square()
{
    CPath* path = new CPath();
    path->MoveTo({12.0, 12.0}, nullptr);
    path->LineTo({30.0, 12.0}, nullptr);
    path->LineTo({30.0, 30.0}, nullptr);
    path->Close();
    return path;
}

// Owns one path and one iterator over it. Members are initialised in declaration order, so path
// must stay above it; the destructor releases them in reverse.
struct CPathHolder
{
    CPath* path = Square();
    CPathIterator* it = CreatePathIterator(path);
    ~CPathHolder()
    {
        it->Release();
        path->Release();
    }
};

bool SameRect(const CIntRect& a, const CIntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(CanvasTest, BoundsZoomAndClipMapToDevicePixels)
{
    CRecordingCanvas canvas;
    // The 50 by 50 user area at zoom 2 gives 100 by 100 device pixels starting at 0,0.
    ASSERT_EQ(canvas.SetBounds(10, 10, 60, 60, 2.0), 0);
    EXPECT_TRUE(SameRect(canvas.GetBounds(false), {0, 0, 100, 100}));
    EXPECT_TRUE(SameRect(canvas.GetBounds(true), {10, 10, 60, 60}));
    canvas.SetMatrix(nullptr);
    CDoublePoint p = {10.0, 10.0};
    // With no user matrix the point (10,10) maps to ((10 - 10) * 2, (10 - 10) * 2) = (0,0).
    MatrixTransformPoint(&canvas.GetDeviceMatrix(), &p);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    // The top, 5, lies above the bounds and is cut to 10. In device pixels the clip is then
    // (20-10)*2 = 20, (10-10)*2 = 0, (40-10)*2 = 60 and (45-10)*2 = 70.
    const CIntRect clip = {20, 5, 40, 45};
    canvas.SetClipRect(&clip);
    EXPECT_TRUE(SameRect(canvas.GetClipRect(), {20, 10, 40, 45}));
    EXPECT_TRUE(SameRect(canvas.GetDeviceClip(), {20, 0, 60, 70}));
    EXPECT_TRUE(SameRect(canvas.DeviceToUser(canvas.GetDeviceClip()), canvas.GetClipRect()));
    canvas.SetClipRect(nullptr);
    EXPECT_TRUE(SameRect(canvas.GetDeviceClip(), {0, 0, 100, 100}));
    // A user matrix comes after the zoom and the shift.
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixTranslate(&m, 5.0, 0.0);
    canvas.SetMatrix(&m);
    p = {10.0, 10.0};
    MatrixTransformPoint(&canvas.GetDeviceMatrix(), &p);
    // The translation counts in user units: (10 + 5 - 10) * 2 = 10. Moving by 5 after the zoom
    // would give 5.
    EXPECT_EQ(p.x, 10.0);
    EXPECT_EQ(p.y, 0.0);
}

// A zoom that is not finite and positive would map everything to nothing
// (or to infinities); it is refused and nothing changes.
TEST(CanvasTest, ZoomsThatAreNotPositiveAndFiniteAreRefused)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 40, 30, 1.0), 0);
    for (double zoom : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // The bounds passed here differ from those set above, so a call that stored them before
        // rejecting the zoom would show up in the next check. NaN needs its own case because it
        // compares false with everything.
        EXPECT_EQ(canvas.SetBounds(5, 5, 10, 10, zoom), keErrInvalidArgument) << zoom;
        EXPECT_TRUE(SameRect(canvas.GetBounds(true), {0, 0, 40, 30}));
        EXPECT_EQ(canvas.GetZoom(), 1.0);
    }
}

TEST(CanvasTest, SavedStatesBringBackStateButNotBounds)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 50, 50, 1.0), 0);
    // With nothing saved, both restore calls report false.
    EXPECT_FALSE(canvas.RestoreState());
    EXPECT_FALSE(canvas.RestoreAllStates());
    CFakeFont font;
    canvas.SetFont(&font);
    CPainter* red = CreateSolidPainter(0xFF0000FF);
    canvas.SetFillPaint(red);
    canvas.SetFillOpacity(77);
    const double dashes[] = {3.0, 1.0};
    canvas.SetDash(dashes, 2, 0.5);
    ASSERT_TRUE(canvas.SaveState());
    EXPECT_EQ(font.m_refs, 3);  // caller, canvas, state

    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 3.0, 3.0);
    canvas.SetMatrix(&m);
    // The painter is removed before the opacity is set to 10, so that value has no painter to
    // reach and red keeps 77. Swapping these two lines would change what the check on red sees.
    canvas.SetFillPaint(nullptr);
    canvas.SetFillOpacity(10);
    canvas.SetPenWidth(7.0, 0);
    canvas.SetDash(nullptr, 0, 0.0);
    canvas.SetAntialias(2);
    canvas.SetFont(nullptr);
    canvas.SetTextOrigin({4.0, 5.0});
    // The bounds change between save and restore; the restored canvas must keep these 20 by 20
    // bounds while the rest goes back.
    ASSERT_EQ(canvas.SetBounds(0, 0, 20, 20, 1.0), 0);

    ASSERT_TRUE(canvas.RestoreState());
    EXPECT_TRUE(MatrixIsIdentity(&canvas.GetDeviceMatrix()));
    EXPECT_TRUE(SameRect(canvas.GetBounds(true), {0, 0, 20, 20}));
    EXPECT_EQ(canvas.GetFillPaint(), red);
    EXPECT_EQ(red->GetOpacity(), 77);  // it was not the fill painter when 10 was set
    EXPECT_EQ(canvas.GetPen().width, 1.0);
    ASSERT_EQ(canvas.GetPen().DashCount(), 2);
    EXPECT_EQ(canvas.GetPen().Dashes()[0], 3.0);
    EXPECT_EQ(canvas.GetAntialias(), GetDefaultRenderQuality()->antialias);
    EXPECT_EQ(canvas.GetTextOrigin().x, 0.0);
    IFont* got = nullptr;
    canvas.GetFont(&got);
    EXPECT_EQ(got, &font);
    // The saved state's reference is gone once it is restored, which leaves the caller and the
    // canvas.
    EXPECT_EQ(font.m_refs, 2);
    EXPECT_FALSE(canvas.RestoreAllStates());
    // Two states are stacked so that a single RestoreAllStates has to empty the stack; the
    // RestoreState after it then finds nothing.
    ASSERT_TRUE(canvas.SaveState());
    ASSERT_TRUE(canvas.SaveState());
    EXPECT_TRUE(canvas.RestoreAllStates());
    EXPECT_FALSE(canvas.RestoreState());
    // The font is a local declared after the canvas, so it is destroyed first. Detaching it keeps
    // the canvas from holding a pointer to a dead object, and brings the count back to the
    // caller's 1.
    canvas.SetFont(nullptr);
    EXPECT_EQ(font.m_refs, 1);
    red->Release();
}

// clang-format off
double* FailingDashAlloc(size_t) { return nullptr; }
// clang-format on

// A state whose dash copy cannot be allocated fails the call; nothing throws
// and the canvas keeps its own pen.
TEST(CanvasTest, SaveStateFailsWhenTheCopyCannotAllocate)
{
    CRecordingCanvas canvas;
    const double dashes[] = {2.0, 2.0, 1.0};
    // The dashes are set while allocation still works; the failing allocator goes in just for the
    // save.
    ASSERT_TRUE(canvas.SetDash(dashes, 3, 0.0));
    const DashArrayAllocFn previous = SetDashArrayAllocator(FailingDashAlloc);
    // Starts as true so that the check below passes only if SaveState itself returned false.
    bool saved = true;
    EXPECT_NO_THROW(saved = canvas.SaveState());
    // The allocator is not tied to this canvas, so it is put back before the checks; leaving it
    // would make later dash copies fail too.
    SetDashArrayAllocator(previous);
    EXPECT_FALSE(saved);
    // A failed save must not leave a half-made state on the stack for a restore to pick up.
    EXPECT_FALSE(canvas.RestoreState());
    EXPECT_EQ(canvas.GetPen().DashCount(), 3);
}

TEST(CanvasTest, OpacitiesGoToTheirOwnPainters)
{
    CRecordingCanvas canvas;
    // The opacity is set before the painter exists. The canvas remembers 128 and applies it when
    // the painter is assigned, while the fill painter stays at 255.
    canvas.SetStrokeOpacity(128);
    CPainter* painter = CreateSolidPainter(0xFF00FF00);
    canvas.SetStrokePaint(painter);
    EXPECT_EQ(painter->GetOpacity(), 128);
    EXPECT_EQ(canvas.GetFillPaint()->GetOpacity(), 255);
    painter->Release();
    canvas.SetFillPaint(nullptr);
    EXPECT_FALSE(canvas.IsFillPaintOpaque());
}

TEST(CanvasTest, DrawCounterWindowLetsOnlyItsCallsDraw)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 50, 50, 1.0), 0);
    // After the flags come enabled 1, counter 1 and the range 3 to 3. The counter steps once per
    // draw call, so it matches call in the loop and ends at 6 after five calls.
    CDrawCounterWindow window = {keCounterSetEnabled | keCounterSetCounter | keCounterSetRange, 1, 1, 3, 3};
    ASSERT_TRUE(canvas.DrawCounterWindow(&window));
    CPathHolder square;
    std::vector<size_t> drawn;
    for (int call = 1; call <= 5; ++call)
    {
        const size_t before = canvas.calls.size();
        // A call outside the range still returns true, so the size of calls is what tells a drawn
        // call from a skipped one.
        EXPECT_TRUE(canvas.FillPath(square.it, nullptr));
        if (canvas.calls.size() != before)
            drawn.push_back(static_cast<size_t>(call));
    }
    EXPECT_EQ(drawn, std::vector<size_t>{3});
    // With the get flags the canvas fills the same structure in, so the zeros here are
    // overwritten.
    CDrawCounterWindow read = {keCounterGetEnabled | keCounterGetCounter | keCounterGetRange, 0, 0, 0, 0};
    ASSERT_TRUE(canvas.DrawCounterWindow(&read));
    EXPECT_EQ(read.enabled, 1);
    EXPECT_EQ(read.counter, 6);
    EXPECT_EQ(read.first, 3);
    EXPECT_EQ(read.last, 3);
}

TEST(CanvasTest, FillAndStrokeChooseMaskTypesAndRules)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 50, 50, 1.0), 0);
    canvas.SetFillRule(keFillEvenOdd);
    CPathHolder square;
    ASSERT_TRUE(canvas.FillPath(square.it, nullptr));
    ASSERT_TRUE(canvas.StrokePath(square.it, nullptr));
    canvas.SetAntialias(1);
    ASSERT_TRUE(canvas.StrokePath(square.it, nullptr));
    canvas.SetPenWidth(0.0, 0);
    // A pen of zero width succeeds without reaching PaintPath, which is why four stroke and fill
    // calls after the first leave just three entries in total.
    ASSERT_TRUE(canvas.StrokePath(square.it, nullptr));  // nothing to stroke
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].maskType, 0);
    EXPECT_EQ(canvas.calls[0].fillRule, keFillEvenOdd);
    EXPECT_EQ(canvas.calls[0].painter, canvas.GetFillPaint());
    EXPECT_EQ(canvas.calls[1].maskType, 1);
    EXPECT_EQ(canvas.calls[1].fillRule, keFillNonZero);  // strokes always fill non-zero
    EXPECT_EQ(canvas.calls[1].painter, canvas.GetStrokePaint());
    EXPECT_EQ(canvas.calls[2].maskType, 3);  // thin line without antialiasing
}

// Device-width strokes (glyph outlines among them) are clipped by the
// current device clip, and the canvas is whole again afterwards.
TEST(CanvasTest, DeviceWidthStrokesKeepTheDeviceClip)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(10, 10, 60, 60, 2.0), 0);
    canvas.SetMatrix(nullptr);
    const CIntRect clip = {20, 20, 40, 40};
    canvas.SetClipRect(&clip);
    canvas.SetPenWidth(1.5, 1);
    CPathHolder square;
    ASSERT_TRUE(canvas.StrokePath(square.it, nullptr));
    ASSERT_EQ(canvas.calls.size(), 1u);
    // The user clip 20 to 40 becomes (20-10)*2 = 20 to (40-10)*2 = 60. It must hold even though
    // the matrix is identity during the call.
    EXPECT_TRUE(SameRect(canvas.calls[0].deviceClip, {20, 20, 60, 60}));
    EXPECT_TRUE(SameRect(canvas.calls[0].deviceBounds, {0, 0, 100, 100}));
    EXPECT_TRUE(MatrixIsIdentity(&canvas.calls[0].deviceMatrix));
    // These getters read the canvas after the call, so they fail if the clip, bounds, zoom or
    // matrix swapped in for the stroke were left behind.
    EXPECT_TRUE(SameRect(canvas.GetClipRect(), clip));
    EXPECT_TRUE(SameRect(canvas.GetBounds(true), {10, 10, 60, 60}));
    EXPECT_EQ(canvas.GetZoom(), 2.0);
    EXPECT_EQ(canvas.GetDeviceMatrix().m[0][0], 2.0);
}

TEST(CanvasTest, GlyphPathsFillNonZeroThenStrokeAtDeviceWidth)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 50, 50, 1.0), 0);
    canvas.SetFillRule(keFillEvenOdd);
    canvas.SetFlatness(0.2);
    CPathHolder square;
    ASSERT_TRUE(canvas.DrawGlyphPath(square.it, nullptr, 1e-6));
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].fillRule, keFillNonZero);
    // The flatness passed to DrawGlyphPath replaces the canvas's own 0.2 for the call, and the
    // non-zero rule replaces even-odd; both are back afterwards.
    EXPECT_EQ(canvas.calls[0].flatness, 1e-6);
    EXPECT_FALSE(canvas.calls[0].deviceWidth);
    EXPECT_TRUE(canvas.calls[1].deviceWidth);
    EXPECT_EQ(canvas.GetFillRule(), keFillEvenOdd);
    EXPECT_EQ(canvas.GetRenderQuality()->flatness, 0.2);
    EXPECT_FALSE(canvas.GetPen().IsDeviceWidth());
    // A null path counts as nothing to draw and succeeds.
    EXPECT_TRUE(canvas.DrawGlyphPath(nullptr, nullptr, 0.05));
}

TEST(CanvasTest, GlyphMetricsScaleAdvancesAndFollowTheFontsCharset)
{
    CRecordingCanvas canvas;
    CCharIterator text("AW\x81\x40");
    CGlyphRecord records[4] = {};
    EXPECT_EQ(canvas.GetGlyphMetrics(records, 4, &text), -1);  // no font

    CFakeFont shiftJis(128);
    canvas.SetFont(&shiftJis);
    canvas.SetTextScale(2.0);
    // Charset 128 makes 0x81 0x40 one character, so the four bytes give three records. The scale
    // of 2 turns advances of 10, 14 and 10 into 20, 28 and 20.
    ASSERT_EQ(canvas.GetGlyphMetrics(records, 4, &text), 3);
    EXPECT_EQ(records[0].advanceX, 20.0);
    EXPECT_EQ(records[1].advanceX, 28.0);
    EXPECT_EQ(records[2].advanceX, 20.0);
    EXPECT_EQ(records[2].font[1], -8.0);
    EXPECT_EQ(text.GetCodePage(), 0);  // set for the call only
    // Room for two records limits the result to two. The iterator was read to its end by the call
    // before, so metrics must start again from the first character.
    EXPECT_EQ(canvas.GetGlyphMetrics(records, 2, &text), 2);

    CFakeFont western(0);
    canvas.SetFont(&western);
    CCharIterator bytes("A\x81\x40");
    EXPECT_EQ(canvas.GetGlyphMetrics(records, 4, &bytes), -1);  // 0x81 alone has no record
    // Both fonts are declared after the canvas and die before it, so the last one set is detached
    // here.
    canvas.SetFont(nullptr);
}

TEST(CanvasTest, DrawTextMovesTheTextOriginAndPreparesTheFont)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(0, 0, 100, 100, 2.0), 0);
    canvas.SetMatrix(nullptr);
    CCharIterator text("ABC");
    EXPECT_TRUE(canvas.DrawText(nullptr, &text));  // no font: nothing drawn
    EXPECT_TRUE(canvas.calls.empty());
    CFakeFont font;
    canvas.SetFont(&font);
    canvas.SetTextScale(2.0);
    canvas.SetTextOrigin({1.0, 30.0});
    ASSERT_TRUE(canvas.DrawText(nullptr, &text));
    EXPECT_EQ(font.preparedScale, 2.0);
    // Three glyphs with an advance of 10, scaled by 2, move the origin from 1 to 1 + 3 * 20 = 61;
    // y does not move.
    EXPECT_EQ(canvas.GetTextOrigin().x, 61.0);
    EXPECT_EQ(canvas.GetTextOrigin().y, 30.0);
    // Each glyph is filled, then stroked at device width (a stroke painter is set).
    ASSERT_EQ(canvas.calls.size(), 6u);
    for (size_t i = 0; i < canvas.calls.size(); ++i)
    {
        EXPECT_EQ(canvas.calls[i].painter, i % 2 == 0 ? canvas.GetFillPaint() : canvas.GetStrokePaint()) << i;
        EXPECT_EQ(canvas.calls[i].deviceWidth, i % 2 == 1) << i;
        EXPECT_GT(canvas.calls[i].records, 0) << i;
    }
    canvas.SetFillPaint(nullptr);
    canvas.SetStrokePaint(nullptr);
    // Clearing the earlier six entries lets the next check speak for the call without painters
    // alone, which also must leave the origin at 61.
    canvas.calls.clear();
    EXPECT_TRUE(canvas.DrawText(nullptr, &text));  // no painter: nothing drawn
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(canvas.GetTextOrigin().x, 61.0);
    canvas.SetFont(nullptr);
}

bool MaskBoundsAre(CMask* mask, const CIntRect& expected)
{
    CIntRect bounds;
    mask->GetBounds(&bounds);
    return SameRect(bounds, expected);
}

// Masks come back in user pixels: device pixels moved by the bounds' top-left.
TEST(CanvasTest, PathMasksLieInUserPixels)
{
    CRecordingCanvas canvas;
    ASSERT_EQ(canvas.SetBounds(10, 10, 60, 60, 2.0), 0);
    canvas.SetMatrix(nullptr);
    CPathHolder square;  // user 12..30: device 4..40
    // A returned mask belongs to the caller, which releases it.
    CMask* fill = canvas.FillPathToMask(square.it, false, nullptr, false);
    ASSERT_NE(fill, nullptr);
    // Device 4 to 40 shifted by 10 is 14 to 50, and the right and bottom edges are exclusive,
    // hence 51.
    EXPECT_TRUE(MaskBoundsAre(fill, {14, 14, 51, 51}));
    // Mask pixel (30,16) is device (20,6), or user (20,13), where x is greater than y; (16,30)
    // mirrors it to the other side of the diagonal.
    EXPECT_TRUE(fill->HitTest(30, 16));
    EXPECT_FALSE(fill->HitTest(16, 30));  // below the diagonal edge
    fill->Release();

    const CIntRect clip = {10, 10, 20, 20};
    canvas.SetClipRect(&clip);
    CMask* runs = canvas.FillPathToMask(square.it, true, nullptr, true);
    ASSERT_NE(runs, nullptr);
    // The clip's right edge, user 20, is device 20 and so 30 in the mask's pixels: the zoom is
    // applied and only the shift is undone.
    EXPECT_TRUE(MaskBoundsAre(runs, {14, 14, 30, 30}));
    EXPECT_TRUE(runs->HitTest(28, 16));
    runs->Release();

    CMask* stroke = canvas.StrokePathToMask(square.it, false, nullptr, false);
    ASSERT_NE(stroke, nullptr);
    CIntRect bounds;
    stroke->GetBounds(&bounds);
    EXPECT_LT(bounds.left, 14);  // the pen reaches past the outline
    stroke->Release();
    canvas.SetPenWidth(0.0, 0);
    // Nothing to stroke gives a null pointer, not an empty mask, so callers must check before
    // using the result.
    EXPECT_EQ(canvas.StrokePathToMask(square.it, false, nullptr, false), nullptr);
}

}  // namespace
