/*
 * Checks the row converters that view stored pixels in another format, mostly by running a
 * converter on random bytes and comparing the whole output buffer with bytes built by the slow
 * model in ViewPixelModel.h. Converters take a host image, a destination, a source and a pixel
 * count; the host supplies the palette and channel offset, so it is set up before a row is run.
 * Two tests walk the format and channel tables to their end marker, so a row added there is
 * covered without a change here. The remaining tests pin lookup tables, rounding, packed-row
 * edges, in-place use and the table lookups to fixed cases.
 */
#include "core/ViewConverters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ViewPixelModel.h"
#include "core/PixelMath.h"

using namespace pixel_model;

namespace
{
// Fills the view buffers before a load. A converter that writes past its n pixels overwrites some
// of these bytes, and the whole-buffer comparison then fails.
constexpr uint8_t kGuard = 0xC3;
// 67 is 8 x 8 + 3, so the lengths cover every remainder modulo 8 and rows that end inside a packed
// byte as well as rows that fill it.
constexpr int kMaxLength = 67;

std::vector<uint32_t> RandomPalette(std::mt19937& rng)
{
    // 256 entries make every byte a valid index, whatever random pixels are drawn.
    std::vector<uint32_t> p(256);
    // The mask clears the top byte and leaves 0x00RRGGBB, the layout that ModelFromEntry takes
    // apart.
    for (uint32_t& e : p)
        e = rng() & 0xFFFFFFu;
    return p;
}

// An image of the stored format whose palette and channel offset the
// converters read.
CRasterImage MakeHost(int stored, const std::vector<uint32_t>& palette)
{
    CRasterImage image;
    // EXPECT is needed here because the ASSERT macros return without a value and do not compile in
    // a function that returns an image.
    EXPECT_EQ(0, image.Create(1, 1, stored, nullptr, palette.data(), -1).GetCode());
    return image;
}
}  // namespace

TEST(ViewConvertersTest, BitUnpackTablesFollowTheirRule)
{
    for (int v = 0; v < 16; ++v)
    {
        // The leftmost pixel is the highest bit: v = 10 (binary 1010) must unpack to 1, 0, 1, 0.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ((v >> (3 - b)) & 1, kBitUnpackTables.bits[v][b]) << v;
    }
    for (int v = 0; v < 256; ++v)
    {
        // The high nibble is the left pixel, so 0xA7 unpacks to 10, then 7.
        EXPECT_EQ(v >> 4, kBitUnpackTables.nibbles[v][0]);
        EXPECT_EQ(v & 15, kBitUnpackTables.nibbles[v][1]);
    }
}

TEST(ViewConvertersTest, UnpremultiplyTableIsTheRoundedQuotient)
{
    // The table is built before its pointer is fetched and read.
    BuildUnpremultiplyTable();
    const uint8_t* table = GetUnpremultiplyTable();
    for (int a = 0; a < 256; ++a)
    {
        // Alpha selects a run of 256 entries and the colour byte the place in it. Swapping the two
        // would still stay in bounds but give wrong colours.
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(ModelUnpremultiply(c, a), table[a * 256 + c]) << a << " " << c;
    }
    // (128 x 255 + 64) / 128 is 255 after integer division: a colour equal to its alpha is full
    // intensity. The next two lines pin alpha 0, which gives 0 for any colour, and alpha 255,
    // which leaves the colour as it is.
    EXPECT_EQ(255, table[128 * 256 + 128]);
    EXPECT_EQ(0, table[0 * 256 + 200]);
    EXPECT_EQ(77, table[255 * 256 + 77]);
}

// The view converters use the rounded forms M and (c x 255 + a / 2) / a;
// the copy rows' forms give other bytes for some pairs, and the two must not
// be merged.
TEST(ViewConvertersTest, PremultiplyAndUnpremultiplyAreTheRoundedForms)
{
    std::mt19937 rng(5);
    const CRasterImage host = MakeHost(keFormatBGRA, RandomPalette(rng));
    std::vector<uint8_t> src(256 * 4), dst(256 * 4);
    int differFromTruncation = 0;
    for (int a = 0; a < 256; ++a)
    {
        // One row holds all 256 colour bytes at a single alpha. The channels run through them in
        // different orders, so a converter that mixes up channels does not pass by luck.
        for (int c = 0; c < 256; ++c)
        {
            src[4 * c] = static_cast<uint8_t>(c);
            src[4 * c + 1] = static_cast<uint8_t>(255 - c);
            src[4 * c + 2] = static_cast<uint8_t>(c ^ 0x55);
            src[4 * c + 3] = static_cast<uint8_t>(a);
        }
        PremultiplyRow_BGRxA_BGRA(host, dst.data(), src.data(), 256);
        for (int c = 0; c < 256; ++c)
        {
            ASSERT_EQ(ModelProduct(c, a), dst[4 * c]) << c << " " << a;
            ASSERT_EQ(ModelProduct(255 - c, a), dst[4 * c + 1]);
            ASSERT_EQ(a, dst[4 * c + 3]);
            if (a > 0 && a < 255)
                differFromTruncation += dst[4 * c] != PremultiplyByteTruncated(c, a);
        }
    }
    // At least one pair must differ from the truncated form, so the test also fails if the
    // converter is switched to that form.
    EXPECT_GT(differFromTruncation, 0);

    // Pixel one covers rounding and the clamp: (1 x 255 + 64) / 128 = 2, while 255 at alpha 128
    // comes to 508 and is cut to 255. Pixel three has alpha 0, so its colour bytes of 9 must come
    // out as 0.
    const uint8_t premultiplied[] = {1, 128, 255, 128, 128, 128, 128, 128, 9, 9, 9, 0};
    uint8_t out[12];
    UnpremultiplyRow_BGRA_BGRxA(host, out, premultiplied, 3);
    const uint8_t expected[] = {2, 255, 255, 128, 255, 255, 255, 128, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof out));
    EXPECT_EQ(1u, UnpremultiplyByteTruncated(1, 128));  // the copy rows' form of the first byte

    // 229 x 152 = 34808, and (34808 + 135 + 128) >> 8 = 136, where the truncated form gives 137.
    // This pair keeps the two forms apart.
    const uint8_t straight[] = {255, 229, 0, 152};
    PremultiplyRow_BGRxA_BGRA(host, out, straight, 1);
    EXPECT_EQ(152, out[0]);
    EXPECT_EQ(136, out[1]);
    EXPECT_EQ(137u, PremultiplyByteTruncated(229, 152));  // the copy rows' form
}

TEST(ViewConvertersTest, GreyUsesTheWeights77_151_28)
{
    std::mt19937 rng(6);
    const CRasterImage host = MakeHost(keFormatBGR, RandomPalette(rng));
    // Red, blue, white and green. The weights add up to 256, so white stays 255, while the shift
    // drops the fraction of the pure colours: 77 x 255 = 19635, and 19635 >> 8 = 76.
    const uint8_t bgr[] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 255, 0};
    uint8_t grey[4];
    ConvertRow_Grey_BGR(host, grey, bgr, 4);
    EXPECT_EQ(76, grey[0]);
    EXPECT_EQ(27, grey[1]);
    EXPECT_EQ(255, grey[2]);
    EXPECT_EQ(150, grey[3]);
}

// Every load and store converter of the view-format table against the pixel
// model, lengths 1 to 67, with random stored pixels and guard bytes after
// the written run. Stores into packed rows must keep the bits beyond the span.
TEST(ViewConvertersTest, EveryViewFormatRowMatchesThePixelModel)
{
    std::mt19937 rng(7);
    const std::vector<uint32_t> palette = RandomPalette(rng);
    // The table has no count; a row whose stored format is keFormatNone ends it.
    for (const CViewFormatRow* row = kViewFormatRows; row->stored != keFormatNone; ++row)
    {
        const CRasterImage host = MakeHost(row->stored, palette);
        // Every row must be able to load. Only the store pointer may be null, for a view that
        // cannot be written back.
        ASSERT_NE(nullptr, row->load);
        for (int n = 1; n <= kMaxLength; ++n)
        {
            const size_t storedBytes = ModelRowBytes(row->stored, n);
            const size_t viewBytes = ModelRowBytes(row->view, n);

            const std::vector<uint8_t> stored = RandomBytes(storedBytes, rng);
            // Both buffers start out the same and the model changes only n pixels in its copy, so
            // one comparison checks the pixels and the eight guard bytes together.
            std::vector<uint8_t> view(viewBytes + 8, kGuard), expectedView(viewBytes + 8, kGuard);
            row->load(host, view.data(), stored.data(), n);
            for (int i = 0; i < n; ++i)
                EncodePixel(row->view, expectedView.data(), i,
                            DecodePixel(row->stored, stored.data(), i, host.GetPalette()));
            ASSERT_EQ(expectedView, view) << CPixelFormat(row->stored).GetName() << " as "
                                          << CPixelFormat(row->view).GetName() << " load, n " << n;

            if (row->store == nullptr)
                continue;
            const std::vector<uint8_t> written = RandomBytes(viewBytes, rng);
            std::vector<uint8_t> target = RandomBytes(storedBytes + 8, rng);
            // The copy must be taken before the store runs. For a 1-bit format and n = 3, the low
            // five bits of the first byte then have to keep their random value.
            std::vector<uint8_t> expectedTarget = target;
            row->store(host, target.data(), written.data(), n);
            for (int i = 0; i < n; ++i)
                EncodePixel(row->stored, expectedTarget.data(), i,
                            DecodePixel(row->view, written.data(), i, palette.data()));
            ASSERT_EQ(expectedTarget, target) << CPixelFormat(row->stored).GetName() << " as "
                                              << CPixelFormat(row->view).GetName() << " store, n " << n;
        }
    }
}

// Channel rows move the viewed bytes of each pixel and nothing else.
TEST(ViewConvertersTest, EveryChannelViewRowMovesOnlyItsChannel)
{
    std::mt19937 rng(8);
    const std::vector<uint32_t> palette = RandomPalette(rng);
    for (const CChannelViewRow* row = kChannelViewRows; row->stored != keFormatNone; ++row)
    {
        CRasterImage host = MakeHost(row->stored, palette);
        // The view is set before any row runs, because the converters take the channel offset from
        // the host. The next line checks that the host and the table agree on that offset.
        ASSERT_EQ(0, host.SetChannelView(row->channel).GetCode());
        ASSERT_EQ(row->byteOffset, host.GetChannelByteOffset());
        const int ps = CPixelFormat(row->stored).BitsPerPixel() / 8;
        const int vs = CPixelFormat(row->viewFormat).BitsPerPixel() / 8;
        for (int n = 1; n <= kMaxLength; ++n)
        {
            const std::vector<uint8_t> stored = RandomBytes(static_cast<size_t>(n) * ps, rng);
            std::vector<uint8_t> view(static_cast<size_t>(n) * vs + 8, kGuard), expected = view;
            row->load(host, view.data(), stored.data(), n);
            for (int i = 0; i < n; ++i)
            {
                // The inner loop allows for views wider than one byte. With 4 stored bytes, offset
                // 2 and a one-byte view, pixel 5 comes from stored byte 22.
                for (int k = 0; k < vs; ++k)
                    expected[i * vs + k] = stored[i * ps + row->byteOffset + k];
            }
            ASSERT_EQ(expected, view) << row->stored << "/" << row->channel << " n " << n;

            const std::vector<uint8_t> written = RandomBytes(static_cast<size_t>(n) * vs, rng);
            std::vector<uint8_t> target = RandomBytes(static_cast<size_t>(n) * ps + 8, rng);
            // Bytes of the other channels stay random in both buffers, so a store that touches a
            // neighbouring channel shows up.
            std::vector<uint8_t> expectedTarget = target;
            row->store(host, target.data(), written.data(), n);
            for (int i = 0; i < n; ++i)
            {
                for (int k = 0; k < vs; ++k)
                    expectedTarget[i * ps + row->byteOffset + k] = written[i * vs + k];
            }
            ASSERT_EQ(expectedTarget, target) << row->stored << "/" << row->channel << " n " << n;
        }
    }
}

TEST(ViewConvertersTest, PackingTouchesOnlyTheSpan)
{
    std::mt19937 rng(9);
    const CRasterImage host = MakeHost(keFormatIndex8, RandomPalette(rng));
    const uint8_t ten[10] = {1, 0, 2, 0, 255, 0, 0, 1, 7, 1};  // non-zero values are 1
    uint8_t bits[2] = {0x00, 0x3F};
    PackRow_Index1_Index8(host, bits, ten, 10);
    // The first eight values reduce to 1, 0, 1, 0, 1, 0, 0, 1, which is 0xA9 with the first pixel
    // in the top bit.
    EXPECT_EQ(0xA9, bits[0]);
    EXPECT_EQ(0xFF, bits[1]);  // top two bits set, the other six kept

    const uint8_t three[3] = {0x1A, 0x0B, 0x0C};  // 0x1A is masked to 0xA
    uint8_t nibbles[2] = {0x00, 0x77};
    PackRow_Index4_Index8(host, nibbles, three, 3);
    EXPECT_EQ(0xAB, nibbles[0]);
    EXPECT_EQ(0xC7, nibbles[1]);  // the low nibble of the last byte stays
}

// Expanding converters run backwards, so they may convert in place.
TEST(ViewConvertersTest, ExpandingConvertersRunInPlace)
{
    std::mt19937 rng(10);
    const std::vector<uint32_t> palette = RandomPalette(rng);
    const CRasterImage host = MakeHost(keFormatIndex8, palette);
    struct CCase
    {
        RowConverterFn fn;
        int from, to;
    };
    const CCase cases[] = {
        {ConvertRow_GreyA_Grey, keFormatGrey, keFormatGreyA},
        {ConvertRow_BGR_Grey, keFormatGrey, keFormatBGR},
        {ConvertRow_BGRA_Grey, keFormatGrey, keFormatBGRA},
        {ConvertRow_BGR_GreyA, keFormatGreyA, keFormatBGR},
        {ConvertRow_BGRA_GreyA, keFormatGreyA, keFormatBGRA},
        {ConvertRow_BGR_Index8, keFormatIndex8, keFormatBGR},
        {ConvertRow_BGRA_Index8, keFormatIndex8, keFormatBGRA},
        {ConvertRow_BGRA_Index8A, keFormatIndex8A, keFormatBGRA},
    };
    for (const CCase& c : cases)
    {
        const int n = 37;
        const std::vector<uint8_t> src = RandomBytes(ModelRowBytes(c.from, n), rng);
        // Both buffers have the size of the wider format, so the source fits at the start of
        // inPlace and the result can grow over it.
        std::vector<uint8_t> apart(ModelRowBytes(c.to, n)), inPlace(ModelRowBytes(c.to, n));
        c.fn(host, apart.data(), src.data(), n);
        std::memcpy(inPlace.data(), src.data(), src.size());
        // For grey to BGRA, pixel 36 goes to bytes 144 to 147 and leaves sources 0 to 35 unread
        // but intact. A forward loop would overwrite sources 1 to 3 with pixel 0.
        c.fn(host, inPlace.data(), inPlace.data(), n);
        EXPECT_EQ(apart, inPlace) << c.from << " to " << c.to;
    }
}

TEST(ViewConvertersTest, TablesAnswerOnlyTheirPairs)
{
    ASSERT_NE(nullptr, FindViewFormatRow(keFormatIndex8, keFormatBGR));
    EXPECT_EQ(nullptr, FindViewFormatRow(keFormatIndex8, keFormatBGR)->store);
    EXPECT_NE(nullptr, FindViewFormatRow(keFormatBGRxA, keFormatBGRA)->store);
    EXPECT_EQ(nullptr, FindViewFormatRow(keFormatGrey_u16, keFormatGrey));
    // Lookup is by stored format first, then view format; a pair found one way round need not
    // exist the other way.
    EXPECT_EQ(nullptr, FindViewFormatRow(keFormatBGR, keFormatIndex8));
    EXPECT_EQ(nullptr, FindChannelViewRow(keFormatBGR, keChannelAlpha));
    EXPECT_EQ(nullptr, FindChannelViewRow(keFormatBGRA_u16, keChannelRed));

    struct CWhole
    {
        int stored, channel;
        bool whole;
    };
    // A channel is whole when it covers every byte of the pixel. Colour is all of BGR but leaves
    // out the alpha of BGRA, and grey is one of the two bytes of GreyA.
    const CWhole cases[] = {
        {keFormatBGRA, keChannelViewNone, true},   {keFormatGrey, keChannelGrey, true},
        {keFormatBGR, keChannelViewColor, true},   {keFormatIndex8, keChannelIndex, true},
        {keFormatBGRA, keChannelViewColor, false}, {keFormatGreyA, keChannelGrey, false},
        {keFormatIndex8A, keChannelIndex, false},
    };
    for (const CWhole& c : cases)
        EXPECT_EQ(c.whole, IsWholePixelChannel(c.stored, c.channel)) << c.stored << "/" << c.channel;
}
