#include "filter/SharpenApp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/ImagingLibrary.h"
#include "core/RowAccess.h"
#include "filter/FakeDescriptor.h"
#include "host/FakeHostRecord.h"
#include "host/HostHandles.h"
#include "host/Parameters.h"
#include "platform/OsRegistry.h"

namespace
{

constexpr char kTestSetName[] = "ClarivexAppTest";
constexpr char kTestSetPath[] = "Software\\Corvane\\ClarivexAppTest";

// The application with its command under a registry key of the tests' own,
// counting its messages instead of showing them.
class CTestSharpenApp : public CSharpenApp
{
public:
    int messages = 0;
    int startResult = 0;
    bool failCommand = false;

protected:
    int StartImagingLibrary() override { return startResult != 0 ? startResult : CSharpenApp::StartImagingLibrary(); }
    std::unique_ptr<CSharpenCommand> CreateCommand() override
    {
        if (failCommand)
            throw std::runtime_error("no command");
        auto command = std::make_unique<CSharpenCommand>();
        command->GetParameters().SetName(kTestSetName);
        command->GetParameters().ResetToDefaults(false);
        return command;
    }
    void ShowUnsupportedFormat() override { ++messages; }
};

class SharpenAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        ASSERT_TRUE(OsRegistryDeleteTree(nullptr, kTestSetPath));
        CScriptParams::Instance() = CScriptParams();
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override
    {
        EmulatedDisposeHandle(reinterpret_cast<Handle>(data));
        OsRegistryDeleteTree(nullptr, kTestSetPath);
        CScriptParams::Instance() = CScriptParams();
    }

    // Prepare with the fake host's descriptor; emulated handles hold the globals.
    int16_t Call(int16_t selector, CFakeDescriptorHost& host)
    {
        host.record.handleProcs = nullptr;
        int16_t result = 77;
        PluginEntry(app, selector, &host.record, &data, &result);
        return result;
    }

    int32_t Int(int32_t id)
    {
        int32_t value = -1;
        app.GetCommand()->GetParameters().FindById(id)->GetInt(value);
        return value;
    }
    float Float(int32_t id)
    {
        float value = -1;
        app.GetCommand()->GetParameters().FindById(id)->GetFloat(value);
        return value;
    }

    CTestSharpenApp app;
    intptr_t data = 0;
};

TEST_F(SharpenAppTest, ModesOtherThanGreyAndRgbShowTheMessageAndAreRefused)
{
    EXPECT_STREQ(kUnsupportedFormatTitle, "Image has a non-supported format !");
    EXPECT_STREQ(kUnsupportedFormatText,
                 "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or without "
                 "transparency (8 or 16 bit\\chanel).");
    for (int mode = 0; mode <= 12; ++mode)
    {
        FilterRecord record{};
        record.imageMode = int16_t(mode);
        const bool taken = mode == 1 || mode == 3 || mode == 10 || mode == 11;
        const int before = app.messages;
        EXPECT_EQ(app.CheckImageMode(&record, nullptr), taken) << mode;
        EXPECT_EQ(app.messages - before, taken ? 0 : 1) << mode;
    }
    CFakeHostRecord host(kModeIndexed, 1, 4, 3);
    int16_t result = 0;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    EXPECT_EQ(result, kResultUserCanceled);
}

TEST_F(SharpenAppTest, LoadFailsWithoutLibraryOrCommand)
{
    CTestSharpenApp noLibrary;
    noLibrary.startResult = keErrOutOfMemory;
    EXPECT_FALSE(noLibrary.InitInstance());
    EXPECT_EQ(noLibrary.GetCommand(), nullptr);

    CTestSharpenApp noCommand;
    noCommand.failCommand = true;
    EXPECT_FALSE(noCommand.InitInstance());
    EXPECT_EQ(noCommand.GetCommand(), nullptr);

    EXPECT_NE(app.GetCommand(), nullptr);
    EXPECT_TRUE(CSharpenApp().GetShowDialog()) << "the dialog flag is set when built";
}

TEST_F(SharpenAppTest, PrepareWithOnlyRadiusSetsAllSevenFromTheRecord)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 4)};
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    EXPECT_FALSE(app.GetShowDialog());
    EXPECT_EQ(Int(keSharpenRadius), 4);
    EXPECT_EQ(Int(keSharpenEdgeSharpness), 0);
    EXPECT_EQ(Int(keSharpenLineContrast), 0);
    EXPECT_EQ(Float(keSharpenNoiseLevel), 0.0f);
    EXPECT_EQ(Int(keSharpenNoiseFactor), 0);
    EXPECT_EQ(Int(keSharpenPreventNoise), 0);
    EXPECT_EQ(Int(keSharpenRemoveJpeg), 0);
    // Saved: a fresh load gives the same values.
    app.GetCommand()->GetParameters().ResetToDefaults(false);
    ASSERT_EQ(app.GetCommand()->GetParameters().LoadFromRegistry(), 0);
    EXPECT_EQ(Int(keSharpenRadius), 4);
    EXPECT_EQ(Int(keSharpenPreventNoise), 0);
}

TEST_F(SharpenAppTest, PrepareWithRadiusZeroTouchesNoParameter)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 0), FakeInteger(kScriptKeyEdgeSharpness, 90)};
    host.parameters.playInfo = kPlayDisplay;
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    EXPECT_TRUE(app.GetShowDialog());
    EXPECT_EQ(Int(keSharpenRadius), 2);
    EXPECT_EQ(Int(keSharpenEdgeSharpness), 30);
    EXPECT_EQ(CScriptParams::Instance().edgeSharpness, 90);
    OsRegistryKey key = nullptr;
    EXPECT_FALSE(OsRegistryOpenKey(nullptr, kTestSetPath, &key)) << "nothing saved";
}

TEST_F(SharpenAppTest, RadiusIsClampedAndFinishWritesTheClampedValues)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 25),      FakeInteger(kScriptKeyEdgeSharpness, 40),
                  FakeInteger(kScriptKeyLineContrast, 900), FakeBoolean(kScriptKeyPreventNoise, true),
                  FakeInteger(kScriptKeyNoiseFactor, 120),  FakeFloat(kScriptKeyNoiseLevel, 2.5),
                  FakeBoolean(kScriptKeyRemoveJpeg, true)};
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    EXPECT_EQ(Int(keSharpenRadius), 10);
    EXPECT_EQ(Int(keSharpenLineContrast), 500);
    EXPECT_EQ(CScriptParams::Instance().radius, 25) << "the record keeps the descriptor's value";

    CFakeDescriptorHost finish;
    EXPECT_EQ(Call(kSelectorFinish, finish), 0);
    EXPECT_EQ(CScriptParams::Instance().radius, 10);
    ASSERT_EQ(finish.written.size(), 7u);
    EXPECT_EQ(finish.FindWritten(kScriptKeyRadius)->integer, 10);
    EXPECT_EQ(finish.FindWritten(kScriptKeyEdgeSharpness)->integer, 40);
    EXPECT_EQ(finish.FindWritten(kScriptKeyLineContrast)->integer, 500);
    EXPECT_TRUE(finish.FindWritten(kScriptKeyPreventNoise)->boolean);
    EXPECT_EQ(finish.FindWritten(kScriptKeyNoiseFactor)->integer, 120);
    EXPECT_EQ(finish.FindWritten(kScriptKeyNoiseLevel)->number, 2.5);
    EXPECT_TRUE(finish.FindWritten(kScriptKeyRemoveJpeg)->boolean);
}

TEST_F(SharpenAppTest, FinishReloadsTheRegistry)
{
    OsRegistryKey key = nullptr;
    ASSERT_TRUE(OsRegistryCreateKey(nullptr, kTestSetPath, &key));
    for (const char* name : kSharpenParameterNames)
        ASSERT_TRUE(OsRegistryWriteDword(key, name, 1));
    ASSERT_TRUE(OsRegistryWriteDword(key, "NoiseLevel", 0x40400000u));  // 3.0f
    OsRegistryCloseKey(key);
    CFakeDescriptorHost finish;
    EXPECT_EQ(Call(kSelectorFinish, finish), 0);
    ASSERT_EQ(finish.written.size(), 7u);
    EXPECT_EQ(finish.FindWritten(kScriptKeyRadius)->integer, 1);
    EXPECT_EQ(finish.FindWritten(kScriptKeyNoiseLevel)->number, 3.0);
    EXPECT_TRUE(finish.FindWritten(kScriptKeyRemoveJpeg)->boolean);
}

TEST_F(SharpenAppTest, NoDescriptorAsksForTheDialog)
{
    CFakeDescriptorHost host;
    host.record.descriptorParameters = nullptr;
    app.SetShowDialog(false);
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    EXPECT_TRUE(app.GetShowDialog());
    EXPECT_EQ(Call(kSelectorFinish, host), 0);
}

// The pixels of a Continue equal Process run directly on the same image.
TEST_F(SharpenAppTest, SilentRunEqualsProcess)
{
    for (bool dialog : {false, true})
    {
        CFakeHostRecord host(kModeRGB, 3, 23, 17);
        app.SetShowDialog(dialog);  // the dialog is not built: both run silently
        SetWholeImageRequest(&host.record);
        int16_t result = -1;
        PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
        ASSERT_EQ(result, 0);

        CRasterImage source;
        ASSERT_EQ(source.Create(23, 17, keFormatBGR).GetCode(), 0);
        for (int y = 0; y < 17; ++y)
        {
            CRowLock row(source, y);
            for (int x = 0; x < 23; ++x)
                for (int p = 0; p < 3; ++p)
                    row.GetPixels()[3 * x + 2 - p] = uint8_t(host.In(x, y, p));
        }
        CRasterImage expected;
        ASSERT_EQ(expected.CopyFrom(source).GetCode(), 0);
        CCommandJob job;
        job.source = &source;
        job.result = &expected;
        ASSERT_EQ(app.GetCommand()->Process(job), 0);
        int changed = 0;
        for (int y = 0; y < 17; ++y)
        {
            CRowLock row(expected, y);
            for (int x = 0; x < 23; ++x)
                for (int p = 0; p < 3; ++p)
                {
                    ASSERT_EQ(host.Out(x, y, p), row.GetPixels()[3 * x + 2 - p]) << x << "," << y << "," << p;
                    changed += host.Out(x, y, p) != host.In(x, y, p) ? 1 : 0;
                }
        }
        EXPECT_GT(changed, 0);
    }
}

TEST_F(SharpenAppTest, SilentRunKeepsPixelsOutsideTheSelection)
{
    CFakeHostRecord host(kModeRGB, 3, 24, 20);
    std::vector<uint8_t> mask(24 * 20, 0);
    for (int y = 4; y < 16; ++y)
        for (int x = 5; x < 19; ++x)
            mask[size_t(y) * 24 + x] = uint8_t(x < 9 ? 100 : 255);
    host.SetMask(mask);
    SetWholeImageRequest(&host.record);
    int16_t result = -1;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    ASSERT_EQ(result, 0);
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            for (int p = 0; p < 3; ++p)
            {
                if (mask[size_t(y) * 24 + x] == 0)
                    ASSERT_EQ(host.Out(x, y, p), host.In(x, y, p)) << x << "," << y;
                else
                    changed += host.Out(x, y, p) != host.In(x, y, p) ? 1 : 0;
            }
    EXPECT_GT(changed, 0);
}

}  // namespace
