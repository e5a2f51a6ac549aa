/*
 * Drives the sharpening command through Process on small made-up images and compares the result
 * byte for byte with an expectation built another way. For grey images that expectation is the
 * engine run alone on the plane; for colour it is the engine run on Lab lightness, with the change
 * of L carried back to BGR. A test usually takes a command from the fixture, overwrites its
 * parameters with SetValues, calls RunProcess and reads both images back through Bytes. Further
 * tests cover the parameter table, cancelled and refused runs, saving to the registry on
 * destruction, and two commands running at once. The sharpening thread count is shared by the
 * whole process, so the test that changes it puts it back before it starts its workers.
 */
#include "filter/SharpenCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "SharpenTestSupport.h"
#include "core/ImagingLibrary.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "filter/NoiseAnalysis.h"
#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "platform/OsRegistry.h"

namespace
{

// Brings the imaging library up before each test body. A fatal failure in SetUp makes GoogleTest
// skip the body, so no test goes on without the library.
class SharpenCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }

    // A command with its defaults, under a set name of the tests' own so
    // that no run touches the filter's registry key.
    static std::unique_ptr<CSharpenCommand> MakeCommand()
    {
        auto command = std::make_unique<CSharpenCommand>();
        command->GetParameters().SetName("ClarivexCommandTest");
        command->GetParameters().ResetToDefaults(false);
        return command;
    }
};

// Flat patches, hard edges, a ramp and a little noise: every kind of pixel
// the engine meets.
uint8_t Scene(int x, int y, int c, uint64_t seed)
{
    // The generator is seeded from the position, channel and seed, so a sample doesn't depend on
    // the order in which pixels are filled, and the same seed gives the same image again.
    CSeededRandom random(seed + uint64_t(x) * 977 + uint64_t(y) * 131 + uint64_t(c) * 7);
    int v = 0;
    // The column picks the kind of pixel. The flat patch gives 40, 100, 160 and 220 for channels 0
    // to 3, and the checks are squares of three pixels. The ramp wraps: in row 0, channel 0,
    // column 51 gives 255 and column 52 gives 260 % 256 = 4, a hard edge inside the ramp. An image
    // narrower than 10 columns holds the flat patch only.
    if (x < 10)
        v = 40 + 60 * c;  // flat patch
    else if (x < 20)
        v = ((x / 3 + y / 3) % 2) ? 210 - 30 * c : 35 + 20 * c;  // checks
    else
        v = (x * 5 + y * 3 + c * 40) % 256;  // ramp
    // Noise begins at row 21, so the flat patch is truly flat above that row and slightly uneven
    // below it.
    if (y > 20)
        v += random.Below(9) - 4;
    // Noise can push a ramp value past either end. Without the clamp the cast would wrap, turning
    // 256 into 0.
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

CRasterImage MakeImage(int format, int width, int height, uint64_t seed)
{
    CRasterImage image;
    // EXPECT rather than ASSERT, because the fatal macros need a function that returns void.
    EXPECT_EQ(image.Create(width, height, format).GetCode(), 0);
    const int channels = CPixelFormat(format).ChannelCount();
    for (int y = 0; y < height; ++y)
    {
        CRowLock row(image, y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row.GetPixels()[x * channels + c] = Scene(x, y, c, seed);
    }
    return image;
}

// The length of the pixel vector serves as the channel count, so it must match the format: three
// bytes for BGR, four for BGRA. A longer vector would write past the end of the row.
CRasterImage MakeFlat(int format, int width, int height, const std::vector<uint8_t>& pixel)
{
    CRasterImage image;
    EXPECT_EQ(image.Create(width, height, format).GetCode(), 0);
    for (int y = 0; y < height; ++y)
    {
        CRowLock row(image, y);
        for (int x = 0; x < width; ++x)
            for (size_t c = 0; c < pixel.size(); ++c)
                row.GetPixels()[size_t(x) * pixel.size() + c] = pixel[c];
    }
    return image;
}

// The view's bytes, row after row.
std::vector<uint8_t> Bytes(const CRasterImage& image)
{
    // The length comes from the bits of a pixel and not from a row pitch, so a comparison covers
    // pixel bytes alone. A BGR row 41 pixels wide gives 41 * 24 / 8 = 123 bytes.
    const int bytes = image.GetWidth() * CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
    std::vector<uint8_t> out;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        CRowLock row(image, y);
        out.insert(out.end(), row.GetPixels(), row.GetPixels() + bytes);
    }
    return out;
}

CRasterImage Copy(const CRasterImage& image)
{
    CRasterImage copy;
    EXPECT_EQ(copy.CopyFrom(image).GetCode(), 0);
    return copy;
}

// Process on a fresh copy of the source as the result.
int32_t RunProcess(CSharpenCommand& command, const CRasterImage& source, CRasterImage& result,
                   CProgressTracker* tracker = nullptr)
{
    // The result starts out equal to the source. The tests of cancelled and refused runs rely on
    // this: a result that still equals the source shows that no partial output remained in it.
    result = Copy(source);
    CRasterImage input = Copy(source);
    // The job holds bare pointers to the local input and to the caller's result, so it is good
    // only for the length of this call. A null tracker means the run reports no progress and can't
    // be cancelled through one.
    CCommandJob job;
    job.source = &input;
    job.result = &result;
    job.tracker = tracker;
    return command.Process(job);
}

// The engine alone on a one-channel image.
std::vector<uint8_t> EngineOnPlane(const CSharpenSettings& settings, const std::vector<uint8_t>& plane, int width,
                                   int height)
{
    CRasterImage source;
    EXPECT_EQ(source.Create(width, height, keFormatGrey).GetCode(), 0);
    for (int y = 0; y < height; ++y)
    {
        CRowLock row(source, y);
        // The plane is packed without gaps, so row y covers the cells from y * width up to (y + 1)
        // * width. The vector must hold at least width * height bytes.
        std::copy(plane.begin() + size_t(y) * width, plane.begin() + size_t(y + 1) * width, row.GetPixels());
    }
    // A copy of the source gives the destination the same size and format, which the engine
    // insists on before it runs.
    CRasterImage destination = Copy(source);
    CSharpenEngine engine(settings);
    EXPECT_EQ(engine.Run(source, destination), 0);
    return Bytes(destination);
}

void SetValues(CSharpenCommand& command, int32_t radius, int32_t edge, int32_t line, float level, int32_t factor,
               bool prevent, bool jpeg)
{
    // The ids must belong to this set: FindById answers null for an unknown id, and the pointers
    // are used here without a check. All seven values are written, so nothing from an earlier
    // SetValues call on the same command survives.
    CParameterSet& set = command.GetParameters();
    set.FindById(keSharpenRadius)->SetInt(radius);
    set.FindById(keSharpenEdgeSharpness)->SetInt(edge);
    set.FindById(keSharpenLineContrast)->SetInt(line);
    set.FindById(keSharpenNoiseLevel)->SetFloat(level);
    set.FindById(keSharpenNoiseFactor)->SetInt(factor);
    set.FindById(keSharpenPreventNoise)->SetBool(prevent);
    set.FindById(keSharpenRemoveJpeg)->SetBool(jpeg);
}

TEST_F(SharpenCommandTest, DefinesTheSevenParameters)
{
    // One expected parameter. The range is not looked at for booleans, whose rows carry 0 and 0
    // there, and value is the default, with any nonzero number standing for true.
    struct CRow
    {
        int32_t id;
        const char* name;
        int kind;  // 0 integer, 1 float, 2 boolean
        double minimum;
        double maximum;
        double value;
    };
    const CRow rows[] = {
        {0, "Radius", 0, 0, 10, 2},          {1, "EdgeSharpness", 0, 0, 100, 30},
        {2, "LineContrast", 0, 0, 500, 100}, {3, "NoiseLevel", 1, 0, 50, 0},
        {4, "NoiseFactor", 0, 0, 300, 100},  {5, "PreventNoiseAmplification", 2, 0, 0, 1},
        {6, "RemoveJPEG", 2, 0, 0, 0},
    };
    auto command = MakeCommand();
    for (const CRow& row : rows)
    {
        CGenericParameter* parameter = command->GetParameters().FindById(row.id);
        // Fatal, since the pointer is used straight away in the lines below.
        ASSERT_NE(parameter, nullptr) << row.name;
        EXPECT_EQ(parameter->GetName(), row.name);
        // Looking up by id and by name must lead to the same object, not merely to an equal one.
        EXPECT_EQ(command->GetParameters().FindByName(row.name), parameter);
        EXPECT_EQ(parameter->GetFlags(), CGenericParameter::kDefaultFlags);
        if (row.kind == 0)
        {
            // The cast also pins the concrete class: a parameter with the right name and id but of
            // another type gives null and stops the test.
            auto* typed = dynamic_cast<CIntegerParameter*>(parameter);
            ASSERT_NE(typed, nullptr) << row.name;
            EXPECT_EQ(typed->GetMinimum(), row.minimum);
            EXPECT_EQ(typed->GetMaximum(), row.maximum);
            EXPECT_EQ(typed->GetDefault(), row.value);
            EXPECT_EQ(typed->GetValue(), row.value);
        }
        else if (row.kind == 1)
        {
            auto* typed = dynamic_cast<CFloatParameter*>(parameter);
            ASSERT_NE(typed, nullptr) << row.name;
            EXPECT_EQ(typed->GetMinimum(), row.minimum);
            EXPECT_EQ(typed->GetMaximum(), row.maximum);
            EXPECT_EQ(typed->GetDefault(), row.value);
        }
        else
        {
            auto* typed = dynamic_cast<CBooleanParameter*>(parameter);
            ASSERT_NE(typed, nullptr) << row.name;
            EXPECT_EQ(typed->GetDefault(), row.value != 0);
        }
    }
    // The ids run from 0 to 6, so the first one past the table must be unknown.
    EXPECT_EQ(command->GetParameters().FindById(7), nullptr);
}

TEST_F(SharpenCommandTest, NameColourSpaceAndTables)
{
    // Built directly and not through MakeCommand, which would replace the set name checked below.
    // Its save flag is 0, so destroying it stores nothing under the real name.
    CSharpenCommand command;
    EXPECT_EQ(command.GetName(), "Clarivex");
    EXPECT_EQ(command.GetParameters().GetName(), "Clarivex");
    EXPECT_EQ(command.GetSaveFlag(), 0);
    EXPECT_TRUE(command.CanRunInBackground());
    const CColorSpace& space = command.GetColorSpace();
    const double toXyz[9] = {0.43605092, 0.222491,  0.01392889, 0.38508309, 0.716888,
                             0.09709693, 0.1430859, 0.060621,   0.71418117};
    const double toRgb[9] = {3.1340605,  -0.9787603, 0.0719434, -1.617035, 1.9161379,
                             -0.2289722, -0.4906508, 0.0334489, 1.4052267};
    EXPECT_EQ(space.curveType, keCurveSRGB);
    EXPECT_EQ(space.gamma, 0.0);
    for (int i = 0; i < 9; ++i)
    {
        // The matrices are compared exactly, without a tolerance, so a change in the last digit of
        // any coefficient fails here and names its index.
        EXPECT_EQ(space.rgbToXyz[i], toXyz[i]) << i;
        EXPECT_EQ(space.xyzToRgb[i], toRgb[i]) << i;
    }
    for (const CColorLut* table : {&command.GetRgbToLabTable(), &command.GetLabToRgbTable()})
    {
        EXPECT_EQ(table->GetInputCount(), 3);
        EXPECT_EQ(table->GetOutputCount(), 3);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(table->GetLevelCount(channel), kSharpenGridLevels);
    }
}

TEST_F(SharpenCommandTest, SettingsFollowTheParameters)
{
    struct CCase
    {
        int32_t radius, edge, line;
        float level;
        int32_t factor;
        bool prevent;
        double threshold;
    };
    // The threshold is level * factor / 100: 4 * 150 / 100 = 6 and 50 * 300 / 100 = 150, while a
    // level of 0 gives 0 whatever the factor. The second case has noise prevention off and still
    // expects its threshold in the settings, because the switch travels in a field of its own.
    const CCase cases[] = {
        {2, 30, 100, 4.0f, 150, true, 6.0},
        {7, 0, 500, 50.0f, 300, false, 150.0},
        {0, 100, 0, 0.0f, 100, true, 0.0},
    };
    auto command = MakeCommand();
    for (const CCase& c : cases)
    {
        SetValues(*command, c.radius, c.edge, c.line, c.level, c.factor, c.prevent, false);
        const CSharpenSettings settings = command->GetSettings();
        EXPECT_EQ(settings.radius, double(c.radius));
        EXPECT_EQ(settings.edgeSharpness, c.edge);
        EXPECT_EQ(settings.lineContrast, c.line);
        // The tolerance is needed because 0.01f widened to double is slightly less than 0.01, so
        // the first case comes out a little under 6. It grows with the threshold: 0.00007 for 6,
        // and still 0.00001 for 0.
        EXPECT_NEAR(settings.noiseThreshold, c.threshold, 1e-5 * (1 + c.threshold));
        // Repeats the arithmetic in double with the float constant, so the result must agree to
        // the last bit. Writing 0.01 in place of 0.01f on either side would break the equality.
        EXPECT_EQ(settings.noiseThreshold, double(c.factor) * double(c.level) * double(0.01f));
        EXPECT_EQ(settings.preventNoise, c.prevent ? 1 : 0);
    }
}

TEST_F(SharpenCommandTest, GreySourceGetsTheEnginesOutput)
{
    auto command = MakeCommand();
    SetValues(*command, 2, 60, 200, 1.0f, 100, true, false);
    const CRasterImage source = MakeImage(keFormatGrey, 40, 30, 1);
    CRasterImage result;
    ASSERT_EQ(RunProcess(*command, source, result), 0);
    // A grey image takes no trip through Lab: its own bytes are the plane the engine works on.
    const std::vector<uint8_t> expected = EngineOnPlane(command->GetSettings(), Bytes(source), 40, 30);
    EXPECT_EQ(Bytes(result), expected);
    // Guards the comparison above, which would also hold if both the command and the engine left
    // the image alone.
    EXPECT_NE(Bytes(result), Bytes(source));
}

TEST_F(SharpenCommandTest, GreyAlphaSharpensGreyAndKeepsAlpha)
{
    auto command = MakeCommand();
    const CRasterImage source = MakeImage(keFormatGreyA, 37, 29, 2);
    CRasterImage result;
    ASSERT_EQ(RunProcess(*command, source, result), 0);
    const std::vector<uint8_t> in = Bytes(source);
    const std::vector<uint8_t> out = Bytes(result);
    std::vector<uint8_t> grey;
    // Grey and alpha alternate in the row, with grey at the even offsets. Taking every second byte
    // gives the packed plane that EngineOnPlane expects.
    for (size_t i = 0; i < in.size(); i += 2)
        grey.push_back(in[i]);
    const std::vector<uint8_t> expected = EngineOnPlane(command->GetSettings(), grey, 37, 29);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], in[2 * i + 1]) << "alpha " << i;
    }
}

TEST_F(SharpenCommandTest, FlatColoursComeBackUnchanged)
{
    const std::vector<std::vector<uint8_t>> colours = {{255, 255, 255}, {0, 0, 0},     {128, 128, 128},
                                                       {0, 0, 255},     {90, 200, 12}, {250, 3, 77}};
    auto command = MakeCommand();
    // Strong sharpening with the noise guard off, so that the guard can't be what keeps the
    // colours still. On a flat image the lightness doesn't change, hence the correction is zero
    // and the bytes must match exactly, with no rounding from the Lab tables.
    SetValues(*command, 3, 100, 500, 0.0f, 100, false, false);
    for (const std::vector<uint8_t>& colour : colours)
    {
        for (int format : {keFormatBGR, keFormatBGRA})
        {
            std::vector<uint8_t> pixel = colour;
            // An alpha value is added so that the whole-image comparison covers it as well.
            if (format == keFormatBGRA)
                pixel.push_back(77);
            const CRasterImage source = MakeFlat(format, 19, 13, pixel);
            CRasterImage result;
            ASSERT_EQ(RunProcess(*command, source, result), 0);
            // The casts to int make the message show numbers, since a uint8_t would be streamed as
            // a character.
            EXPECT_EQ(Bytes(result), Bytes(source)) << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]);
        }
    }
}

// Reference: L of every pixel through the table, the engine on L, and the
// change of L sent back as a difference through the Lab-to-RGB table.
std::vector<uint8_t> ColourReference(const CSharpenCommand& command, const std::vector<uint8_t>& bgr, int width,
                                     int height)
{
    // Works on packed BGR with three bytes a pixel, so callers with an alpha channel must take it
    // out first.
    const size_t pixels = size_t(width) * height;
    std::vector<uint8_t> lab(bgr.size());
    std::vector<uint8_t> lightness(pixels);
    for (size_t p = 0; p < pixels; ++p)
    {
        command.GetRgbToLabTable().Apply(&bgr[3 * p], &lab[3 * p], 1, 0, 0);
        // L is the first byte of the Lab triple. The other two stay in lab and are needed again
        // for the way back.
        lightness[p] = lab[3 * p];
    }
    const std::vector<uint8_t> sharpened = EngineOnPlane(command.GetSettings(), lightness, width, height);
    std::vector<uint8_t> out(bgr);
    for (size_t p = 0; p < pixels; ++p)
    {
        // With L unchanged, both trips through the table below would give the same colour and a
        // difference of zero, so the original pixel stands as it is.
        if (sharpened[p] == lightness[p])
            continue;
        // Only L is replaced. The other two Lab bytes are kept, so the difference between after
        // and before comes from lightness alone.
        uint8_t changed[3] = {sharpened[p], lab[3 * p + 1], lab[3 * p + 2]};
        uint8_t before[3];
        uint8_t after[3];
        command.GetLabToRgbTable().Apply(&lab[3 * p], before, 1, 0, 0);
        command.GetLabToRgbTable().Apply(changed, after, 1, 0, 0);
        for (int c = 0; c < 3; ++c)
        {
            // Adding a difference keeps the rounding of the tables out of the result. A byte of
            // 200 whose Lab trip gives 198 before and 210 after becomes 200 + 210 - 198 = 212, not
            // 210. The sum can leave the byte range, as 250 + 12 = 262 does, and is then held at
            // 255.
            const int v = int(bgr[3 * p + c]) + int(after[c]) - int(before[c]);
            out[3 * p + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return out;
}

TEST_F(SharpenCommandTest, ColourMovesByTheChangeOfLightness)
{
    auto command = MakeCommand();
    SetValues(*command, 2, 50, 150, 1.0f, 100, true, false);
    const CRasterImage source = MakeImage(keFormatBGR, 41, 31, 3);
    CRasterImage result;
    ASSERT_EQ(RunProcess(*command, source, result), 0);
    const std::vector<uint8_t> in = Bytes(source);
    const std::vector<uint8_t> out = Bytes(result);
    EXPECT_EQ(out, ColourReference(*command, in, 41, 31));
    // The result must also differ from the input, or the match with the reference would prove
    // nothing about sharpening.
    EXPECT_NE(out, in);
}

TEST_F(SharpenCommandTest, ColourWithAlphaMatchesColourAndKeepsAlpha)
{
    auto command = MakeCommand();
    SetValues(*command, 1, 70, 300, 2.0f, 50, true, false);
    const CRasterImage source = MakeImage(keFormatBGRA, 33, 27, 4);
    CRasterImage result;
    ASSERT_EQ(RunProcess(*command, source, result), 0);
    const std::vector<uint8_t> in = Bytes(source);
    const std::vector<uint8_t> out = Bytes(result);
    std::vector<uint8_t> bgr;
    // Drops the fourth byte of each pixel, so the reference never sees alpha. A match then shows
    // that alpha has no influence on the colours.
    for (size_t i = 0; i < in.size(); i += 4)
        bgr.insert(bgr.end(), in.begin() + i, in.begin() + i + 3);
    const std::vector<uint8_t> expected = ColourReference(*command, bgr, 33, 27);
    for (size_t p = 0; p < in.size() / 4; ++p)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[4 * p + c], expected[3 * p + c]) << p << " " << c;
        EXPECT_EQ(out[4 * p + 3], in[4 * p + 3]) << "alpha " << p;
    }
}

TEST_F(SharpenCommandTest, JpegPrePassRunsBeforeTheEngine)
{
    auto command = MakeCommand();
    SetValues(*command, 2, 30, 100, 0.0f, 100, true, true);
    const CRasterImage source = MakeImage(keFormatGrey, 40, 32, 5);
    CRasterImage result;
    ASSERT_EQ(RunProcess(*command, source, result), 0);

    // The expectation is built in two steps: the pre-pass alone into an image of its own, then the
    // engine on what it produced. The reverse order would generally give other bytes.
    CRasterImage cleaned;
    cleaned.CreateCompatible(source, keRowCacheReadWrite);
    {
        // The inner scope ends the adapter's life before the rows it wrote are read back.
        CRowGraphAdapter adapter(&cleaned, &source);
        ASSERT_EQ(adapter.RemoveJpegArtefacts(), 0);
    }
    EXPECT_EQ(Bytes(result), EngineOnPlane(command->GetSettings(), Bytes(cleaned), 40, 32));
    // If the pre-pass changed nothing, the check above would hold even for a command that skipped
    // it.
    EXPECT_NE(Bytes(cleaned), Bytes(source)) << "the pre-pass changes this image";

    // Grey images taller than the engine's chunks after the pre-pass, at
    // radii whose windows reach over a chunk's edge.
    for (int height : {1, 11, 1024, 1025, 2061})
        for (int32_t radius : {0, 1, 3, 10})
        {
            // Radius 10 spans 2 * 10 + 1 = 21 rows, so at heights 1 and 11 the window is taller
            // than the whole image, and in the tall images it crosses from one chunk to the next.
            SetValues(*command, radius, 30, 100, 0.0f, 100, true, true);
            // Seven columns lie wholly in the scene's flat patch, a constant 40 here, so the
            // variation between rows comes from the noise below row 20.
            const CRasterImage tall = MakeImage(keFormatGrey, 7, height, uint32_t(height + radius));
            CRasterImage out;
            ASSERT_EQ(RunProcess(*command, tall, out), 0);
            CRasterImage u;
            u.CreateCompatible(tall, keRowCacheReadWrite);
            {
                CRowGraphAdapter adapter(&u, &tall);
                ASSERT_EQ(adapter.RemoveJpegArtefacts(), 0);
            }
            EXPECT_EQ(Bytes(out), EngineOnPlane(command->GetSettings(), Bytes(u), 7, height))
                << "height " << height << " radius " << radius;
        }
}

// A nonzero answer asks the run to stop. It serves as both the cancel and the update callback, so
// whichever of them is consulted gives the same answer.
int CancelAlways(CProgressTracker*)
{
    return 1;
}

// Colour runs go a chunk of rows at a time: images taller than a chunk, at
// radii whose windows reach over a chunk's edge, with and without alpha and
// the pre-pass (whose output the run overwrites as it goes).
TEST_F(SharpenCommandTest, TallColourImagesMatchTheReference)
{
    auto command = MakeCommand();
    for (int format : {keFormatBGR, keFormatBGRA})
        for (int height : {1, 1025, 2061})
            for (int32_t radius : {1, 10})
                for (bool jpeg : {false, true})
                {
                    SetValues(*command, radius, 70, 300, 0.0f, 100, true, jpeg);
                    const CRasterImage source = MakeImage(format, 5, height, uint64_t(height * 7 + radius));
                    CRasterImage result;
                    ASSERT_EQ(RunProcess(*command, source, result), 0);
                    CRasterImage u;
                    u.CreateCompatible(source, keRowCacheReadWrite);
                    if (jpeg)
                    {
                        CRowGraphAdapter adapter(&u, &source);
                        ASSERT_EQ(adapter.RemoveJpegArtefacts(), 0);
                    }
                    // The image u has content only when the pre-pass ran. With it, the reference
                    // starts from the cleaned pixels; without it, from the source itself.
                    const std::vector<uint8_t> in = Bytes(jpeg ? u : source);
                    const size_t step = format == keFormatBGRA ? 4 : 3;
                    std::vector<uint8_t> bgr;
                    for (size_t i = 0; i < in.size(); i += step)
                        bgr.insert(bgr.end(), in.begin() + i, in.begin() + i + 3);
                    const std::vector<uint8_t> expected = ColourReference(*command, bgr, 5, height);
                    const std::vector<uint8_t> out = Bytes(result);
                    // Alpha is compared with the source even when the pre-pass is on, so neither
                    // the pre-pass nor the sharpening may alter it.
                    const std::vector<uint8_t> alpha = Bytes(source);
                    // Mismatches are counted and reported once per combination. The tallest image
                    // has 5 * 2061 = 10305 pixels, and a check for each byte could bury the cause
                    // in messages.
                    size_t wrong = 0;
                    for (size_t p = 0; p < out.size() / step; ++p)
                    {
                        for (size_t c = 0; c < 3; ++c)
                            wrong += out[step * p + c] != expected[3 * p + c];
                        if (step == 4)
                            wrong += out[4 * p + 3] != alpha[4 * p + 3];
                    }
                    EXPECT_EQ(wrong, 0u) << "format " << format << " height " << height << " radius " << radius
                                         << " pre-pass " << jpeg;
                }
}

TEST_F(SharpenCommandTest, CancelledRunsLeaveTheSourceAndClearTheSaveFlag)
{
    CSteppingClock clock;
    for (bool jpeg : {true, false})
    {
        for (int format : {keFormatGrey, keFormatBGR})
        {
            auto command = MakeCommand();
            SetValues(*command, 2, 30, 100, 0.0f, 100, true, jpeg);
            // Raised first, so that the 0 expected after the run can only come from the run
            // clearing it.
            command->SetSaveFlag(1);
            const CRasterImage source = MakeImage(format, 40, 200, 6);
            CProgressTracker root;
            root.SetCancelCallback(CancelAlways);
            root.SetUpdateCallback(CancelAlways);
            CRasterImage result;
            EXPECT_EQ(RunProcess(*command, source, result, &root), keErrStopped) << jpeg << " " << format;
            // The result began as a copy of the source, so equality means that a stopped run
            // leaves no half-sharpened rows behind, with the pre-pass or without it.
            EXPECT_EQ(Bytes(result), Bytes(source)) << jpeg << " " << format;
            EXPECT_EQ(command->GetSaveFlag(), 0);
        }
    }
}

TEST_F(SharpenCommandTest, FormatsTheEngineCannotServeLeaveTheSource)
{
    auto command = MakeCommand();
    command->SetSaveFlag(1);
    CRasterImage source;
    ASSERT_EQ(source.Create(20, 10, keFormatGrey_u16).GetCode(), 0);
    for (int y = 0; y < 10; ++y)
    {
        CRowLock row(source, y);
        // Two bytes a sample make 20 * 2 = 40 bytes a row. The values wrap in the cast, which does
        // no harm, as they only need to be recognisable afterwards.
        for (int i = 0; i < 40; ++i)
            row.GetPixels()[i] = uint8_t(i * 7 + y);
    }
    CRasterImage result;
    // Only failure is required here; which error code comes back is left open.
    EXPECT_NE(RunProcess(*command, source, result), 0);
    EXPECT_EQ(Bytes(result), Bytes(source));
    EXPECT_EQ(command->GetSaveFlag(), 0);

    // A job without images is turned down with its own code and not dereferenced.
    CCommandJob empty;
    EXPECT_EQ(command->Process(empty), keErrNoImage);
}

TEST_F(SharpenCommandTest, DeletingSavesTheParametersOnlyWithTheSaveFlag)
{
    const char* path = "Software\\Corvane\\ClarivexCommandTest";
    for (int flag : {0, 1})
    {
        // Clears the key before each round, so that a key found later can only come from the
        // command destroyed in that round.
        ASSERT_TRUE(OsRegistryDeleteTree(nullptr, path));
        {
            auto command = MakeCommand();
            // These values all differ from the defaults, so a save that wrote the defaults would
            // be noticed. The inner scope matters too: saving happens when the command is
            // destroyed at its closing brace.
            SetValues(*command, 4, 55, 321, 2.5f, 150, false, true);
            command->SetSaveFlag(flag);
        }
        OsRegistryKey key = nullptr;
        const bool exists = OsRegistryOpenKey(nullptr, path, &key);
        EXPECT_EQ(exists, flag == 1);
        if (!exists)
            continue;
        const struct
        {
            const char* name;
            // Values are read as 32-bit words, booleans as 0 or 1 and floats as their IEEE bits.
            // 2.5 is 1.25 * 2, so the exponent field is 127 + 1 = 128, giving 0x40000000, and the
            // fraction 0.25 adds 0x00200000.
            uint32_t value;
            // clang-format off
        } expected[] = {{"Radius", 4},      {"EdgeSharpness", 55}, {"LineContrast", 321},
                        // clang-format on
                        {"NoiseLevel", 0x40200000u},
                        {"NoiseFactor", 150},
                        {"PreventNoiseAmplification", 0},
                        {"RemoveJPEG", 1}};
        for (const auto& row : expected)
        {
            uint32_t value = 0;
            // Set anew for each value, because the read takes the size by pointer and must be
            // offered the full four bytes.
            uint32_t size = sizeof(value);
            EXPECT_TRUE(OsRegistryReadValue(key, row.name, &value, &size)) << row.name;
            EXPECT_EQ(value, row.value) << row.name;
        }
        OsRegistryCloseKey(key);
    }
    OsRegistryDeleteTree(nullptr, path);
}

TEST_F(SharpenCommandTest, TwoRunsAtOnceGiveTheirOwnBytes)
{
    // Different images and settings (pre-pass and threshold on one, a wide
    // radius on the other), each first alone on one thread.
    struct Run
    {
        int format;
        int width;
        int height;
        int32_t radius;
        float level;
        bool jpeg;
        CRasterImage source;
        std::vector<uint8_t> alone;
        std::vector<uint8_t> together;
        int32_t status;
    };
    // The status starts at -1, so a worker that never stored its answer can't pass for a success.
    Run runs[2] = {{keFormatBGR, 97, 83, 2, 2.0f, true, {}, {}, {}, -1},
                   {keFormatGrey, 120, 150, 10, 0.0f, false, {}, {}, {}, -1}};
    std::unique_ptr<CSharpenCommand> commands[2];
    for (int i = 0; i < 2; ++i)
    {
        Run& run = runs[i];
        run.source = MakeImage(run.format, run.width, run.height, 40 + i);
        commands[i] = MakeCommand();
        SetValues(*commands[i], run.radius, 40, 150, run.level, 100, true, run.jpeg);
    }
    const int threads = GetSharpenThreadCount();
    // The baseline is made on a single thread, one command after the other, so it is free of any
    // interplay between threads. The count is read first and put back before the workers start.
    SetSharpenThreadCount(1);
    for (int i = 0; i < 2; ++i)
    {
        CRasterImage result;
        ASSERT_EQ(RunProcess(*commands[i], runs[i].source, result), 0);
        runs[i].alone = Bytes(result);
    }
    SetSharpenThreadCount(threads);
    // Several rounds give the two runs more chances to overlap in different ways, and also show
    // that a command can be used again.
    for (int round = 0; round < 3; ++round)
    {
        std::thread workers[2];
        // The index is captured by value because the loop changes it while a worker may still be
        // starting. A worker uses only its own command and its own entry of runs, so the test
        // itself needs no lock.
        for (int i = 0; i < 2; ++i)
            workers[i] = std::thread([&, i] {
                CRasterImage result;
                runs[i].status = RunProcess(*commands[i], runs[i].source, result);
                runs[i].together = Bytes(result);
            });
        // Both must be joined before their results are read, and before the array goes away, since
        // destroying a joinable std::thread ends the program.
        for (std::thread& worker : workers)
            worker.join();
        for (const Run& run : runs)
        {
            // Checked here and not in the worker, where a fatal assertion would leave only the
            // lambda and let the test go on.
            ASSERT_EQ(run.status, 0);
            EXPECT_EQ(run.together, run.alone) << "format " << run.format << " round " << round;
        }
    }
}

}  // namespace
