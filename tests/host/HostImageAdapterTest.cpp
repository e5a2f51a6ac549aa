/*
 * Checks the path of pixels from a host's filter record into a working image and back into the
 * host's output buffer. A typical test builds a fake record, imports it, replaces the working
 * image with an inverted copy and exports, then compares the output with values worked out from
 * the input. Import has to come first, since export writes the working image that import left in
 * the adapter. Other tests cover sample scaling, mask cropping, malformed records and failed
 * allocations, where the adapter must refuse and leave no image or output behind.
 */
#include "host/HostImageAdapter.h"

#include "core/FailingBlockAllocator.h"
#include "core/ImagingLibrary.h"
#include "core/RowAccess.h"
#include "host/FakeHostRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The library is initialised before each test; if that fails, the assertion in SetUp keeps the
// test body from running.
class HostImageAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
};

// Uses the view format, so the size matches what a row lock on the image gives access to.
int BytesPerPixel(const CRasterImage& image)
{
    return CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
}

// What a filter does: a deep copy of the working image, inverted, replaces it.
void InvertWorkingImage(CHostImageAdapter& adapter)
{
    CRasterImage result;
    ASSERT_EQ(result.CopyFrom(*adapter.GetSourceImage()).GetCode(), 0);
    const int bytes = result.GetWidth() * BytesPerPixel(result);
    for (int y = 0; y < result.GetHeight(); ++y)
    {
        // The lock lasts for one pass of the loop, so each row is unlocked before the next is
        // taken.
        CRowLock lock(result, y);
        for (int i = 0; i < bytes; ++i)
            lock.GetPixels()[i] = uint8_t(255 - lock.GetPixels()[i]);
    }
    // The image is replaced rather than edited in place because a wrapped working image has the
    // host's input as its pixels, which must stay unchanged.
    adapter.GetSourceImage()->MoveFrom(result);
}

// The channel counts bytes in the image's own order: in BGR, channel 0 is blue and 2 is red.
uint8_t WorkingByte(const CRasterImage& image, int x, int y, int channel)
{
    CRowLock lock(image, y);
    return lock.GetPixels()[x * BytesPerPixel(image) + channel];
}

// A host sample as the import sees it.
uint8_t AsByte(const CFakeHostRecord& host, uint32_t v)
{
    return host.SampleBytes() == 1 ? uint8_t(v) : HostSampleToByte(v);
}

// A host sample after import, inversion and export.
uint32_t Inverted(const CFakeHostRecord& host, uint32_t v)
{
    // Goes through the byte even for 16-bit hosts, since that is the precision of the working
    // image. Sample 127 becomes byte 0, inverted 255, and leaves as 32768.
    const uint8_t b = uint8_t(255 - AsByte(host, v));
    return host.SampleBytes() == 1 ? b : ByteToHostSample(b);
}

// Every sample of the output: inverted inside the rectangle in the planes
// listed, the source everywhere else.
void ExpectExported(const CFakeHostRecord& host, const CIntRect& rect, const std::vector<int>& writtenPlanes)
{
    for (int y = 0; y < host.Height(); ++y)
    {
        for (int x = 0; x < host.Width(); ++x)
        {
            // Right and bottom are exclusive.
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            for (int p = 0; p < host.Planes(); ++p)
            {
                bool written = false;
                for (int w : writtenPlanes)
                    written = written || w == p;
                const uint32_t source = host.In(x, y, p);
                // The expected value is worked out from the input after the export, so this relies
                // on the input buffer being left alone. Planes not listed, such as the fifth of a
                // 5-plane RGB image, must hold the source although the output started as zeros.
                const uint32_t expected = inside && written ? Inverted(host, source) : source;
                ASSERT_EQ(host.Out(x, y, p), expected) << "pixel (" << x << ", " << y << ") plane " << p;
            }
        }
        // The buffer began zeroed, so a non-zero last padding byte means that a row was written
        // past its pixels.
        ASSERT_EQ(host.OutPadding(y), 0) << "row " << y << " padding";
    }
}

}  // namespace

TEST(HostSampleConversion, MatchesTheHostScale)
{
    struct Case
    {
        uint32_t sample;
        uint8_t byte;
    };
    // 127 is still 0 and 128 is already 1, which fixes where the first step lies. Values above
    // 32768 are outside the host scale and must give 255 instead of wrapping.
    const Case toByte[] = {{0, 0},       {127, 0},     {128, 1},     {16384, 128}, {32767, 255},
                           {32768, 255}, {32769, 255}, {40000, 255}, {65535, 255}};
    for (const Case& c : toByte)
        EXPECT_EQ(HostSampleToByte(c.sample), c.byte) << c.sample;
    // The top byte must reach 32768 exactly, not 32767, or white would come back slightly darker.
    const Case toSample[] = {{0, 0}, {129, 1}, {16448, 128}, {32768, 255}};
    for (const Case& c : toSample)
        EXPECT_EQ(ByteToHostSample(c.byte), c.sample) << int(c.byte);
    // Every byte survives the trip out to the host and back.
    for (uint32_t b = 0; b < 256; ++b)
        EXPECT_EQ(HostSampleToByte(ByteToHostSample(b)), b);
}

// One record layout and what the import should make of it. The first five fields describe the
// host's side, the rest the expected working image.
struct LayoutCase
{
    int mode;
    int planes;
    int layerPlanes;
    int transparency;
    int layerMasks;
    int format;  // keFormatNone: refused
    // The host plane behind each working channel: {2, 1, 0, 3} means channel 0, blue, comes from
    // plane 2 and alpha from plane 3. A plane that is not listed is not imported.
    std::vector<int> planeOf;
    // True if the working image should use the host's input buffer directly instead of a copy.
    bool wraps;
};

// Names the failing case in the test output, with the layer counts in the order planes,
// transparency, masks.
std::string LayoutName(const LayoutCase& c)
{
    return "mode " + std::to_string(c.mode) + ", " + std::to_string(c.planes) + " planes, layers " +
           std::to_string(c.layerPlanes) + "/" + std::to_string(c.transparency) + "/" + std::to_string(c.layerMasks);
}

// The same plane count can go either way depending on the layer fields: RGB with 4 planes is taken
// when 3 layer planes come with transparency or layer masks, and refused when those fields are
// zero. Only 8-bit grey with exactly 2 planes is wrapped, because its samples already lie in the
// working order.
const LayoutCase kLayoutCases[] = {
    {kModeGrayScale, 1, 0, 0, 0, keFormatGrey, {0}, false},
    {kModeGrayScale, 2, 0, 0, 0, keFormatGreyA, {0, 1}, true},
    {kModeGrayScale, 2, 1, 1, 0, keFormatGreyA, {0, 1}, true},
    {kModeGrayScale, 3, 1, 0, 1, keFormatGreyA, {0, 1}, false},
    {kModeGrayScale, 3, 0, 0, 0, keFormatNone, {}, false},
    {kModeGrayScale, 3, 1, 0, 0, keFormatNone, {}, false},
    {kModeRGB, 3, 0, 0, 0, keFormatBGR, {2, 1, 0}, false},
    {kModeRGB, 4, 3, 1, 0, keFormatBGRA, {2, 1, 0, 3}, false},
    {kModeRGB, 5, 3, 1, 0, keFormatBGRA, {2, 1, 0, 3}, false},
    {kModeRGB, 4, 3, 0, 2, keFormatBGRA, {2, 1, 0, 3}, false},
    {kModeRGB, 4, 0, 0, 0, keFormatNone, {}, false},
    {kModeRGB, 4, 1, 1, 0, keFormatNone, {}, false},
    {kModeRGB, 2, 0, 0, 0, keFormatNone, {}, false},
    {kModeGray16, 1, 0, 0, 0, keFormatGrey, {0}, false},
    {kModeGray16, 2, 1, 1, 0, keFormatGreyA, {0, 1}, false},
    {kModeGray16, 3, 1, 0, 1, keFormatGreyA, {0, 1}, false},
    {kModeGray16, 2, 0, 0, 0, keFormatNone, {}, false},
    {kModeRGB48, 3, 0, 0, 0, keFormatBGR, {2, 1, 0}, false},
    {kModeRGB48, 4, 3, 1, 0, keFormatBGRA, {2, 1, 0, 3}, false},
    {kModeRGB48, 5, 3, 1, 0, keFormatBGRA, {2, 1, 0, 3}, false},
    {kModeRGB48, 4, 0, 0, 0, keFormatNone, {}, false},
    {kModeRGB48, 2, 0, 0, 0, keFormatNone, {}, false},
    {kModeIndexed, 1, 0, 0, 0, keFormatNone, {}, false},
    {kModeCMYK, 4, 0, 0, 0, keFormatNone, {}, false},
    {kModeLab, 3, 0, 0, 0, keFormatNone, {}, false},
};

// Import, invert, export for every layout: the working image holds the
// planes in its own channel order, the export writes exactly those planes
// back and the rest of the output holds the source.
TEST_F(HostImageAdapterTest, EveryLayoutRoundTripsOrIsRefused)
{
    for (const LayoutCase& c : kLayoutCases)
    {
        SCOPED_TRACE(LayoutName(c));
        // Width and height differ so that swapped axes would show.
        CFakeHostRecord host(c.mode, c.planes, 7, 5);
        host.SetLayers(c.layerPlanes, c.transparency, c.layerMasks);
        CHostImageAdapter adapter;
        adapter.SetFilterRecord(&host.record);
        // The adapter's own image, still empty here. The reference stays good because import fills
        // this same object.
        const CRasterImage& working = *adapter.GetSourceImage();
        if (c.format == keFormatNone)
        {
            // A refused import must also block the export, so the zeroed output is left as it was.
            EXPECT_FALSE(adapter.ImportHostData());
            EXPECT_FALSE(working.HasPixels());
            EXPECT_FALSE(adapter.ExportHostData());
            EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));
            continue;
        }
        ASSERT_TRUE(adapter.ImportHostData());
        ASSERT_EQ(working.GetViewFormat(), c.format);
        ASSERT_EQ(working.GetWidth(), 7);
        ASSERT_EQ(working.GetHeight(), 5);
        EXPECT_EQ(adapter.GetOriginalImage()->HasPixels(), true);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (size_t k = 0; k < c.planeOf.size(); ++k)
                    ASSERT_EQ(WorkingByte(working, x, y, int(k)), AsByte(host, host.In(x, y, c.planeOf[k])))
                        << "pixel (" << x << ", " << y << ") channel " << k;
        uint8_t* firstRow = nullptr;
        ASSERT_EQ(working.GetRowAddress(&firstRow, 0).GetCode(), 0);
        // Equal addresses prove that the pixels are shared; a copy would have equal bytes at
        // another address.
        EXPECT_EQ(firstRow == host.in.data(), c.wraps);

        InvertWorkingImage(adapter);
        ASSERT_TRUE(adapter.ExportHostData());
        // The full rectangle applies, since no mask was set.
        ExpectExported(host, CIntRect{0, 0, 7, 5}, c.planeOf);
    }
}

// Builds from each table row the smallest record that should match it and looks it up. Getting
// another row back would mean that an earlier one hides it.
TEST_F(HostImageAdapterTest, TableRowsAreTakenByTheirOwnLayouts)
{
    int rows = 0;
    // A negative image mode ends the table.
    for (const CHostLayout* row = GetHostLayoutTable(); row->imageMode >= 0; ++row, ++rows)
    {
        FilterRecord record{};
        record.imageMode = row->imageMode;
        record.planes = row->minPlanes;
        // Rows for a colour layer need 3 layer planes, the others are tried with 1. The
        // transparency flag is set in either case.
        record.inLayerPlanes = row->condition == keLayoutColourLayer ? 3 : 1;
        record.inTransparencyMask = 1;
        EXPECT_EQ(FindHostLayout(record), row) << "row " << rows;
    }
    // An empty table would otherwise pass without checking anything.
    EXPECT_GT(rows, 0);
}

// A selection crops the work to its bounding box; the export writes that
// box back in place and leaves the rest of the output as the source.
TEST_F(HostImageAdapterTest, MaskCropsToTheSelectedPixels)
{
    CFakeHostRecord host(kModeRGB, 3, 100, 80);
    std::vector<uint8_t> mask(100 * 80, 0);
    // Sets (10, 5), (11, 6) and so on to (19, 14).
    for (int y = 5; y < 15; ++y)
        mask[size_t(y) * 100 + 10 + (y - 5)] = 200;  // a diagonal: the box is wider than any row
    // Pushes the right edge of the box to 30. A value of 1 is enough to count as selected.
    mask[size_t(5) * 100 + 29] = 1;
    mask[size_t(14) * 100 + 10] = 255;
    host.SetMask(mask);

    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    EXPECT_TRUE(adapter.HasMask());
    // The selected pixels span columns 10 to 29 and rows 5 to 14, giving an exclusive right of 30
    // and bottom of 15.
    const CIntRect rect = adapter.GetProcessingRect();
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.bottom, 15);

    const CRasterImage& working = *adapter.GetSourceImage();
    ASSERT_EQ(working.GetWidth(), 20);
    ASSERT_EQ(working.GetHeight(), 10);
    // Pixel (0, 0) is the host's pixel (10, 5): inData + 5 x inRowBytes + 30.
    const uint8_t* hostPixel = host.in.data() + 5 * host.RowBytes() + 30;
    // The host stores red first and the working image blue first, so the indexes run in opposite
    // directions.
    EXPECT_EQ(WorkingByte(working, 0, 0, 0), hostPixel[2]);
    EXPECT_EQ(WorkingByte(working, 0, 0, 1), hostPixel[1]);
    EXPECT_EQ(WorkingByte(working, 0, 0, 2), hostPixel[0]);

    CRasterImage& cropped = *adapter.GetMaskImage();
    ASSERT_EQ(cropped.GetWidth(), 20);
    ASSERT_EQ(cropped.GetHeight(), 10);
    EXPECT_EQ(WorkingByte(cropped, 0, 0, 0), 200);
    // Cropped (19, 0) is host pixel (29, 5), and (0, 9) below is host pixel (10, 14).
    EXPECT_EQ(WorkingByte(cropped, 19, 0, 0), 1);
    EXPECT_EQ(WorkingByte(cropped, 0, 9, 0), 255);
    EXPECT_EQ(WorkingByte(cropped, 1, 0, 0), 0);

    InvertWorkingImage(adapter);
    ASSERT_TRUE(adapter.ExportHostData());
    // The whole box is expected inverted, including pixels whose mask value is 0: the export uses
    // the mask's bounds, not its values.
    ExpectExported(host, rect, {0, 1, 2});
}

TEST_F(HostImageAdapterTest, EmptySelectionLeavesNoWork)
{
    // Tries a single pixel as well as a larger square.
    for (int side : {1, 6})
    {
        CFakeHostRecord host(kModeGrayScale, 1, side, side);
        // The mask is present but selects nothing, which differs from having no mask, where the
        // whole image is processed.
        host.SetMask(std::vector<uint8_t>(size_t(side * side), 0));
        CHostImageAdapter adapter;
        adapter.SetFilterRecord(&host.record);
        EXPECT_FALSE(adapter.ImportHostData()) << side;
        EXPECT_FALSE(adapter.GetSourceImage()->HasPixels());
        EXPECT_TRUE(adapter.GetProcessingRect().IsEmpty());
    }
}

// A floating selection is filtered whole: no crop, no mask afterwards.
TEST_F(HostImageAdapterTest, FloatingSelectionDropsTheMask)
{
    CFakeHostRecord host(kModeGrayScale, 1, 9, 4);
    std::vector<uint8_t> mask(9 * 4, 0);
    // Index 10 is pixel (1, 1) of the 9-wide mask. If it were honoured, the working image would be
    // a single pixel instead of 9 x 4.
    mask[10] = 255;
    host.SetMask(mask);
    host.record.isFloating = 1;
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    EXPECT_FALSE(adapter.HasMask());
    EXPECT_FALSE(adapter.GetMaskImage()->HasPixels());
    EXPECT_EQ(adapter.GetSourceImage()->GetWidth(), 9);
    EXPECT_EQ(adapter.GetSourceImage()->GetHeight(), 4);
    InvertWorkingImage(adapter);
    ASSERT_TRUE(adapter.ExportHostData());
    ExpectExported(host, CIntRect{0, 0, 9, 4}, {0});
}

TEST_F(HostImageAdapterTest, SixteenBitGreyEdges)
{
    CFakeHostRecord host(kModeGray16, 1, 4, 1);
    // The top of the scale, its middle, the largest sample that gives byte 0, and one value beyond
    // the scale.
    const uint32_t values[] = {32768, 16384, 127, 40000};
    for (int x = 0; x < 4; ++x)
        host.SetIn(x, 0, 0, values[x]);
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    const uint8_t bytes[] = {255, 128, 0, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(WorkingByte(*adapter.GetSourceImage(), x, 0, 0), bytes[x]) << x;
    ASSERT_TRUE(adapter.ExportHostData());
    // Nothing is inverted here, so the differences are the cost of passing through a byte: 16384
    // becomes 128 and returns as 16448, 127 returns as 0, and 40000 comes back as 32768.
    const uint32_t back[] = {32768, 16448, 0, 32768};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(host.Out(x, 0, 0), back[x]) << x;
}

// Two grey planes are a view of the host's input; with a mask the view is
// the selected box, and nothing is written into the input.
TEST_F(HostImageAdapterTest, TwoPlaneGreyWrapsTheInputBuffer)
{
    CFakeHostRecord host(kModeGrayScale, 2, 8, 6);
    std::vector<uint8_t> mask(8 * 6, 0);
    // Pixels (3, 2) and (5, 4) are selected, so the box covers columns 3 to 5 and rows 2 to 4.
    mask[size_t(2) * 8 + 3] = 255;
    mask[size_t(4) * 8 + 5] = 255;
    host.SetMask(mask);
    // A full copy, as the working image points into host.in and a stray write would change both
    // sides of a comparison with the live buffer.
    const std::vector<uint8_t> input = host.in;
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    const CRasterImage& working = *adapter.GetSourceImage();
    ASSERT_EQ(working.GetWidth(), 3);
    ASSERT_EQ(working.GetHeight(), 3);
    uint8_t* first = nullptr;
    ASSERT_EQ(working.GetRowAddress(&first, 0).GetCode(), 0);
    // A row takes 8 * 2 + 5 = 21 bytes, so the view starts at 2 * 21 + 3 * 2 = 48.
    EXPECT_EQ(first, host.in.data() + 2 * host.RowBytes() + 3 * 2);

    InvertWorkingImage(adapter);
    ASSERT_TRUE(adapter.ExportHostData());
    EXPECT_EQ(host.in, input);
    ExpectExported(host, CIntRect{3, 2, 6, 5}, {0, 1});
}

TEST_F(HostImageAdapterTest, MaskBoundingRect)
{
    CRasterImage image;
    // An image without pixels gives an empty rectangle instead of failing.
    EXPECT_TRUE(CHostImageAdapter::MaskBoundingRect(image, false).IsEmpty());

    ASSERT_EQ(image.Create(6, 4, keFormatGrey).GetCode(), 0);
    EXPECT_TRUE(CHostImageAdapter::MaskBoundingRect(image, false).IsEmpty());
    // With the second argument true, a mask holding only zeros gives the whole image; with false
    // it gives an empty rectangle.
    const CIntRect all = CHostImageAdapter::MaskBoundingRect(image, true);
    EXPECT_EQ(all.right - all.left, 6);
    EXPECT_EQ(all.bottom - all.top, 4);
    {
        // The inner block releases the row lock before the image is scanned.
        CRowLock lock(image, 2);
        lock.GetPixels()[4] = 9;
    }
    // One selected pixel at (4, 2) gives a box of one column and one row.
    const CIntRect one = CHostImageAdapter::MaskBoundingRect(image, false);
    EXPECT_EQ(one.left, 4);
    EXPECT_EQ(one.top, 2);
    EXPECT_EQ(one.right, 5);
    EXPECT_EQ(one.bottom, 3);

    // A colour image is scanned as grey; its view format comes back.
    CRasterImage colour;
    ASSERT_EQ(colour.Create(5, 3, keFormatBGR).GetCode(), 0);
    {
        CRowLock lock(colour, 1);
        // Three bytes a pixel, so the offset is 3 * 3 + 2 = 11.
        lock.GetPixels()[3 * 3 + 2] = 255;  // red of pixel (3, 1)
    }
    const CIntRect red = CHostImageAdapter::MaskBoundingRect(colour, false);
    EXPECT_EQ(red.left, 3);
    EXPECT_EQ(red.top, 1);
    EXPECT_EQ(red.right, 4);
    EXPECT_EQ(red.bottom, 2);
    // The scan must leave no trace on the caller's image: neither the grey view nor a row cache
    // may remain.
    EXPECT_EQ(colour.GetViewFormat(), keFormatBGR);
    EXPECT_FALSE(colour.HasRowCache());
}

// Records whose buffers cannot hold their rectangles are refused before
// anything is read or written.
TEST_F(HostImageAdapterTest, MalformedRecordsAreRefused)
{
    // Import and export are judged separately, because a record with a bad input may still have a
    // usable output and the other way round.
    struct Case
    {
        const char* name;
        // Changes one aspect of an otherwise good 4 x 3 RGB record.
        void (*spoil)(CFakeHostRecord& host);
        bool importFails;
        bool exportFails;
    };
    const Case cases[] = {
        {"no input", [](CFakeHostRecord& h) { h.record.inData = nullptr; }, true, false},
        {"input rows too short", [](CFakeHostRecord& h) { h.record.inRowBytes = h.Width() * 3 - 1; }, true, false},
        {"negative row bytes", [](CFakeHostRecord& h) { h.record.inRowBytes = -h.RowBytes(); }, true, false},
        {"inRect outside the image", [](CFakeHostRecord& h) { h.record.inRect.right = int16_t(h.Width() + 1); }, true,
         false},
        {"inRect above the image", [](CFakeHostRecord& h) { h.record.inRect.top = -1; }, true, false},
        {"empty inRect",
         [](CFakeHostRecord& h) {
             h.record.inRect = Rect{0, 0, 0, 0};
         },
         true, false},
        {"no planes", [](CFakeHostRecord& h) { h.record.planes = 0; }, true, true},
        {"mask rows too short",
         [](CFakeHostRecord& h) {
             h.SetMask(std::vector<uint8_t>(size_t(h.Width() * h.Height()), 255));
             h.record.maskRowBytes = h.Width() - 1;
         },
         true, false},
        {"maskRect smaller than inRect",
         [](CFakeHostRecord& h) {
             h.SetMask(std::vector<uint8_t>(size_t(h.Width() * h.Height()), 255));
             // The mask would cover 2 of the 3 input rows.
             h.record.maskRect.bottom = int16_t(h.Height() - 1);
         },
         true, false},
        {"no output", [](CFakeHostRecord& h) { h.record.outData = nullptr; }, false, true},
        {"output rows too short", [](CFakeHostRecord& h) { h.record.outRowBytes = h.Width() * 3 - 1; }, false, true},
        {"outRect outside the image", [](CFakeHostRecord& h) { h.record.outRect.bottom = int16_t(h.Height() + 3); },
         false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeHostRecord host(kModeRGB, 3, 4, 3);
        c.spoil(host);
        CHostImageAdapter adapter;
        adapter.SetFilterRecord(&host.record);
        // The static checks look at the record alone and must agree with what import and export
        // then do.
        EXPECT_EQ(!CHostImageAdapter::IsInputUsable(host.record), c.importFails);
        EXPECT_EQ(!CHostImageAdapter::IsOutputUsable(host.record), c.exportFails);
        EXPECT_EQ(!adapter.ImportHostData(), c.importFails);
        EXPECT_EQ(adapter.GetSourceImage()->HasPixels(), !c.importFails);
        if (c.importFails)
        {
            // Work from an earlier call must not be written by a spoilt one.
            CFakeHostRecord good(kModeRGB, 3, 4, 3);
            adapter.SetFilterRecord(&good.record);
            ASSERT_TRUE(adapter.ImportHostData());
            adapter.SetFilterRecord(&host.record);
        }
        const std::vector<uint8_t> before = host.out;
        if (c.exportFails)
        {
            EXPECT_FALSE(adapter.ExportHostData());
            EXPECT_EQ(host.out, before);
        }
    }
}

TEST_F(HostImageAdapterTest, ExportRefusesAWorkingImageOfAnotherFormat)
{
    CFakeHostRecord host(kModeRGB, 3, 4, 3);
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    // The size still fits; the format alone must cause the refusal.
    ASSERT_EQ(adapter.GetSourceImage()->Create(4, 3, keFormatGrey).GetCode(), 0);
    EXPECT_FALSE(adapter.ExportHostData());
    EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));

    // A smaller result is written only where it has pixels.
    ASSERT_EQ(adapter.GetSourceImage()->Create(2, 1, keFormatBGR).GetCode(), 0);
    ASSERT_TRUE(adapter.ExportHostData());
    EXPECT_EQ(host.Out(0, 0, 0), 0u);
    // Pixels to the right of the small result and below it are filled from the input.
    EXPECT_EQ(host.Out(2, 0, 0), host.In(2, 0, 0));
    EXPECT_EQ(host.Out(0, 1, 1), host.In(0, 1, 1));
}

TEST_F(HostImageAdapterTest, NoRecordImportsNothing)
{
    CHostImageAdapter adapter;
    EXPECT_FALSE(adapter.ImportHostData());
    EXPECT_FALSE(adapter.ExportHostData());
}

// An import that runs out of block memory at any of its allocations (the
// working image, the mask, its crop) fails with keErrOutOfMemory and leaves
// no image behind; refusals keep their own status.
TEST_F(HostImageAdapterTest, ImportOutOfMemoryIsReportedAndLeavesNoImages)
{
    struct Case
    {
        const char* name;
        int mode;
        int planes;
        bool mask;
    };
    // Between them the cases cover a plain import, imports with a mask to copy and crop, and one
    // whose pixels are wrapped.
    const Case cases[] = {
        {"rgb", kModeRGB, 3, false},
        {"grey with a selection", kModeGrayScale, 1, true},
        {"rgb with a selection", kModeRGB, 3, true},
        {"wrapped grey with a selection", kModeGrayScale, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeHostRecord host(c.mode, c.planes, 9, 7);
        if (c.mask)
        {
            std::vector<uint8_t> mask(9 * 7, 0);
            // Together with the next line this selects a box of 4 x 4 pixels, smaller than the
            // image, so the crop is really needed.
            mask[size_t(2) * 9 + 3] = 255;
            mask[size_t(5) * 9 + 6] = 128;
            host.SetMask(mask);
        }
        const std::vector<uint8_t> in = host.in;
        CHostImageAdapter adapter;
        adapter.SetFilterRecord(&host.record);
        // Grants 0 allocations, then 1, then 2, so that each one in turn is the first to fail. The
        // adapter is reused, so a failed import must also leave it ready for the next.
        for (int succeeding = 0;; ++succeeding)
        {
            bool imported = false;
            int requests = 0;
            {
                // The block limits the failure to the import, and the request count is read before
                // the object goes away.
                CBlockAllocationFailure failure(succeeding);
                imported = adapter.ImportHostData();
                requests = failure.GetRequests();
            }
            // No more requests than were granted means that none was denied, which ends the loop.
            if (requests <= succeeding)
            {
                // Every allocation was granted: the import has all it needs.
                EXPECT_TRUE(imported);
                EXPECT_EQ(adapter.GetLastStatus(), keErrNone);
                EXPECT_GT(succeeding, 0) << "the import made no block allocation to fail";
                break;
            }
            EXPECT_FALSE(imported) << succeeding << " allocations granted";
            // The status tells lack of memory from a refused record, since import returns false
            // for both.
            EXPECT_EQ(adapter.GetLastStatus(), keErrOutOfMemory) << succeeding;
            EXPECT_FALSE(adapter.GetSourceImage()->HasPixels()) << succeeding;
            EXPECT_FALSE(adapter.GetMaskImage()->HasPixels()) << succeeding;
            EXPECT_FALSE(adapter.GetOriginalImage()->HasPixels()) << succeeding;
            EXPECT_FALSE(adapter.HasMask()) << succeeding;
            EXPECT_EQ(host.in, in);
        }
    }

    // Two planes in RGB mode match no layout. This is a refusal rather than a lack of memory, and
    // the export then reports that there is no image.
    CFakeHostRecord refused(kModeRGB, 2, 4, 4);
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&refused.record);
    EXPECT_FALSE(adapter.ImportHostData());
    EXPECT_EQ(adapter.GetLastStatus(), keErrInvalidArgument);
    EXPECT_FALSE(adapter.ExportHostData());
    EXPECT_EQ(adapter.GetLastStatus(), keErrNoImage);
}
