/*
 * Checks the sharpening engine and its plane helpers directly, without the command around them.
 * Images are filled with random bytes, and the expected output comes from reading a channel with
 * the tests' own code and passing it to SharpenPlane with arguments worked out from the settings.
 * Destinations are usually filled before a run, so that a snapshot taken then can show which
 * channels a cancelled, refused or memory-starved run left alone. The allocation test swaps the
 * process-wide plane memory functions and must put the earlier ones back.
 */
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "SharpenTestSupport.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"

namespace
{

// The generator is passed by reference and moves on with every byte, so two calls in a row give
// different images. Inserting a call changes the content of the images made after it.
CRasterImage RandomImage(int format, int width, int height, CSeededRandom& random)
{
    CRasterImage image;
    EXPECT_EQ(image.Create(width, height, format).GetCode(), 0);
    const int bytes = width * CPixelFormat(format).BitsPerPixel() / 8;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        // Fills raw bytes without regard to their meaning, which is why indexed and 16-bit formats
        // work here too. Alpha is random like the rest.
        for (int i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(random.Below(256));
        image.UnlockRow(y);
    }
    return image;
}

// One channel of the view as a plane, read without the code under test.
CTestPlane ReadChannel(const CRasterImage& image, int channel)
{
    // The channel count doubles as the distance between neighbouring samples, which holds only for
    // one byte per channel. Formats with wider samples go through RawRows.
    const int stride = CPixelFormat(image.GetViewFormat()).ChannelCount();
    CTestPlane plane(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            plane.At(x, y) = row[x * stride + channel];
        image.UnlockRow(y);
    }
    return plane;
}

std::vector<std::vector<uint8_t>> AllChannels(const CRasterImage& image)
{
    std::vector<std::vector<uint8_t>> channels;
    for (int c = 0; c < CPixelFormat(image.GetViewFormat()).ChannelCount(); ++c)
        channels.push_back(ReadChannel(image, c).Cells());
    return channels;
}

// The stored bytes of every view row.
std::vector<uint8_t> RawRows(const CRasterImage& image)
{
    std::vector<uint8_t> bytes;
    const int rowBytes = image.GetWidth() * CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        bytes.insert(bytes.end(), row, row + rowBytes);
        image.UnlockRow(y);
    }
    return bytes;
}

// The plane the engine should give for one channel of the source.
std::vector<uint8_t> ExpectedChannel(const CRasterImage& source, int channel, const CSharpenSettings& s)
{
    const CTestPlane in = ReadChannel(source, channel);
    CTestPlane out(in.Columns(), in.RowCount());
    // Noise prevention switched off is passed as -1, since 0 is itself a valid threshold with the
    // prevention on.
    const double threshold = s.preventNoise != 0 ? s.noiseThreshold : -1.0;
    // The radius is cut to a whole number before the window is formed: 3.7 becomes 3 and gives 2 *
    // 3 + 1 = 7. An edge sharpness of 30 becomes 3.0 and a line contrast of 100 becomes 1.0.
    EXPECT_EQ(SharpenPlane(out.Rows(), in.Rows(), in.Columns(), in.RowCount(), 2.0 * static_cast<int>(s.radius) + 1.0,
                           s.edgeSharpness * 0.1, s.lineContrast * 0.01, threshold, nullptr),
              keErrNone);
    return out.Cells();
}

CSharpenSettings Settings(double radius, int edge, int lines, double threshold, int prevent)
{
    CSharpenSettings s;
    s.radius = radius;
    s.edgeSharpness = edge;
    s.lineContrast = lines;
    s.noiseThreshold = threshold;
    s.preventNoise = prevent;
    return s;
}

TEST(SharpenEngineTest, EveryChannelIsSharpenedIntoTheSameChannel)
{
    CSeededRandom random(41);
    const CSharpenSettings settings[] = {
        Settings(3.7, 30, 100, 6.0, 1),
        Settings(10.0, 100, 500, 4.0, 0),  // the threshold is ignored
        Settings(1.0, 0, 0, 0.0, 1),
    };
    struct Case
    {
        int format;
        int width;
        int height;
    };
    // Given a whole image, the engine treats alpha as one more channel and sharpens it; the
    // formats with alpha are checked on all their channels. Sizes go down to a single pixel, where
    // the window reaches far outside the image.
    const Case cases[] = {{keFormatGrey, 37, 21}, {keFormatBGR, 19, 130}, {keFormatBGRA, 9, 5}, {keFormatGreyA, 1, 1}};
    for (const Case& c : cases)
        for (const CSharpenSettings& s : settings)
        {
            const CRasterImage source = RandomImage(c.format, c.width, c.height, random);
            // Starts with random bytes of its own, so a cell the engine failed to write would
            // almost surely show up.
            CRasterImage destination = RandomImage(c.format, c.width, c.height, random);
            CSharpenEngine engine(s);
            ASSERT_EQ(engine.Run(source, destination), keErrNone);
            for (int channel = 0; channel < CPixelFormat(c.format).ChannelCount(); ++channel)
                ASSERT_EQ(ReadChannel(destination, channel).Cells(), ExpectedChannel(source, channel, s))
                    << CPixelFormat(c.format).GetName() << " channel " << channel << " radius " << s.radius;
        }
}

TEST(SharpenEngineTest, GreyChannelViewsKeepTheAlpha)
{
    CSeededRandom random(5);
    CRasterImage source = RandomImage(keFormatGreyA, 23, 17, random);
    CRasterImage destination = RandomImage(keFormatGreyA, 23, 17, random);
    // Taken before the view is set, because under a grey view the alpha can't be reached as
    // channel 1.
    const CTestPlane alpha = ReadChannel(destination, 1);
    const CSharpenSettings s = Settings(2.0, 30, 100, 1.0, 1);

    // Views on both images narrow the engine's work to grey, which is how alpha escapes
    // sharpening.
    ASSERT_EQ(source.SetChannelView(keChannelGrey, keRowCacheReadOnly).GetCode(), 0);
    ASSERT_EQ(destination.SetChannelView(keChannelGrey, keRowCacheReadWrite).GetCode(), 0);
    // Read through the source's view, where grey is the only channel and has index 0.
    const std::vector<uint8_t> expected = ExpectedChannel(source, 0, s);
    CSharpenEngine engine(s);
    ASSERT_EQ(engine.Run(source, destination), keErrNone);
    // The view must come off again before both channels of the destination can be read.
    ASSERT_EQ(destination.SetChannelView(keChannelViewNone).GetCode(), 0);

    EXPECT_EQ(ReadChannel(destination, 0).Cells(), expected);
    EXPECT_EQ(ReadChannel(destination, 1).Cells(), alpha.Cells());
}

TEST(SharpenEngineTest, RadiusZeroCopiesTheChannels)
{
    CSeededRandom random(8);
    const CRasterImage source = RandomImage(keFormatBGR, 14, 6, random);
    CRasterImage destination = RandomImage(keFormatBGR, 14, 6, random);
    // 0.9 is cut to 0, so it must behave like 0: a plain copy, even with edge sharpness and line
    // contrast at their highest.
    for (double radius : {0.0, 0.9})
    {
        CSharpenEngine engine(Settings(radius, 100, 500, 2.0, 1));
        ASSERT_EQ(engine.Run(source, destination), keErrNone);
        EXPECT_EQ(AllChannels(destination), AllChannels(source)) << "radius " << radius;
    }
}

// Cancels at the n-th poll of the tracker (the owner holds the count).
int CancelAtCount(CProgressTracker* tracker)
{
    // The count is lowered before it is tested, so a start of 1 stops at the first poll and a
    // start of 9 at the ninth. The owner pointer leads to a local of the test, which must outlive
    // the run.
    int* left = static_cast<int*>(tracker->GetOwner());
    return --*left <= 0 ? 1 : 0;
}

TEST(SharpenEngineTest, CancelAnswers100AndLeavesTheUnfinishedChannels)
{
    CSteppingClock clock;
    CSeededRandom random(13);
    const int height = 7;
    const CRasterImage source = RandomImage(keFormatBGR, 10, height, random);
    const CSharpenSettings s = Settings(2.0, 30, 100, 0.0, 0);

    // One poll per row: cancel in the first row, then in the second channel.
    for (int cancelAt : {1, height + 2})
    {
        CRasterImage destination = RandomImage(keFormatBGR, 10, height, random);
        const auto before = AllChannels(destination);
        int left = cancelAt;
        CProgressTracker root;
        root.SetOwner(&left);
        root.SetCancelCallback(CancelAtCount);
        CSharpenEngine engine(s);
        engine.SetProgress(&root);
        EXPECT_EQ(engine.Run(source, destination), keErrStopped);

        const auto after = AllChannels(destination);
        const int finished = cancelAt == 1 ? 0 : 1;
        for (int channel = 0; channel < 3; ++channel)
        {
            if (channel < finished)
                EXPECT_EQ(after[channel], ExpectedChannel(source, channel, s));
            else
                EXPECT_EQ(after[channel], before[channel]) << "channel " << channel;
        }
    }
}

TEST(SharpenEngineTest, RejectsImagesItCannotServe)
{
    CSeededRandom random(2);
    const CRasterImage grey = RandomImage(keFormatGrey, 8, 8, random);
    struct Case
    {
        const char* what;
        CRasterImage destination;
        int expected;
    };
    // Each entry differs from the 8 by 8 grey image in one respect, so the expected code can be
    // traced to that difference.
    Case cases[] = {
        {"narrower", RandomImage(keFormatGrey, 7, 8, random), keErrInvalidArgument},
        {"shorter", RandomImage(keFormatGrey, 8, 7, random), keErrInvalidArgument},
        {"more channels", RandomImage(keFormatBGR, 8, 8, random), keErrInvalidArgument},
        {"indexed", RandomImage(keFormatIndex8, 8, 8, random), keErrInvalidArgument},
        {"16-bit", RandomImage(keFormatGrey_u16, 8, 8, random), keErrInvalidArgument},
        {"empty", CRasterImage(), keErrNoImage},
    };
    for (Case& c : cases)
    {
        const std::vector<uint8_t> before = RawRows(c.destination);
        CSharpenEngine engine(Settings(2.0, 30, 100, 0.0, 1));
        EXPECT_EQ(engine.Run(grey, c.destination), c.expected) << c.what;
        // Compared as stored bytes, because splitting into channels would misread the 16-bit case.
        EXPECT_EQ(RawRows(c.destination), before) << c.what;
        // The other way round fails alike and touches nothing.
        CRasterImage greyCopy;
        // A fresh copy for each case, so damage done by one failed run can't hide in the next
        // comparison.
        ASSERT_EQ(greyCopy.CopyFrom(grey).GetCode(), 0);
        EXPECT_EQ(engine.Run(c.destination, greyCopy), c.expected) << c.what;
        EXPECT_EQ(RawRows(greyCopy), RawRows(grey)) << c.what;
    }

    CRasterImage destination = RandomImage(keFormatGrey, 8, 8, random);
    const std::vector<uint8_t> before = RawRows(destination);
    // Both images fit each other here, so the radius alone must be the reason for the refusal: it
    // would need a window of 2 * 300 + 1 = 601.
    CSharpenEngine far(Settings(300.0, 30, 100, 0.0, 1));
    EXPECT_EQ(far.Run(grey, destination), keErrInvalidArgument);
    EXPECT_EQ(RawRows(destination), before);
}

// Heap memory that fails from the n-th allocation on.
int g_allocationsLeft = 0;
void* FailingAllocate(size_t bytes)
{
    // The count is tested and then lowered. Starting from 1, the first call gets memory and the
    // second gets null; from there the count stays below zero and later calls fail as well.
    return g_allocationsLeft-- > 0 ? std::malloc(bytes) : nullptr;
}
void HeapRelease(void* block)
{
    std::free(block);
}
// Release has to match allocation: blocks from malloc go back through free, including those handed
// out before the failure.
const CPlaneMemory kFailingMemory = {FailingAllocate, HeapRelease};

TEST(SharpenEngineTest, PlanesThatCannotBeAllocatedAnswer102)
{
    CSeededRandom random(17);
    const CRasterImage source = RandomImage(keFormatBGR, 12, 9, random);
    // With 0 the very first plane fails; with 1 the second does, when one block is already held
    // and has to be given back.
    for (int succeeding : {0, 1})
    {
        CRasterImage destination = RandomImage(keFormatBGR, 12, 9, random);
        const auto before = AllChannels(destination);
        g_allocationsLeft = succeeding;
        // Installed after the images and the snapshot are made, and taken out right after the run,
        // so that the failures strike the engine's planes and not the test's own work.
        const CPlaneMemory* previous = SetPlaneMemory(&kFailingMemory);
        CSharpenEngine engine(Settings(2.0, 30, 100, 0.0, 1));
        const int status = engine.Run(source, destination);
        SetPlaneMemory(previous);
        EXPECT_EQ(status, keErrOutOfMemory) << succeeding << " allocations succeed";
        EXPECT_EQ(AllChannels(destination), before);
    }
}

TEST(SharpenPlanesTest, ChannelCopiesMoveOnlyTheirChannel)
{
    CSeededRandom random(23);
    CRasterImage image = RandomImage(keFormatBGRA, 5, 3, random);
    const auto before = AllChannels(image);
    uint8_t** plane = AllocBytePlane(3, 5);
    ASSERT_NE(plane, nullptr);

    ASSERT_EQ(CopyChannelToPlane(plane, image, 2), keErrNone);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            ASSERT_EQ(plane[y][x], before[2][y * 5 + x]);
            // The largest value is 4 + 10 * 2 = 24 and no two cells share one, so swapped rows and
            // columns or a shifted row would be caught.
            plane[y][x] = static_cast<uint8_t>(x + 10 * y);
        }
    ASSERT_EQ(CopyPlaneToChannel(image, plane, 2), keErrNone);
    const auto after = AllChannels(image);
    // Channel 2 must hold the new pattern while the other three keep their earlier bytes, so the
    // copy back has to step over its neighbours in the pixel.
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(after[c][y * 5 + x], c == 2 ? x + 10 * y : before[c][y * 5 + x]) << c;

    // The two indices just outside the valid range of 0 to 3. Both directions must refuse them,
    // and the image is compared afterwards to show that nothing was written.
    for (int channel : {-1, 4})
    {
        EXPECT_EQ(CopyChannelToPlane(plane, image, channel), keErrInvalidArgument);
        EXPECT_EQ(CopyPlaneToChannel(image, plane, channel), keErrInvalidArgument);
    }
    EXPECT_EQ(AllChannels(image), after);
    FreePlane(plane);

    float** cells = AllocFloatPlane(4, 3);
    ASSERT_NE(cells, nullptr);
    // The arguments are rows, then columns. Row 3 starts 3 * 3 = 9 cells after row 0, so the rows
    // lie back to back in one block without padding.
    EXPECT_EQ(cells[3] - cells[0], 9);
    // Touches the last cell of the plane, so that its far end is written before it is freed.
    cells[3][2] = 1.5f;
    FreePlane(cells);
    // Zero or negative dimensions give null and no empty plane, so there is nothing to free here.
    EXPECT_EQ(AllocBytePlane(0, 4), nullptr);
    EXPECT_EQ(AllocBytePlane(4, -1), nullptr);
}

}  // namespace
