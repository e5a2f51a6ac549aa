/*
 * Paints spans and rectangles with solid, checker and image painters and compares the targets byte
 * for byte with a reference. The main test recomputes the result pixel by pixel: CSourceModel
 * gives the colour, the test weights its alpha, and CompositeModelRow blends the row into a second
 * image that began with the same pixels. A painter is configured first, then used between Begin
 * and End, and may be begun again on another target. MakeTarget leaves the composite operation
 * null, which lets opaque spans be written directly; tests that need blending set one. The pixel
 * sources are also tested without a painter.
 */
#include "drawing/Painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "core/PixelMath.h"
#include "core/RowBlend.h"
#include "core/SharedTables.h"
#include "drawing/CheckerSource.h"
#include "drawing/ImagePatternSource.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace drawing_test;

namespace
{

// Both sizes are odd, so the half-size mask, 12 x 5, does not divide them evenly, and an error in
// the last column or row would show.
constexpr int kW = 23;
constexpr int kH = 9;
// Colours hold alpha, blue, green and red from the high byte down, so blue is 0x33, green 0x66 and
// red 0x99.
constexpr uint32_t kSolid = 0xC8336699u;  // alpha 200
// The alpha byte of the two checker colours is 0, yet checkers are painted opaque, so the expected
// values add 0xFF000000.
constexpr uint32_t kColor1 = 0x00102030u;
constexpr uint32_t kColor2 = 0x00E0D0C0u;

// Painters are given back through Release and not delete, so unique_ptr needs this deleter.
// unique_ptr does not call it for null, so a factory that returns null needs no special case.
struct CPainterRelease
{
    void operator()(CPainter* p) const { p->Release(); }
};
using CPainterPtr = std::unique_ptr<CPainter, CPainterRelease>;

// Describes painting the whole image with an identity matrix. The mask image and the composite
// operation stay null for the caller to set. The clip is passed on as given and may be larger than
// the image.
CPaintTarget MakeTarget(CRasterImage& image, const CIntRect& clip)
{
    CPaintTarget t{};
    MatrixSetIdentity(&t.paintMatrix);
    t.deviceBounds = {0, 0, image.GetWidth(), image.GetHeight()};
    t.deviceClip = clip;
    // The user bounds set where a pattern begins. With their origin at (0, 0), a pattern drawn 1:1
    // lines up with the target's pixels, which CSourceModel relies on.
    t.userBounds = t.deviceBounds;
    t.maskArea = {0, 0, static_cast<double>(image.GetWidth()), static_cast<double>(image.GetHeight())};
    // Nearest sampling keeps the stretched mask predictable: a target pixel takes exactly one mask
    // pixel, which the model finds by halving x and y.
    t.maskSettings = {keSamplerNearest, keWrapClamp, 0, 0};
    t.image = &image;
    return t;
}

// ASSERT macros need a function returning void, so the image is filled through a reference. A
// failure here ends only this helper, and the calling test goes on.
void RandomImage(CRasterImage& image, int w, int h, int format, std::mt19937& rng)
{
    ASSERT_EQ(0, image.Create(w, h, format).GetCode());
    FillRandom(image, rng);
}

// The colours the sources give, as straight BGRA.
struct CSourceModel
{
    int kind;
    const CRasterImage* pattern;  // BGRA, drawn 1:1
    // Must agree with MakePainter, which uses the same cell size of 3 and draws the image without
    // a matrix. The coordinates must not be negative, since the divisions round toward zero and
    // the pattern row is addressed directly.
    void Pixel(int x, int y, uint8_t* bgra) const
    {
        uint32_t c = kSolid;
        // The parity of the cell column plus the cell row picks the colour: (3, 0) gives 1 and the
        // second colour, (3, 3) gives 2 and the first again.
        if (kind == kePainterChecker)
            c = ((x / 3 + y / 3) & 1) == 0 ? kColor1 | 0xFF000000u : kColor2 | 0xFF000000u;
        if (kind == kePainterImage)
        {
            const uint8_t* p = pattern->GetRowPtr(y) + x * 4;
            std::copy(p, p + 4, bgra);
            return;
        }
        // The colour has red in its lowest byte while the row wants blue first, so the bytes are
        // placed one by one.
        bgra[0] = static_cast<uint8_t>(c >> 16);
        bgra[1] = static_cast<uint8_t>(c >> 8);
        bgra[2] = static_cast<uint8_t>(c);
        bgra[3] = static_cast<uint8_t>(c >> 24);
    }
};

CPainterPtr MakePainter(int kind, const CRasterImage& pattern)
{
    switch (kind)
    {
    case kePainterSolid: return CPainterPtr(CreateSolidPainter(kSolid));
    case kePainterChecker: return CPainterPtr(CreateCheckerPainter(3, kColor1, kColor2));
    default:
    {
        const CImageReaderSettings nearest = {keSamplerNearest, keWrapRepeat, 0, 0};
        return CPainterPtr(CreateImagePainter(pattern, false, nullptr, &nearest));
    }
    }
}

// Composites a BGRA row into the expected image with the painter's operation.
void CompositeModelRow(CRasterImage& image, int x, int y, std::vector<uint8_t>& bgra)
{
    CRowPair pair{};
    // Describes the image as a whole first; the lines after it narrow the row to the n pixels that
    // start at x.
    DescribeTargetRow(pair.dst, image);
    const int n = static_cast<int>(bgra.size() / 4);
    pair.dst.count = n;
    pair.dst.pixels = image.GetRowPtr(y) + x * BytesPerPixel(image.GetViewFormat());
    pair.dst.x = x;
    pair.dst.y = y;
    pair.src = {keFormatBGRA, n, bgra.data(), 0, nullptr, 0, y, image.GetWidth(), image.GetHeight()};
    CRowOpExecutor executor;
    // Binding selects the row function for this pair of formats, so it must come before RunRow.
    // The executor is new for each row and carries nothing over.
    ASSERT_TRUE(executor.Bind(&GetGlobalBlendOp(), &pair, keRowFnAuto));
    executor.RunRow(&pair);
}

struct CSpan
{
    int x, y, length;
    uint8_t coverage;
    // When set, the coverage member is not used, and the weights come from the shared array of
    // coverage bytes.
    bool perPixel;  // AddCoverageSpan with random coverage bytes
};

}  // namespace

// Every span against coverage x opacity x pattern x mask computed pixel by
// pixel, composited by the same Over rows, for every target kind (a palette
// target included), source, opacity, pattern and mask.
TEST(Painter, EqualsTheWeightingModel)
{
    std::mt19937 rng(31);
    CRasterImage pattern;
    RandomImage(pattern, kW, kH, keFormatBGRA, rng);
    CRasterImage greyPattern;
    RandomImage(greyPattern, kW, kH, keFormatGrey, rng);
    CRasterImage mask;  // half size, stretched over the target
    RandomImage(mask, (kW + 1) / 2, (kH + 1) / 2, keFormatGrey, rng);
    // Smaller than the image on all sides: columns 2 to 19 and rows 1 to 7. Pixels outside it must
    // keep their random start values.
    const CIntRect clip = {2, 1, kW - 3, kH - 1};
    std::vector<CSpan> spans;
    // x runs from -4 to 24, y from -1 to 9 and the length from 0 to 13, so there are empty spans,
    // spans wholly outside and spans that cross the clip. Values in a braced list are evaluated
    // from left to right, which fixes the order of the rng calls and keeps the cases repeatable.
    for (int i = 0; i < 24; ++i)
        spans.push_back({static_cast<int>(rng() % (kW + 6)) - 4, static_cast<int>(rng() % (kH + 2)) - 1,
                         static_cast<int>(rng() % 14), static_cast<uint8_t>(i % 3 == 0 ? 255 : rng()), i % 4 == 1});
    std::vector<uint8_t> coverageBytes(64);
    for (uint8_t& b : coverageBytes)
        b = static_cast<uint8_t>(rng());
    const CImageReaderSettings nearest = {keSamplerNearest, keWrapClamp, 0, 0};
    for (int format : {keFormatBGRA, keFormatBGR, keFormatGrey, keFormatGreyA, keFormatIndex8})
        for (int kind : {kePainterSolid, kePainterChecker, kePainterImage})
            for (uint8_t opacity : {uint8_t{255}, uint8_t{128}})
                for (bool withPattern : {false, true})
                    for (bool withMask : {false, true})
                    {
                        // Palette targets are painted opaque straight from the
                        // source; their model starts from a translucent source.
                        if (format == keFormatIndex8 && kind == kePainterChecker)
                            continue;
                        CRasterImage target;
                        RandomImage(target, kW, kH, format, rng);
                        CRasterImage expected;
                        // Both images must start with the same random pixels, since blending
                        // depends on what is already there.
                        ASSERT_EQ(0, expected.CopyFrom(target).GetCode());
                        CPainterPtr painter = MakePainter(kind, pattern);
                        ASSERT_NE(painter, nullptr);
                        painter->SetOpacity(opacity);
                        if (withPattern)
                        {
                            // The grey pattern acts as one more alpha factor for each pixel and
                            // does not change the colour.
                            ASSERT_EQ(0, painter->SetPatternImage(&greyPattern, false, nullptr, &nearest));
                        }
                        CPaintTarget t = MakeTarget(target, clip);
                        if (withMask)
                            t.maskImage = &mask;
                        // Direct painting of opaque spans is checked on its own below.
                        CRowOpBlend over(keCompositeOver);
                        // An operation set on the target turns the direct path off even where it
                        // equals the default, as DirectPathEqualsCompositing shows through
                        // IsOpaque.
                        t.compositeOp = &over;
                        ASSERT_TRUE(painter->Begin(t));
                        const CSourceModel source = {kind, &pattern};
                        const bool palette = format == keFormatIndex8;
                        for (const CSpan& s : spans)
                        {
                            if (s.perPixel)
                                painter->AddCoverageSpan(s.x, s.y, coverageBytes.data(), s.length);
                            else
                                painter->AddSpan(s.x, s.y, s.coverage, s.length);
                            if (s.y < clip.top || s.y >= clip.bottom)
                                continue;
                            // The model has to clip by itself what the painter clips inside. A
                            // span at x = -4 of length 13 ends before 9, so pixels 2 to 8 remain.
                            const int first = std::max(s.x, clip.left);
                            const int end = std::min(s.x + s.length, clip.right);
                            if (end <= first)
                                continue;
                            uint32_t c = s.coverage;
                            // Opacity is folded into the coverage before the alpha is touched.
                            // Each product is rounded to a byte, so multiplying in another order
                            // could be off by one and break the exact comparison.
                            if (opacity != 255)
                                c = RoundedByteProduct(c, opacity);
                            if (!s.perPixel && palette)
                            {
                                // A palette target cannot hold a partly covered pixel: a weight of
                                // 0 paints nothing and any other weight counts as full.
                                if (c == 0)
                                    continue;
                                c = 255;
                            }
                            std::vector<uint8_t> row;
                            for (int x = first; x < end; ++x)
                            {
                                uint8_t px[4];
                                source.Pixel(x, s.y, px);
                                uint32_t a = px[3];
                                if (!s.perPixel && c < 255)
                                    a = RoundedByteProduct(a, c);
                                if (withPattern)
                                    a = RoundedByteProduct(a, greyPattern.GetRowPtr(s.y)[x]);
                                // The mask is half the target's size, so x = 22 reads column 11,
                                // the last of its 12.
                                if (withMask)
                                    a = RoundedByteProduct(a, mask.GetRowPtr(s.y / 2)[x / 2]);
                                // Per-pixel coverage comes last, after pattern and mask, while a
                                // constant coverage was applied first. The order matters because
                                // of the rounding in between.
                                if (s.perPixel)
                                {
                                    // The index counts from the unclipped start of the span. If a
                                    // span begins at -4, the first visible pixel, x = 2, uses byte
                                    // 6.
                                    uint32_t cc = coverageBytes[static_cast<size_t>(x - s.x)];
                                    if (opacity != 255)
                                        cc = RoundedByteProduct(cc, opacity);
                                    a = RoundedByteProduct(a, cc);
                                }
                                px[3] = static_cast<uint8_t>(a);
                                row.insert(row.end(), px, px + 4);
                            }
                            CompositeModelRow(expected, first, s.y, row);
                        }
                        ASSERT_TRUE(painter->End());
                        ASSERT_EQ(Pixels(target), Pixels(expected))
                            << CPixelFormat(format).GetName() << " kind " << kind << " opacity " << int(opacity)
                            << " pattern " << withPattern << " mask " << withMask;
                    }
}

// Opaque spans of opaque sources go straight into the target and give what
// compositing them would.
TEST(Painter, DirectPathEqualsCompositing)
{
    std::mt19937 rng(32);
    for (int format : {keFormatBGR, keFormatBGRA, keFormatGrey, keFormatBGR_u16})
        for (int kind : {kePainterSolid, kePainterChecker})
        {
            CRasterImage a;
            RandomImage(a, kW, kH, format, rng);
            CRasterImage b;
            ASSERT_EQ(0, b.CopyFrom(a).GetCode());
            // Both painters give full alpha, which the direct path requires. The solid says so in
            // its top byte, and the checker is opaque by nature.
            CPainterPtr painter(kind == kePainterSolid ? CreateSolidPainter(0xFF4080C0u)
                                                       : CreateCheckerPainter(4, kColor1, kColor2));
            CPaintTarget ta = MakeTarget(a, {0, 0, kW, kH});
            ASSERT_TRUE(painter->Begin(ta));
            EXPECT_TRUE(painter->IsOpaque());
            painter->AddSpan(3, 2, 255, 11);
            painter->FillRect(1, 4, 9, 3, 255);
            painter->End();
            CRowOpBlend over(keCompositeOver);
            CPaintTarget tb = MakeTarget(b, {0, 0, kW, kH});
            // The same painter and the same calls, but with an operation set, so the pixels take
            // the blending route. IsOpaque turns false although the colour has not changed.
            tb.compositeOp = &over;
            ASSERT_TRUE(painter->Begin(tb));
            EXPECT_FALSE(painter->IsOpaque());
            painter->AddSpan(3, 2, 255, 11);
            painter->FillRect(1, 4, 9, 3, 255);
            painter->End();
            EXPECT_EQ(Pixels(a), Pixels(b)) << CPixelFormat(format).GetName() << " kind " << kind;
        }
}

TEST(Painter, CheckerboardCellsAndPhase)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(32, 32, keFormatBGRA).GetCode());
    CPainterPtr painter(CreateCheckerPainter(8, kColor1, kColor2));
    CPaintTarget t = MakeTarget(image, {0, 0, 32, 32});
    ASSERT_TRUE(painter->Begin(t));
    painter->FillRect(0, 0, 32, 32, 255);
    painter->End();
    // Packs the stored BGRA bytes back into the order of the colour constants, so the two compare
    // directly.
    auto color = [&](int x, int y) {
        const uint8_t* p = image.GetRowPtr(y) + x * 4;
        return static_cast<uint32_t>(p[2] | p[1] << 8 | p[0] << 16 | p[3] << 24);
    };
    EXPECT_EQ(color(0, 0), kColor1 | 0xFF000000u);
    EXPECT_EQ(color(8, 0), kColor2 | 0xFF000000u);
    EXPECT_EQ(color(0, 8), kColor2 | 0xFF000000u);
    EXPECT_EQ(color(8, 8), kColor1 | 0xFF000000u);
    // A phase of -4: (x - 4) / 8 truncates, so the cell meeting 0 spans x = 0 .. 11.
    t.userBounds = {-4, 0, 28, 32};
    ASSERT_TRUE(painter->Begin(t));
    painter->FillRect(0, 0, 32, 1, 255);
    painter->End();
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(color(x, 0), kColor1 | 0xFF000000u) << x;
    EXPECT_EQ(color(12, 0), kColor2 | 0xFF000000u);
    // A cell size must be positive. It divides the coordinates, so the factory returns null for 0
    // and for negative sizes.
    EXPECT_EQ(CreateCheckerPainter(0, kColor1, kColor2), nullptr);
    EXPECT_EQ(CreateCheckerPainter(-3, kColor1, kColor2), nullptr);
}

// A translucent solid is blended, not filled, and is not opaque; opacity
// 128 over coverage 255 paints as coverage 128; FillRect weights the
// opacity once, as AddSpan does.
TEST(Painter, OpacityAndTranslucentColours)
{
    std::mt19937 rng(33);
    CRasterImage base;
    RandomImage(base, kW, kH, keFormatBGR, rng);
    CRasterImage viaSpan, viaRect, viaCoverage;
    for (CRasterImage* image : {&viaSpan, &viaRect, &viaCoverage})
        ASSERT_EQ(0, image->CopyFrom(base).GetCode());
    CPainterPtr half(CreateSolidPainter(0x80FFFFFFu));
    CPaintTarget t = MakeTarget(viaSpan, {0, 0, kW, kH});
    // Nothing is painted between Begin and End, so viaSpan still equals the base when it is used
    // again below.
    ASSERT_TRUE(half->Begin(t));
    EXPECT_FALSE(half->IsOpaque());
    half->End();

    CPainterPtr solid(CreateSolidPainter(0xFF2040F0u));
    solid->SetOpacity(128);
    for (CRasterImage* image : {&viaSpan, &viaRect})
    {
        t = MakeTarget(*image, {0, 0, kW, kH});
        ASSERT_TRUE(solid->Begin(t));
        // The colour's own alpha is 255, but an opacity of 128 is enough to make the painter not
        // opaque.
        EXPECT_FALSE(solid->IsOpaque());
        if (image == &viaSpan)
            for (int y = 2; y < 6; ++y)
                solid->AddSpan(1, y, 255, 15);
        else
            solid->FillRect(1, 2, 15, 4, 255);
        solid->End();
    }
    // If FillRect weighted the opacity twice, its coverage would be about 64 instead of 128 and
    // the images would differ.
    EXPECT_EQ(Pixels(viaSpan), Pixels(viaRect));
    CPainterPtr plain(CreateSolidPainter(0xFF2040F0u));
    t = MakeTarget(viaCoverage, {0, 0, kW, kH});
    ASSERT_TRUE(plain->Begin(t));
    for (int y = 2; y < 6; ++y)
        plain->AddSpan(1, y, 128, 15);
    plain->End();
    // The product is exact, so opacity 128 over full coverage and plain coverage 128 meet without
    // a rounding difference.
    EXPECT_EQ(RoundedByteProduct(255, 128), 128u);
    EXPECT_EQ(Pixels(viaSpan), Pixels(viaCoverage));
}

// Solid rows in the target format: filled for opaque colours and palette or
// grey targets, blended for translucent colours elsewhere.
TEST(SolidSource, ChoosesFillOrBlend)
{
    ASSERT_EQ(InitRowOpTables(), 0);  // the BGRA blend row reads the shared tables
    const struct
    {
        int format;
        uint32_t color;
        int op;
    } rows[] = {
        // clang-format off
        {keFormatBGR, 0xFF102030u, keRoRowFill},    {keFormatBGR, 0x80102030u, keRoRowBlendSolid},
        // clang-format on
        {keFormatBGRA, 0x80102030u, keRoRowBlendSolid},
        {keFormatIndex8, 0x80102030u, keRoRowFill},
        {keFormatGrey, 0x80102030u, keRoRowFill},
    };
    for (const auto& r : rows)
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(4, 2, r.format).GetCode());
        CSolidSource source(r.color);
        // Begin picks and binds the row operation for the target's format, and End drops it again,
        // so GetBoundOp is only useful between the two.
        ASSERT_TRUE(source.Begin(MakeTarget(image, {0, 0, 4, 2})));
        ASSERT_NE(source.GetBoundOp(), nullptr);
        EXPECT_EQ(source.GetBoundOp()->code, r.op) << CPixelFormat(r.format).GetName() << " " << std::hex << r.color;
        // Opacity follows the colour's alpha alone and not the chosen operation: the grey and
        // palette rows are filled with a colour of alpha 0x80 and are still not opaque.
        EXPECT_EQ(source.IsOpaque(), (r.color >> 24) == 255);
        source.End();
        EXPECT_EQ(source.GetBoundOp(), nullptr);
    }
}

// Antialiased spans reach palette targets as full coverage.
TEST(Painter, PaletteTargetsTakeFullCoverage)
{
    std::mt19937 rng(34);
    CRasterImage a;
    RandomImage(a, kW, kH, keFormatIndex8, rng);
    CRasterImage b;
    ASSERT_EQ(0, b.CopyFrom(a).GetCode());
    CPainterPtr painter(CreateSolidPainter(0xFF00C0FFu));
    // Coverage 40 on one image and 255 on the other must give equal pixels, both through AddSpan
    // and through FillRect.
    for (auto& [image, coverage] : {std::pair<CRasterImage*, uint8_t>{&a, 255}, {&b, 40}})
    {
        CPaintTarget t = MakeTarget(*image, {0, 0, kW, kH});
        ASSERT_TRUE(painter->Begin(t));
        painter->AddSpan(0, 3, coverage, kW);
        painter->FillRect(2, 5, 7, 2, coverage);
        painter->End();
    }
    EXPECT_EQ(Pixels(a), Pixels(b));
}

// Begin fails cleanly for a pattern whose matrix has no inverse, and for a
// target without pixels; a clip larger than the image is cut to it.
TEST(Painter, BeginRefusesWhatItCannotPaint)
{
    std::mt19937 rng(35);
    CRasterImage image;
    RandomImage(image, kW, kH, keFormatBGRA, rng);
    CRasterImage source;
    RandomImage(source, 5, 5, keFormatBGR, rng);
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. Sampling needs
    // the way back from target to image, and such a matrix has none.
    const CMatrix3x3 singular = {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}};
    // The factory accepts the matrix, and the refusal comes only at Begin. IsBegun stays false
    // after it, so there is nothing to end.
    CPainterPtr painter(CreateImagePainter(source, true, &singular, nullptr));
    ASSERT_NE(painter, nullptr);
    CPaintTarget t = MakeTarget(image, {0, 0, kW, kH});
    EXPECT_FALSE(painter->Begin(t));
    EXPECT_FALSE(painter->IsBegun());
    CPainterPtr solid(CreateSolidPainter(0xFF000000u));
    // Setting the pattern succeeds in the same way and Begin then fails, so a result of 0 here
    // does not prove that the pattern can be painted.
    EXPECT_EQ(solid->SetPatternImage(&source, false, &singular, nullptr), 0);
    EXPECT_FALSE(solid->Begin(t));
    // A null image removes the pattern. Without this the next Begin would fail because of the
    // matrix and not because of the empty target.
    EXPECT_EQ(solid->SetPatternImage(nullptr, false, nullptr, nullptr), 0);
    CRasterImage empty;
    CPaintTarget none = MakeTarget(empty, {0, 0, 4, 4});
    EXPECT_FALSE(solid->Begin(none));

    // Used only as a long enough supply of coverage bytes for the call further down. That call
    // lies below the last row and must draw nothing.
    const std::vector<uint8_t> before = Pixels(image);
    CPaintTarget wide = MakeTarget(image, {-50, -50, kW + 50, kH + 50});
    ASSERT_TRUE(solid->Begin(wide));
    // The requested right edge was 73 and is cut to the image's 23. The painting calls below start
    // left of the image and end beyond it, and rely on this clip.
    EXPECT_EQ(solid->GetClip().right, kW);
    solid->AddSpan(-40, 0, 255, kW + 80);
    solid->FillRect(-40, -40, kW + 80, kH + 80, 255);
    solid->AddCoverageSpan(-10, kH + 3, before.data(), 40);
    solid->End();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(image.GetRowPtr(y)[x * 4 + 3], 255) << x << "," << y;
}

TEST(ImagePatternSource, OpacityOfImages)
{
    const struct
    {
        int format;
        bool fullAlpha;
        bool opaque;
    } rows[] = {
        // clang-format off
        {keFormatBGR, false, true},       {keFormatBGRA, true, true},    {keFormatBGRA, false, false},
        {keFormatGreyA, true, true},      {keFormatBGRxA, true, false},  {keFormatBGRA_u16, true, true},
        // clang-format on
        {keFormatGreyA_u16, false, false},
        {keFormatIndex8A, true, true},
    };
    for (const auto& r : rows)
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(4, 3, r.format).GetCode());
        const int bpp = BytesPerPixel(r.format);
        for (int y = 0; y < 3; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            std::fill(row, row + 4 * bpp, 0xFF);
            // Changes the last byte of a single pixel, the first in the last row, so a check that
            // stops before the last row would miss it. For BGR that byte is colour and not alpha,
            // so the image stays opaque.
            if (!r.fullAlpha && y == 2)
                row[bpp - 1] = 0x7F;
        }
        CImagePatternSource source;
        ASSERT_TRUE(source.Setup(image, false, nullptr, nullptr));
        // For formats with alpha the pixel values decide, but the BGRxA row is expected to be not
        // opaque even when all its bytes are 0xFF.
        EXPECT_EQ(source.IsOpaque(), r.opaque) << CPixelFormat(r.format).GetName();
    }
}

// Drawing through a downscale resamples the image near the drawn size and
// keeps the mapping; indexed images keep their alpha.
TEST(ImagePatternSource, DownscaleAndIndexedImages)
{
    std::mt19937 rng(36);
    CRasterImage image;
    RandomImage(image, 40, 20, keFormatBGR, rng);
    // Maps image pixels to drawn positions: 40 columns at 0.25 and 20 rows at 0.5 both come to 10,
    // the size expected of the resampled image.
    const CMatrix3x3 quarter = {{{0.25, 0, 3}, {0, 0.5, 1}, {0, 0, 1}}};
    CImagePatternSource source;
    ASSERT_TRUE(source.Setup(image, false, &quarter, nullptr));
    EXPECT_EQ(source.GetImage().GetWidth(), 10);
    EXPECT_EQ(source.GetImage().GetHeight(), 10);
    // The scale has moved into the smaller image, so what remains is 0.25 * 40 / 10 = 1, and the
    // offset of 3 is kept. Image and matrix together must still cover the same drawn area.
    EXPECT_DOUBLE_EQ(source.GetMatrix().m[0][0], 1.0);
    EXPECT_DOUBLE_EQ(source.GetMatrix().m[1][1], 1.0);
    EXPECT_DOUBLE_EQ(source.GetMatrix().m[0][2], 3.0);

    CRasterImage indexed;
    ASSERT_EQ(0, indexed.Create(3, 2, keFormatIndex8A).GetCode());
    CImagePatternSource fromIndexed;
    ASSERT_TRUE(fromIndexed.Setup(indexed, false, nullptr, nullptr));
    // Indices cannot be blended or weighted by alpha, so the source holds the image as BGRA after
    // Setup.
    EXPECT_EQ(fromIndexed.GetImage().GetViewFormat(), keFormatBGRA);
}
