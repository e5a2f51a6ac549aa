#include "drawing/Sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "drawing/BicubicSampler.h"
#include "drawing/BilinearSampler.h"
#include "drawing/ImageBlockSource.h"
#include "drawing/ImageReader.h"
#include "drawing/NearestSampler.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace drawing_test;

namespace
{

// clang-format off
constexpr int kInterpolatedFormats[] = {keFormatGrey,     keFormatGreyA,     keFormatBGR,     keFormatBGRA,
                                        keFormatBGRxA,    keFormatGrey_u16,  keFormatGreyA_u16,
                                        keFormatBGR_u16,  keFormatBGRA_u16,  keFormatBGRxA_u16};
// clang-format on
constexpr int kWrapModes[] = {keWrapRepeat, keWrapClamp, keWrapBackground, keWrapMirror};
constexpr uint32_t kBackgroundColor = 0x80C04020u;

CMatrix3x3 Matrix(double a, double b, double c, double d, double e, double f, double g = 0, double h = 0, double i = 1)
{
    return CMatrix3x3{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// Matrices (destination to source) that always go through the sampler:
// rotation with scale, upscale, a perspective with its horizon inside the
// spans, singular ones, and a mirroring one whose spans run backwards.
[[maybe_unused]] std::vector<CMatrix3x3> SamplingMatrices()
{
    const double c = std::cos(0.5) * 0.7;
    const double s = std::sin(0.5) * 0.7;
    return {Matrix(c, -s, -5.3, s, c, -8.1),
            Matrix(0.3, 0, 1.1, 0, 0.31, -0.4),
            Matrix(1.2, 0.1, 0.5, 0.05, 1.1, 0.2, -0.02, 0.004, 1),
            Matrix(0.5, 1, 0.25, 1, 2, 0.5),
            Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0),
            Matrix(-1.3, 0.2, 40.7, 0.1, 1.1, -3.2)};
}

// An image of the format; with viewTop > 0 a view of a taller image, so
// bands start at another row of the view.
[[maybe_unused]] std::unique_ptr<CRasterImage> MakeImage(int width, int height, int format, int viewTop,
                                                         std::mt19937& rng, CRasterImage& holder)
{
    auto image = std::make_unique<CRasterImage>();
    EXPECT_EQ(0, holder.Create(width, height + viewTop, format).GetCode());
    FillRandom(holder, rng);
    EXPECT_EQ(0, image->CreateView(holder, 0, viewTop, width, height + viewTop).GetCode());
    return image;
}

std::vector<uint8_t> SampleDirect(int kind, int format, int wrap, const CRasterImage& image,
                                  const std::vector<CSamplePoint>& points)
{
    std::unique_ptr<CSampler> sampler(CreateSampler(kind, format, wrap, kBackgroundColor));
    const int bpp = BytesPerPixel(format);
    std::vector<uint8_t> out(points.size() * static_cast<size_t>(bpp), 0xCD);
    CImageBlockSource source(image);
    const CBandDescriptor job = {format, static_cast<int>(points.size()), 1, out.data(), 0, 0, nullptr};
    sampler->SampleSpan(job, points.data(), static_cast<int>(points.size()), source);
    return out;
}

std::vector<uint8_t> Pixel(const CRasterImage& image, int x, int y)
{
    const int bpp = BytesPerPixel(image.GetViewFormat());
    const uint8_t* p = image.GetRowPtr(y) + x * bpp;
    return std::vector<uint8_t>(p, p + bpp);
}

void SetRow(CRasterImage& image, int y, std::vector<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), image.GetRowPtr(y));
}

}  // namespace

TEST(CubicWeights, TableEntries)
{
    const CCubicWeights& w = GetCubicWeights();
    EXPECT_EQ(std::vector<int32_t>(w.w[0], w.w[0] + 4), (std::vector<int32_t>{0, 256, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(w.w[128], w.w[128] + 4), (std::vector<int32_t>{-32, 160, 160, -32}));
    // Truncation toward zero keeps every sum at or below 256.
    for (int f = 0; f < 256; ++f)
        EXPECT_LE(w.w[f][0] + w.w[f][1] + w.w[f][2] + w.w[f][3], 256) << f;
}

TEST(BilinearSampler, WorkedValues)
{
    CRasterImage grey;
    ASSERT_EQ(0, grey.Create(2, 2, keFormatGrey).GetCode());
    SetRow(grey, 0, {0, 100});
    SetRow(grey, 1, {200, 255});
    EXPECT_EQ(SampleDirect(keSamplerBilinear, keFormatGrey, keWrapClamp, grey, {{128, 0}, {0, 128}}),
              (std::vector<uint8_t>{50, 100}));

    // Straight alpha: no alpha at all is transparent black whatever the colours.
    CRasterImage bgra;
    ASSERT_EQ(0, bgra.Create(2, 2, keFormatBGRA).GetCode());
    SetRow(bgra, 0, {10, 20, 30, 0, 200, 100, 50, 0});
    SetRow(bgra, 1, {1, 2, 3, 0, 90, 80, 70, 0});
    EXPECT_EQ(SampleDirect(keSamplerBilinear, keFormatBGRA, keWrapClamp, bgra, {{77, 201}}),
              (std::vector<uint8_t>{0, 0, 0, 0}));

    // An opaque colour beside a transparent pixel keeps its colour at half alpha.
    CRasterImage greyA;
    ASSERT_EQ(0, greyA.Create(2, 2, keFormatGreyA).GetCode());
    for (const auto& row : {std::pair<uint8_t, uint8_t>{100, 100}, {255, 255}})
    {
        SetRow(greyA, 0, {row.first, 255, 7, 0});
        SetRow(greyA, 1, {row.first, 255, 7, 0});
        EXPECT_EQ(SampleDirect(keSamplerBilinear, keFormatGreyA, keWrapClamp, greyA, {{128, 0}}),
                  (std::vector<uint8_t>{row.second, 127}));
    }
}

TEST(BicubicSampler, WholePositionsAndOvershoot)
{
    std::mt19937 rng(2);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(6, 5, keFormatBGR_u16).GetCode());
    FillRandom(image, rng);
    for (int wrap : kWrapModes)
    {
        const std::vector<uint8_t> out = SampleDirect(keSamplerBicubic, keFormatBGR_u16, wrap, image,
                                                      {{0, 0}, {256 * 3, 256 * 2}, {256 * 5, 256 * 4}});
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 6), Pixel(image, 0, 0));
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.begin() + 12), Pixel(image, 3, 2));
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 12, out.end()), Pixel(image, 5, 4));
    }
    // A step from 0 to 255 overshoots on both sides; the result is clamped.
    CRasterImage step;
    ASSERT_EQ(0, step.Create(4, 1, keFormatGrey).GetCode());
    SetRow(step, 0, {0, 0, 255, 255});
    EXPECT_EQ(SampleDirect(keSamplerBicubic, keFormatGrey, keWrapClamp, step, {{192, 0}, {512 + 64, 0}}),
              (std::vector<uint8_t>{0, 255}));
}

// Indexed sources have no interpolation: both interpolating kinds read them
// as the nearest sampler does instead of leaving the span unwritten.
TEST(Samplers, IndexedSourcesFallBackToNearest)
{
    std::mt19937 rng(4);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(5, 4, keFormatIndex8).GetCode());
    FillRandom(image, rng);
    const std::vector<CSamplePoint> points = {{300, 200}, {1000, 700}, {-600, 0}, {2000, 5000}};
    for (int wrap : kWrapModes)
    {
        const std::vector<uint8_t> nearest = SampleDirect(keSamplerNearest, keFormatIndex8, wrap, image, points);
        EXPECT_NE(nearest, std::vector<uint8_t>(4, 0xCD));
        for (int kind : {keSamplerBilinear, keSamplerBicubic})
            EXPECT_EQ(SampleDirect(kind, keFormatIndex8, wrap, image, points), nearest) << kind;
    }
}

TEST(Samplers, BackgroundOutsideAndBlendAtTheEdge)
{
    CRasterImage grey;
    ASSERT_EQ(0, grey.Create(3, 2, keFormatGrey).GetCode());
    SetRow(grey, 0, {200, 10, 10});
    SetRow(grey, 1, {200, 10, 10});
    const uint8_t bg = static_cast<uint8_t>(GreyOfColorRef(kBackgroundColor));
    for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
    {
        const std::vector<uint8_t> out = SampleDirect(kind, keFormatGrey, keWrapBackground, grey, {{-512 - 256, 0}});
        // The nearest sampler takes the grey ramp entry nearest in squared
        // distance (the mean of the channels); the others store the colour.
        const uint8_t expect = kind == keSamplerNearest ? uint8_t{(0x20 + 0x40 + 0xC0) / 3} : bg;
        EXPECT_EQ(out[0], expect) << kind;
    }
    // Half a pixel left of the source: half background, half the edge pixel.
    EXPECT_EQ(SampleDirect(keSamplerBilinear, keFormatGrey, keWrapBackground, grey, {{-128, 0}})[0],
              (bg * 256 + 128 * (200 - bg)) >> 8);
}

// The fast path (in the band) and the slow path (a neighbourhood block)
// agree: the same pixels seen through views whose bands start elsewhere
// give the same samples for every kind, format and wrap mode.
TEST(Samplers, BandLayoutDoesNotChangeSamples)
{
    std::mt19937 rng(8);
    for (int format : kInterpolatedFormats)
    {
        CRasterImage a;
        ASSERT_EQ(0, a.Create(9, 300, format).GetCode());
        FillRandom(a, rng);
        CRasterImage taller;
        ASSERT_EQ(0, taller.Create(9, 300 + 70, format).GetCode());
        CRasterImage b;
        ASSERT_EQ(0, b.CreateView(taller, 0, 70, 9, 370).GetCode());
        ASSERT_EQ(0, CopyImagePixels(b, a).GetCode());
        std::vector<CSamplePoint> points;
        for (int i = 0; i < 400; ++i)
            points.push_back({static_cast<int32_t>(rng() % (256 * 13)) - 256 * 2,
                              static_cast<int32_t>(rng() % (256 * 310)) - 256 * 5});
        for (int y : {127, 128, 57, 58, 185, 186})
            points.push_back({256 * 4 + 99, 256 * y + 200});
        for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
            for (int wrap : kWrapModes)
                EXPECT_EQ(SampleDirect(kind, format, wrap, a, points), SampleDirect(kind, format, wrap, b, points))
                    << CPixelFormat(format).GetName() << " kind " << kind << " wrap " << wrap;
    }
}

// Pixels on or behind a perspective horizon, and every pixel of a matrix
// that maps all to one point at infinity, read the background.
TEST(Samplers, HorizonAndSingularMatricesReadTheBackground)
{
    std::mt19937 rng(9);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(8, 8, keFormatBGRA).GetCode());
    FillRandom(image, rng);
    const CMatrix3x3 horizon = Matrix(1, 0, 0, 0, 1, 0, -0.05, 0, 1);  // d = 0 at x = 20
    const CMatrix3x3 zero = Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
    {
        const CImageReaderSettings settings = {kind, keWrapBackground, kBackgroundColor, 0};
        CImageReader reader(image, &settings);
        std::vector<uint8_t> out(64 * 4);
        ASSERT_EQ(0, reader.ReadSpan(out.data(), 0, 3, 64, &horizon, keTransformUnclassified));
        const std::vector<uint8_t> bg(reader.GetBackgroundPixel(), reader.GetBackgroundPixel() + 4);
        for (int x = 20; x < 64; ++x)
            EXPECT_EQ(std::vector<uint8_t>(out.begin() + x * 4, out.begin() + x * 4 + 4), bg) << kind << " " << x;
        ASSERT_EQ(0, reader.ReadSpan(out.data(), -5, 2, 64, &zero, keTransformUnclassified));
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(std::vector<uint8_t>(out.begin() + x * 4, out.begin() + x * 4 + 4), bg) << kind << " " << x;
    }
}

// The integer model of the pixel rules in numpy, for every format, kind and
// wrap mode, through the reader (numpy also wraps the positions) and straight
// through the sampler; plain bilinear is also held to within one level of
// scipy.ndimage.map_coordinates.
TEST(Samplers, EqualNumpyModelAndScipy)
{
#ifdef _WIN32
    GTEST_SKIP() << "the numpy cross-check runs in the native build";
#else
    std::mt19937 rng(12);
    CCaseWriter cases;
    const std::vector<CMatrix3x3> matrices = SamplingMatrices();
    constexpr int kSpan = 48;
    struct CShape
    {
        int width, height, viewTop;
    };
    const CShape shapes[] = {{5, 3, 0}, {2, 1, 0}, {11, 200, 60}};
    auto addCase = [&](int kind, int wrap, int format, const CRasterImage& image, const uint8_t* bg,
                       const std::vector<CSamplePoint>& points, const std::vector<uint8_t>& out, int spanLength,
                       bool scipy) {
        for (int64_t v :
             {int64_t{kind}, int64_t{wrap}, int64_t{format}, int64_t{image.GetWidth()}, int64_t{image.GetHeight()},
              static_cast<int64_t>(points.size()), int64_t{spanLength}, int64_t{scipy}})
            cases.Int(v);
        cases.Bytes(bg, kMaxSamplePixelBytes);
        const std::vector<uint8_t> src = Pixels(image);
        cases.Bytes(src.data(), src.size());
        cases.Bytes(points.data(), points.size() * sizeof(CSamplePoint));
        cases.Bytes(out.data(), out.size());
    };
    std::vector<int> formats(std::begin(kInterpolatedFormats), std::end(kInterpolatedFormats));
    for (int extra : {keFormatIndex8, keFormatIndex8A})
        formats.push_back(extra);
    for (int format : formats)
        for (const CShape& shape : shapes)
        {
            CRasterImage holder;
            std::unique_ptr<CRasterImage> image =
                MakeImage(shape.width, shape.height, format, shape.viewTop, rng, holder);
            const int bpp = BytesPerPixel(format);
            const bool interpolated =
                CPixelFormat(format).Is8BitPerChannel() || CPixelFormat(format).Is16BitPerChannel();
            for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
            {
                if (kind != keSamplerNearest && !interpolated)
                    continue;
                for (int wrap : kWrapModes)
                {
                    // Through the reader: spans of every matrix on a few rows.
                    const CImageReaderSettings settings = {kind, wrap, kBackgroundColor, 0};
                    CImageReader reader(*image, &settings);
                    std::vector<CSamplePoint> points;
                    std::vector<uint8_t> out;
                    for (const CMatrix3x3& m : matrices)
                        for (int y : {-3, 2, 9})
                        {
                            std::vector<CSamplePoint> span(kSpan);
                            BuildSamplePoints(span.data(), kSpan, -6, y, &m);
                            points.insert(points.end(), span.begin(), span.end());
                            std::vector<uint8_t> row(static_cast<size_t>(kSpan * bpp));
                            ASSERT_EQ(0, reader.ReadSpan(row.data(), -6, y, kSpan, &m, keTransformUnclassified));
                            out.insert(out.end(), row.begin(), row.end());
                        }
                    const bool plainBilinear =
                        kind == keSamplerBilinear &&
                        (format == keFormatGrey || format == keFormatGrey_u16 || format == keFormatBGR) &&
                        (wrap == keWrapClamp || wrap == keWrapBackground);
                    addCase(kind, wrap, format, *image, reader.GetBackgroundPixel(), points, out, kSpan, plainBilinear);

                    // Straight through the sampler, positions anywhere around the source.
                    std::vector<CSamplePoint> raw;
                    for (int i = 0; i < 300; ++i)
                        raw.push_back(
                            {static_cast<int32_t>(rng() % (256 * 5 * shape.width)) - 256 * 2 * shape.width,
                             static_cast<int32_t>(rng() % (256 * 5 * shape.height)) - 256 * 2 * shape.height});
                    uint8_t bg[kMaxSamplePixelBytes];
                    if (kind == keSamplerNearest || GetBilinearSpanFn(format) == nullptr)
                        StoreBackgroundPixel(format, image->GetEffectivePaletteSize(), image->GetEffectivePalette(),
                                             kBackgroundColor, bg);
                    else
                    {
                        std::fill(bg, bg + kMaxSamplePixelBytes, 0);
                        CPixelFormat(format).StoreColor(bg, kBackgroundColor);
                    }
                    addCase(kind, wrap, format, *image, bg, raw, SampleDirect(kind, format, wrap, *image, raw), 0,
                            false);
                }
            }
        }
    CheckWithPython("sampler_reference.py", cases, "samplers");
#endif
}
