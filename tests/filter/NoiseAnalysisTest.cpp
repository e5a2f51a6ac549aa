/*
 * Checks the noise measurement, the search for a quiet point and the adapter that feeds image rows
 * to the row graph module. Small helpers build images from a per-byte function, pack their rows
 * and run the module directly, so that adapter results can be compared byte for byte with the
 * module's own. Tests that involve progress share a fixture, which swaps in a stepping clock and
 * hangs a scripted callback on a progress root. The script is plain data that a test fills in
 * before a run and resets before the next one. Expected points and deviations come from
 * hand-worked cases or from a plain search over the same estimates.
 */
#include "filter/NoiseAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "filter/RowGraph.h"

namespace
{

using PixelFn = std::function<uint8_t(int x, int y, int channel)>;

// Size of a pixel in the current view, not in the stored image: a BGR image seen through a green
// channel view counts 1 byte, without the view 3.
int PixelBytes(const CRasterImage& image)
{
    return CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
}

// Writes every byte of the image's view through row locks.
void FillImage(CRasterImage& image, const PixelFn& fn)
{
    // The image is filled through a void function because a failing ASSERT returns from its
    // function, which a value-returning helper does not allow. Calls to fn run row by row, then by
    // column and byte, so a function that draws random numbers gives the same image for the same
    // seed.
    const int bytes = PixelBytes(image);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = nullptr;
        ASSERT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < bytes; ++c)
                row[x * bytes + c] = fn(x, y, c);
        image.UnlockRow(y);
    }
}

CRasterImage MakeImage(int format, int width, int height, const PixelFn& fn)
{
    CRasterImage image;
    EXPECT_EQ(0, image.Create(width, height, format).GetCode());
    FillImage(image, fn);
    return image;
}

// The view's rows, packed top row first with the module's 4-byte stride.
std::vector<uint8_t> PackRows(const CRasterImage& image, size_t stride)
{
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * PixelBytes(image);
    // Zero padding lets two packed images be compared as whole vectors without stray bytes at the
    // row ends.
    std::vector<uint8_t> packed(stride * image.GetHeight(), 0);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        std::memcpy(&packed[y * stride], row, rowBytes);
        image.UnlockRow(y);
    }
    return packed;
}

// Rounds the row size up to a multiple of 4: 37 BGR pixels take 111 bytes and get a stride of 112,
// 29 one-byte pixels get 32.
size_t ModuleStride(const CRasterImage& image)
{
    return (static_cast<size_t>(image.GetWidth()) * PixelBytes(image) + 3) & ~size_t(3);
}

// The operation run by the module itself over contiguous copies of the rows.
std::vector<uint8_t> RunModuleDirectly(const CRasterImage& source, int32_t key, int32_t window)
{
    const size_t stride = ModuleStride(source);
    std::vector<uint8_t> input = PackRows(source, stride);
    std::vector<uint8_t> output(input.size(), 0);
    CRowGraphRequest request;
    // Request fields not assigned below, such as the progress callback and the error pointer, stay
    // zero.
    std::memset(&request, 0, sizeof request);
    request.destinationBase = output.data();
    request.destinationWidth = source.GetWidth();
    request.destinationHeight = source.GetHeight();
    request.destinationBitsPerPixel = PixelBytes(source) * 8;
    request.sourceBase = input.data();
    request.sourceWidth = source.GetWidth();
    request.sourceHeight = source.GetHeight();
    request.sourceBitsPerPixel = PixelBytes(source) * 8;
    // The module takes the full window width, while the adapter's EstimateNoise takes the half
    // size, so callers convert with 2 * half + 1.
    request.params[keGraphParamWindow] = window;
    request.params[keGraphParamBorder] = 2;
    request.params[keGraphParamColorModel] = 0;
    request.params[keGraphParamChannel] = -1;
    request.operationKey = key;
    EXPECT_EQ(1, RunRowGraphOp(request));
    return output;
}

// Random bytes 0..60 with quiet squares of value 200 (any channel).
struct CPatch
{
    // Covers left to left + side - 1 and top to top + side - 1; the far edges are exclusive.
    int left, top, side;
};

// The generator sits behind a shared pointer because std::function copies its callable: copies of
// one result go on drawing from the same sequence instead of repeating it. Patch pixels draw
// nothing, so the patch position also shapes the noise that follows it.
PixelFn NoisyWithPatches(std::vector<CPatch> patches, uint32_t seed)
{
    auto noise = std::make_shared<std::mt19937>(seed);
    return [patches, noise](int x, int y, int) -> uint8_t {
        for (const CPatch& p : patches)
            if (x >= p.left && x < p.left + p.side && y >= p.top && y < p.top + p.side)
                return 200;
        return static_cast<uint8_t>((*noise)() % 61);
    };
}

// Counter of 1 MHz that moves one second on every read, so every progress
// report is due.
class CSteppingClock final : public ITimingClock
{
public:
    // The counter moves before it is returned, so two successive reads differ by exactly one
    // second at the stated frequency.
    uint64_t ReadCounter() override { return m_counter += 1000000; }
    uint64_t CounterFrequency() override { return 1000000; }
    uint64_t ReadCycles() override { return 0; }

private:
    uint64_t m_counter = 0;
};

// What a progress root's cancel callback does on its n-th call (from 1).
struct CHookScript
{
    int calls = 0;
    int cancelAt = 0;    // answer 1 from this call on (0: never)
    int throwAt = 0;     // throw from this call on (0: never)
    int nestedSize = 0;  // start a nested search of this size on the first call
    // The negative start value tells a nested search that has not run from one that returned a
    // fallback point.
    CNoisePoint nested = {-1, -1};
    // Borrowed, and dereferenced when nestedSize is not 0, so it must be set together with it.
    const CRasterImage* image = nullptr;
};

// The tracker's owner must be a CHookScript, as the cast is unchecked. The call is counted first,
// so the limits include the current call; a nested search comes next, then a throw, which takes
// precedence over a cancel. The nested search gets no tracker and therefore does not come back
// into this hook.
int ScriptedCancel(CProgressTracker* tracker)
{
    CHookScript* s = static_cast<CHookScript*>(tracker->GetOwner());
    ++s->calls;
    if (s->nestedSize != 0 && s->calls == 1)
        s->nested = FindLowNoisePoint(*s->image, s->nestedSize);
    if (s->throwAt != 0 && s->calls >= s->throwAt)
        throw std::runtime_error("hook");
    return s->cancelAt != 0 && s->calls >= s->cancelAt ? 1 : 0;
}

class NoiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetTimingClock(&m_clock);
        ElapsedSeconds();
        // The root holds the address of the member, so tests may assign a fresh script to it
        // without registering it again.
        m_root.SetOwner(&m_script);
        m_root.SetCancelCallback(ScriptedCancel);
    }
    // The clock is a member of the fixture, so the previous one must be back before the fixture is
    // destroyed.
    void TearDown() override { SetTimingClock(m_previous); }

    CSteppingClock m_clock;
    ITimingClock* m_previous = nullptr;
    CProgressTracker m_root;
    CHookScript m_script;
};

// ---- MeasureNoise ---------------------------------------------------------------

struct CMeasureCase
{
    const char* name;
    int format;
    uint8_t first[4];   // pixel bytes of most columns
    uint8_t second[4];  // pixel bytes of the last `share` columns of every `period`
    // Columns with x % period >= period - share take the second colour: period 4 and share 1 pick
    // columns 3 and 7 of 8. Period must not be 0; period 1 with share 0 leaves the first colour
    // everywhere.
    int period, share;
    CIntRect rect;
    float mean, sigma;
};

TEST(NoiseMeasure, SamplesByTheFormula)
{
    // Three parts 0 and one part 4 have mean 1 and mean square 16 / 4 = 4, so the variance is 4 -
    // 1 = 3.
    const float sqrt3 = std::sqrt(3.0f);
    // Deviations divide by the number of pixels, not by one less. The sub-rectangle sees columns
    // 90, 110, 110, 110: mean 105, variance (225 + 3 * 25) / 4 = 75, deviation 8.660254. Luma is
    // cut to a whole number per pixel, so red 255 counts 76, and an even mix of 76 and 0 gives
    // mean 38 and deviation 38.
    const CMeasureCase cases[] = {
        {"grey constant", keFormatGrey, {100}, {100}, 1, 0, {0, 0, 8, 6}, 100.0f, 0.0f},
        {"grey halves 90 110", keFormatGrey, {90}, {110}, 2, 1, {0, 0, 8, 6}, 100.0f, 10.0f},
        {"grey 3:1 of 0 and 4", keFormatGrey, {0}, {4}, 4, 1, {0, 0, 8, 6}, 1.0f, sqrt3},
        {"grey clipped to the view", keFormatGrey, {90}, {110}, 2, 1, {-5, -3, 20, 30}, 100.0f, 10.0f},
        {"grey sub-rectangle", keFormatGrey, {90}, {110}, 4, 3, {0, 2, 4, 5}, 105.0f, 8.6602540f},
        {"grey alpha reads the grey byte", keFormatGreyA, {50, 7}, {50, 250}, 2, 1, {0, 0, 8, 6}, 50.0f, 0.0f},
        {"BGR red 255", keFormatBGR, {0, 0, 255}, {0, 0, 255}, 1, 0, {0, 0, 8, 6}, 76.0f, 0.0f},
        // single-precision weights: the double sum would truncate to 0 and 44
        {"BGR 1 1 1", keFormatBGR, {1, 1, 1}, {1, 1, 1}, 1, 0, {0, 0, 8, 6}, 1.0f, 0.0f},
        {"BGRA 24 72 0", keFormatBGRA, {24, 72, 0, 9}, {24, 72, 0, 99}, 2, 1, {0, 0, 8, 6}, 45.0f, 0.0f},
        {"BGRA two lumas", keFormatBGRA, {0, 0, 255, 0}, {0, 0, 0, 0}, 2, 1, {0, 0, 8, 6}, 38.0f, 38.0f},
    };
    for (const CMeasureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRasterImage image = MakeImage(c.format, 8, 6, [&](int x, int, int ch) {
            return x % c.period >= c.period - c.share ? c.second[ch] : c.first[ch];
        });
        // Negative start values cannot match an expected result, so an output left unwritten fails
        // even where 0 is expected.
        float sigma = -1.0f, mean = -1.0f;
        EXPECT_EQ(0, MeasureNoise(image, c.rect, &sigma, &mean));
        EXPECT_FLOAT_EQ(c.mean, mean);
        EXPECT_FLOAT_EQ(c.sigma, sigma);
    }
}

TEST(NoiseMeasure, EmptyRectangleGivesZero)
{
    CRasterImage image = MakeImage(keFormatBGR, 8, 6, [](int x, int y, int c) { return uint8_t(x * 30 + y + c); });
    // Zero width, zero height, swapped edges, and two rectangles that clip to nothing: one starts
    // at the exclusive right edge 8, the other ends at the exclusive corner 0, 0.
    const CIntRect rects[] = {{3, 2, 3, 5}, {3, 2, 6, 2}, {6, 4, 2, 1}, {8, 0, 12, 6}, {-4, -4, 0, 0}};
    for (const CIntRect& r : rects)
    {
        // NaN is unequal to every value, so the checks pass only if both outputs are written.
        float sigma = std::numeric_limits<float>::quiet_NaN();
        float mean = sigma;
        EXPECT_EQ(0, MeasureNoise(image, r, &sigma, &mean));
        EXPECT_EQ(0.0f, sigma) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(0.0f, mean);
    }
}

TEST(NoiseMeasure, UnmeasurableImagesGiveZeroAndAnError)
{
    CRasterImage empty;
    CRasterImage deep = MakeImage(keFormatGrey_u16, 4, 4, [](int, int, int) { return uint8_t(77); });
    CRasterImage indexed = MakeImage(keFormatIndex8, 4, 4, [](int x, int, int) { return uint8_t(x * 40); });
    // An image without pixels reports 110, one with an unsupported pixel format 101. Both outputs
    // are cleared even though the call fails.
    const struct
    {
        const CRasterImage* image;
        int code;
    } cases[] = {{&empty, 110}, {&deep, 101}, {&indexed, 101}};
    for (const auto& c : cases)
    {
        float sigma = 5.0f, mean = 5.0f;
        EXPECT_EQ(c.code, MeasureNoise(*c.image, CIntRect{0, 0, 4, 4}, &sigma, &mean));
        EXPECT_EQ(0.0f, sigma);
        EXPECT_EQ(0.0f, mean);
    }
}

// ---- FindLowNoisePoint ------------------------------------------------------------

TEST_F(NoiseTest, FindsAPlantedQuietPatch)
{
    const int formats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA};
    // A side of 15 leaves room for two blurs of half size 3, which need 4 * 3 + 1 = 13 pixels. A
    // larger search size needs a larger patch, or no estimate would be 0.
    const CPatch patch = {21, 13, 15};
    for (int format : formats)
    {
        for (int size : {4, 7})
        {
            SCOPED_TRACE(testing::Message() << CPixelFormat(format).GetName() << " size " << size);
            const int h = size / 2;
            CRasterImage image = MakeImage(format, 50, 40, NoisyWithPatches({patch}, 7));
            // The estimate is 0 only where both blurs see nothing but the patch.
            const CNoisePoint p = FindLowNoisePoint(image, size);
            // Each blur reaches h pixels, so the first pixel whose whole neighbourhood lies in the
            // patch is 2 * h inside its corner: for size 7, h is 3 and the point is (27, 19); for
            // size 4 it is (25, 17).
            EXPECT_EQ(patch.left + 2 * h, p.x);
            EXPECT_EQ(patch.top + 2 * h, p.y);
            const CNoisePoint again = FindLowNoisePoint(image, size);
            EXPECT_EQ(p.x, again.x);
            EXPECT_EQ(p.y, again.y);
        }
    }
}

// The search against its definition over the module's own estimates.
TEST_F(NoiseTest, TakesTheFirstLowestEstimateAwayFromTheEdges)
{
    const int formats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA};
    for (int format : formats)
    {
        for (int size : {2, 7, 11})
        {
            SCOPED_TRACE(testing::Message() << CPixelFormat(format).GetName() << " size " << size);
            const int h = size / 2;
            std::mt19937 rng(static_cast<uint32_t>(format * 31 + size));
            CRasterImage image = MakeImage(format, 45, 37, [&](int x, int y, int) {
                // noise amplitude grows from the top-left, so the minimum is not a tie
                const int amplitude = 4 + (x + 2 * y) / 3;
                // The amplitude peaks at 4 + (44 + 72) / 3 = 42, so values stay within 100 to 141
                // and the cast loses nothing.
                return static_cast<uint8_t>(100 + rng() % amplitude);
            });
            CRasterImage estimates;
            ASSERT_EQ(0, estimates.Create(45, 37, format).GetCode());
            {
                // The adapter lives in its own block, so it is gone before the estimate rows are
                // locked for reading.
                CRowGraphAdapter adapter(&estimates, &image);
                ASSERT_EQ(0, adapter.EstimateNoise(h));
            }
            const int bytes = PixelBytes(estimates);
            // Above the largest possible sum of 3 * 255 = 765, so the first candidate is always
            // taken.
            int best = 65536;
            CNoisePoint expected = {h, h};
            for (int y = h; y < 37 - h; ++y)
            {
                uint8_t* row = nullptr;
                ASSERT_EQ(0, estimates.LockFullRow(&row, y).GetCode());
                for (int x = h; x < 45 - h; ++x)
                {
                    const uint8_t* px = row + x * bytes;
                    // Colour estimates add up the three colour bytes and leave alpha out; grey
                    // with alpha uses its grey byte alone.
                    const int e = bytes >= 3 ? px[0] + px[1] + px[2] : px[0];
                    // The strict comparison keeps the first of equal estimates in row order, which
                    // the search has to match.
                    if (e < best)
                    {
                        best = e;
                        expected = {x, y};
                    }
                }
            }
            const CNoisePoint p = FindLowNoisePoint(image, size);
            EXPECT_EQ(expected.x, p.x);
            EXPECT_EQ(expected.y, p.y);
        }
    }
}

TEST_F(NoiseTest, FallsBackToTheHalfSizePoint)
{
    // The images below share this one generator, so each continues the noise where the one before
    // it stopped.
    const PixelFn noisy = NoisyWithPatches({}, 3);
    CRasterImage uniform = MakeImage(keFormatBGR, 30, 30, [](int, int, int) { return uint8_t(128); });
    CRasterImage narrow = MakeImage(keFormatGrey, 8, 30, noisy);  // width < 2h + 1
    CRasterImage flat = MakeImage(keFormatBGR, 30, 8, noisy);     // height < 2h + 1
    CRasterImage deep = MakeImage(keFormatBGR_u16, 30, 30, noisy);
    CRasterImage indexed = MakeImage(keFormatIndex8, 30, 30, noisy);
    CRasterImage empty;
    const struct
    {
        const char* name;
        const CRasterImage* image;
    } cases[] = {{"uniform", &uniform},
                 {"narrow", &narrow},
                 {"flat", &flat},
                 // clang-format off
                 {"16-bit", &deep},     {"indexed", &indexed}, {"empty", &empty}};
    // clang-format on
    for (const auto& c : cases)
    {
        // Size 9 has half size 4, hence (4, 4). The uniform image gets there by a tie that its
        // first candidate wins; the small ones have 8 pixels where 2 * 4 + 1 = 9 are needed.
        const CNoisePoint p = FindLowNoisePoint(*c.image, 9);
        EXPECT_EQ(4, p.x) << c.name;
        EXPECT_EQ(4, p.y) << c.name;
    }
    // A negative size counts as 0: the search covers the whole image.
    const CNoisePoint p = FindLowNoisePoint(uniform, -6);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
}

TEST_F(NoiseTest, ProgressCancelKeepsTheLowestPointSoFar)
{
    CRasterImage image = MakeImage(keFormatGrey, 40, 40, NoisyWithPatches({{20, 20, 12}}, 5));
    m_script.cancelAt = 1;  // before the first row is looked at
    CNoisePoint p = FindLowNoisePoint(image, 4, &m_root);
    // A cancelled search gives no sign of it in its result: with no row examined it returns the
    // starting point (h, h), here (2, 2).
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(2, p.y);
    EXPECT_EQ(1, m_script.calls);

    // Clears the call count as well, so cancelAt counts from the start of the next search.
    m_script = CHookScript{};
    m_script.cancelAt = 30;  // after row 28: the patch's zero at row 24 is found
    p = FindLowNoisePoint(image, 4, &m_root);
    // The patch starts at 20 and h is 2, so its first zero estimate lies at 20 + 2 * 2 = 24.
    EXPECT_EQ(24, p.x);
    EXPECT_EQ(24, p.y);
    // The count equals cancelAt, so the callback is not asked again once it has answered 1.
    EXPECT_EQ(30, m_script.calls);
}

TEST_F(NoiseTest, BusyFlagHoldsNestedSearchesAndIsReleasedByExceptions)
{
    CRasterImage image = MakeImage(keFormatBGR, 40, 40, NoisyWithPatches({{15, 10, 12}}, 9));
    m_script.image = &image;
    m_script.nestedSize = 9;  // a search from inside the running one
    CNoisePoint p = FindLowNoisePoint(image, 4, &m_root);
    // While the outer search runs, the nested one returns its half-size point without searching,
    // and the outer result below is undisturbed: 15 + 4 and 10 + 4.
    EXPECT_EQ(4, m_script.nested.x);
    EXPECT_EQ(4, m_script.nested.y);
    EXPECT_EQ(19, p.x);
    EXPECT_EQ(14, p.y);

    m_script = CHookScript{};
    m_script.throwAt = 3;
    EXPECT_THROW(FindLowNoisePoint(image, 4, &m_root), std::runtime_error);
    // If the exception had left the busy flag set, this search would return the fallback (2, 2)
    // instead of the patch.
    p = FindLowNoisePoint(image, 4);
    EXPECT_EQ(19, p.x);
    EXPECT_EQ(14, p.y);
}

// ---- CRowGraphAdapter ------------------------------------------------------------

TEST_F(NoiseTest, AdapterRunsTheModuleOverImageRows)
{
    const int formats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA};
    const struct
    {
        // The half size matters to the noise estimates alone; artefact removal is compared with a
        // direct run of window 1.
        int32_t key, half;
    } ops[] = {{keRowGraphOpNoiseEstimates, 1}, {keRowGraphOpNoiseEstimates, 4}, {keRowGraphOpRemoveJpegArtefacts, 0}};
    for (int format : formats)
    {
        for (const auto& op : ops)
        {
            SCOPED_TRACE(testing::Message() << CPixelFormat(format).GetName() << " key " << op.key);
            std::mt19937 rng(static_cast<uint32_t>(format + op.half));
            // more rows than one band, so the rows span two band buffers
            CRasterImage source = MakeImage(format, 37, 133, [&](int, int, int) { return uint8_t(rng()); });
            const std::vector<uint8_t> before = PackRows(source, ModuleStride(source));
            CRasterImage destination;
            ASSERT_EQ(0, destination.Create(37, 133, format).GetCode());
            {
                CRowGraphAdapter adapter(&destination, &source);
                const int status = op.key == keRowGraphOpRemoveJpegArtefacts ? adapter.RemoveJpegArtefacts()
                                                                             : adapter.EstimateNoise(op.half);
                EXPECT_EQ(0, status);
                // The two codes have opposite senses: the adapter reports success as 0, the module
                // as 1.
                EXPECT_EQ(1, adapter.GetModuleStatus());
            }
            const int32_t window = op.key == keRowGraphOpRemoveJpegArtefacts ? 1 : 2 * op.half + 1;
            EXPECT_EQ(RunModuleDirectly(source, op.key, window), PackRows(destination, ModuleStride(source)));
            // The source is only read, so its rows must come out of the run unchanged.
            EXPECT_EQ(before, PackRows(source, ModuleStride(source)));
        }
    }
}

TEST_F(NoiseTest, AdapterWritesChannelViewsBack)
{
    std::mt19937 rng(11);
    CRasterImage source = MakeImage(keFormatBGR, 29, 21, [&](int, int, int) { return uint8_t(rng()); });
    CRasterImage destination = MakeImage(keFormatBGR, 29, 21, [](int, int, int c) { return uint8_t(10 + c); });
    // Both images show one byte per pixel through their views, so the adapter treats them as grey
    // although they store BGR.
    ASSERT_EQ(0, source.SetChannelView(keChannelGreen, keRowCacheReadOnly).GetCode());
    ASSERT_EQ(0, destination.SetChannelView(keChannelGreen, keRowCacheReadWrite).GetCode());
    {
        CRowGraphAdapter adapter(&destination, &source);
        EXPECT_EQ(0, adapter.RemoveJpegArtefacts());
    }
    const std::vector<uint8_t> expected = RunModuleDirectly(source, keRowGraphOpRemoveJpegArtefacts, 1);
    // Without the view a row lock gives whole three-byte pixels again, which the 3 * x indexing
    // below depends on.
    ASSERT_EQ(0, destination.SetChannelView(keChannelViewNone).GetCode());
    const size_t stride = ModuleStride(source);
    for (int y = 0; y < 21; ++y)
    {
        uint8_t* row = nullptr;
        ASSERT_EQ(0, destination.LockFullRow(&row, y).GetCode());
        for (int x = 0; x < 29; ++x)
        {
            ASSERT_EQ(expected[y * stride + x], row[3 * x + 1]) << x << "," << y;
            // Blue and red keep their fill values 10 and 12, so the write-back touched the viewed
            // channel alone.
            ASSERT_EQ(10, row[3 * x]);
            ASSERT_EQ(12, row[3 * x + 2]);
        }
    }
}

TEST_F(NoiseTest, AdapterStatusCodes)
{
    const PixelFn noisy = NoisyWithPatches({}, 4);
    CRasterImage grey = MakeImage(keFormatGrey, 20, 20, noisy);
    CRasterImage deep = MakeImage(keFormatGrey_u16, 20, 20, noisy);
    CRasterImage indexed = MakeImage(keFormatIndex8, 20, 20, noisy);
    CRasterImage small = MakeImage(keFormatGrey, 20, 19, noisy);
    CRasterImage colour = MakeImage(keFormatBGR, 20, 20, noisy);
    CRasterImage greyOut = MakeImage(keFormatGrey, 20, 20, noisy);
    const struct
    {
        const char* name;
        CRasterImage* destination;
        const CRasterImage* source;
        int32_t key;
        // 110 stands for a missing or unsupported source and 101 for a destination that does not
        // fit. An unknown operation gives 100, the same code as a cancelled run. A null
        // destination is no error in itself.
        int status;
    } cases[] = {
        {"no source", nullptr, nullptr, keRowGraphOpRemoveJpegArtefacts, 110},
        {"16-bit source", nullptr, &deep, keRowGraphOpRemoveJpegArtefacts, 110},
        {"indexed source", nullptr, &indexed, keRowGraphOpRemoveJpegArtefacts, 110},
        {"unknown operation", nullptr, &grey, 99, 100},
        {"shorter destination", &small, &grey, keRowGraphOpRemoveJpegArtefacts, 101},
        {"other pixel size", &colour, &grey, keRowGraphOpRemoveJpegArtefacts, 101},
        {"indexed destination is not taken", &indexed, &grey, keRowGraphOpRemoveJpegArtefacts, 0},
        {"grey into grey", &greyOut, &grey, keRowGraphOpRemoveJpegArtefacts, 0},
    };
    // An indexed destination is ignored rather than refused: the run reports 0, and this copy
    // shows that the image was left as it was.
    const std::vector<uint8_t> indexedBefore = PackRows(indexed, ModuleStride(indexed));
    for (const auto& c : cases)
    {
        CRowGraphAdapter adapter(c.destination, c.source);
        EXPECT_EQ(c.status, adapter.Run(c.key)) << c.name;
    }
    EXPECT_EQ(indexedBefore, PackRows(indexed, ModuleStride(indexed)));
}

bool RefuseGraphBlock(size_t)
{
    return false;
}

// The module running out of memory is an out-of-memory error, not a cancel.
TEST_F(NoiseTest, AdapterReportsTheModuleRunningOutOfMemory)
{
    const PixelFn noisy = NoisyWithPatches({}, 4);
    for (int format : {keFormatGrey, keFormatBGR})
    {
        const CRasterImage source = MakeImage(format, 20, 20, noisy);
        CRasterImage destination = MakeImage(format, 20, 20, noisy);
        // The check applies to the module as a whole, so it is put back before the results are
        // examined and cannot affect later tests.
        const RowGraphAllocationCheck previous = SetRowGraphAllocationCheck(RefuseGraphBlock);
        CRowGraphAdapter jpeg(&destination, &source);
        const int jpegStatus = jpeg.RemoveJpegArtefacts();
        CRowGraphAdapter noise(nullptr, &source);
        const int noiseStatus = noise.EstimateNoise(2);
        SetRowGraphAllocationCheck(previous);
        EXPECT_EQ(jpegStatus, keErrOutOfMemory) << format;
        EXPECT_EQ(noiseStatus, keErrOutOfMemory) << format;
        // The module status is 0 for a cancel too; the adapter's own return value tells the two
        // apart.
        EXPECT_EQ(jpeg.GetModuleStatus(), 0);
    }
}

// The row callback has no context argument, so its counter and its stop and throw rows are globals
// that a test must set before each run.
int g_rowCalls = 0;
// The initial 0 would stop a run at its first row; -1 matches no row.
int g_stopAtRow = 0;
int g_throwAtRow = -1;

int CountingRowCallback(const CRowGraphRowView& view, int32_t row)
{
    // Counted before the exits below, so the row that stops or throws is included: stopping at row
    // 3 gives 4 calls.
    ++g_rowCalls;
    EXPECT_NE(nullptr, view.GetRow(row));
    EXPECT_EQ(nullptr, view.GetRow(view.height));
    // Without a destination the rows share one buffer, so a row's content has to be used during
    // its own callback.
    EXPECT_EQ(view.GetRow(0), view.GetRow(view.height - 1));  // one scratch row
    EXPECT_EQ(0, view.rowBytes % 4);
    EXPECT_GE(view.rowBytes, view.width * view.bitsPerPixel / 8);
    if (row == g_throwAtRow)
        throw std::runtime_error("row");
    return row == g_stopAtRow ? 0 : 1;
}

TEST_F(NoiseTest, AdapterStopsOnCancelAndPassesExceptionsOn)
{
    CRasterImage image = MakeImage(keFormatBGR, 23, 30, NoisyWithPatches({}, 8));

    // The row callback stops the run.
    g_rowCalls = 0;
    g_stopAtRow = 3;
    {
        CRowGraphAdapter adapter(nullptr, &image);
        adapter.SetRowCallback(CountingRowCallback);
        // A row callback that answers 0 is reported as 100, just like a cancel from the progress
        // parent further down.
        EXPECT_EQ(100, adapter.EstimateNoise(2));
        EXPECT_EQ(0, adapter.GetModuleStatus());
    }
    EXPECT_EQ(4, g_rowCalls);

    // The progress parent cancels; the parent moves on when the adapter goes.
    m_script.cancelAt = 5;
    {
        CRowGraphAdapter adapter(nullptr, &image, &m_root);
        EXPECT_EQ(100, adapter.RemoveJpegArtefacts());
        EXPECT_EQ(5, m_script.calls);
        // The parent's step is counted when the adapter is destroyed, not when the run ends, even
        // after a cancel.
        EXPECT_EQ(0, m_root.GetStepsDone());
    }
    EXPECT_EQ(1, m_root.GetStepsDone());

    // A throwing callback ends the run; the rows of a cached view are unlocked.
    ASSERT_EQ(0, image.SetChannelView(keChannelRed, keRowCacheReadWrite).GetCode());
    g_rowCalls = 0;
    // No row stops the run here, so the exception at row 6 is what ends it, after 7 calls for rows
    // 0 to 6.
    g_stopAtRow = -1;
    g_throwAtRow = 6;
    {
        CRowGraphAdapter adapter(nullptr, &image);
        adapter.SetRowCallback(CountingRowCallback);
        EXPECT_THROW(adapter.EstimateNoise(1), std::runtime_error);
    }
    // Reset at once so that later users of the callback do not throw.
    g_throwAtRow = -1;
    EXPECT_EQ(7, g_rowCalls);
    uint8_t* part = nullptr;
    EXPECT_EQ(0, image.LockRow(&part, 0, 2, 5).GetCode());  // another span: the row was released
    image.UnlockRow(0);
}

}  // namespace
