/*
 * Drives the plug-in's application through its entry point the way a host does, with selectors, a
 * filter record and a data word kept between calls, and checks pixels, result codes, parameters
 * and registry. Prepare moves descriptor values into the script record and the command's
 * parameters, Continue filters the image silently or through the dialog, and Finish writes the
 * values back to a descriptor. CTestSharpenApp swaps in a command whose failures can be scripted,
 * while CFailingProcs and CFakeDialog stand in for the host's handle procs and the dialog. The
 * registry key, the script record, the registered dialog and the allocation hooks are shared by
 * the whole process, so tests must put them back.
 */
#include "filter/SharpenApp.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "core/FailingBlockAllocator.h"
#include "core/ImagingLibrary.h"
#include "core/RowAccess.h"
#include "filter/FakeDescriptor.h"
#include "filter/FilterDialog.h"
#include "filter/RowGraph.h"
#include "filter/SharpenPlanes.h"
#include "host/FakeHostRecord.h"
#include "host/HostHandles.h"
#include "host/Parameters.h"
#include "platform/OsMessages.h"
#include "platform/OsRegistry.h"

namespace
{

constexpr char kTestSetName[] = "ClarivexAppTest";
// The last part of this path has to equal kTestSetName. The fixture deletes the tree by path while
// the command saves by name, so changing one alone would leave values behind between tests.
constexpr char kTestSetPath[] = "Software\\Corvane\\ClarivexAppTest";

// How a scripted command's Process ends: 0 runs the real one.
enum EScriptedFailure
{
    keRunReal,
    keReturnOutOfMemory,
    keReturnCancelled,
    keThrowOutOfMemory,
    keThrowNoImage,
    keThrowBadAlloc,
};

// Takes the place of the real command so that a run can end in each way the application must
// translate: by a returned status, by the library's exception or by a standard one.
class CScriptedCommand : public CSharpenCommand
{
public:
    explicit CScriptedCommand(const EScriptedFailure& failure) : m_failure(failure) {}

    int32_t Process(CCommandJob& job) override
    {
        switch (m_failure)
        {
        case keReturnOutOfMemory: return keErrOutOfMemory;
        case keReturnCancelled: return keErrStopped;
        case keThrowOutOfMemory: throw CJException(keErrOutOfMemory);
        case keThrowNoImage: throw CJException(keErrNoImage);
        case keThrowBadAlloc: throw std::bad_alloc();
        default: return CSharpenCommand::Process(job);
        }
    }

private:
    // A reference, not a copy: the application makes its command once, in InitInstance, and a test
    // changes the failure afterwards. Process reads the value at each call, so the variable must
    // outlive the runs.
    const EScriptedFailure& m_failure;
};

// The application with its command under a registry key of the tests' own,
// counting its messages instead of showing them.
class CTestSharpenApp : public CSharpenApp
{
public:
    int messages = 0;
    int startResult = 0;
    // Read while the command is being made, so it has to be set before InitInstance, as does
    // startResult.
    bool failCommand = false;
    EScriptedFailure failure = keRunReal;

protected:
    // A nonzero startResult is answered without starting the real library; 0 goes on to the base
    // class.
    int StartImagingLibrary() override { return startResult != 0 ? startResult : CSharpenApp::StartImagingLibrary(); }
    std::unique_ptr<CSharpenCommand> CreateCommand() override
    {
        if (failCommand)
            throw std::runtime_error("no command");
        // The name is set before the command is handed over, so that whatever the application
        // later loads or saves goes to the tests' own key and not to the user's settings.
        auto command = std::make_unique<CScriptedCommand>(failure);
        command->GetParameters().SetName(kTestSetName);
        command->GetParameters().ResetToDefaults(false);
        return command;
    }
    void ShowUnsupportedFormat() override { ++messages; }
};

// Gives each test a loaded application, an empty registry key, a default script record and no
// registered dialog. The last three outlive a test, so they are reset both before and after it.
class SharpenAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitImagingLibrary(), 0);
        // The key is removed before InitInstance so that the application cannot start with values
        // left by an interrupted run.
        ASSERT_TRUE(OsRegistryDeleteTree(nullptr, kTestSetPath));
        CScriptParams::Instance() = CScriptParams();
        SetFilterDialog(nullptr);
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override
    {
        // The globals live in an emulated handle because Call clears the host's handle procs, so
        // the emulated function has to free them. In a test that never enters the plug-in the word
        // is still 0.
        EmulatedDisposeHandle(reinterpret_cast<Handle>(data));
        OsRegistryDeleteTree(nullptr, kTestSetPath);
        CScriptParams::Instance() = CScriptParams();
        SetFilterDialog(nullptr);
    }

    // Prepare with the fake host's descriptor; emulated handles hold the globals.
    int16_t Call(int16_t selector, CFakeDescriptorHost& host)
    {
        host.record.handleProcs = nullptr;
        // 77 is none of the codes the tests expect, so an entry point that left the result unset
        // would be noticed.
        int16_t result = 77;
        PluginEntry(app, selector, &host.record, &data, &result);
        return result;
    }

    // The start value of -1 shows through if the parameter does not deliver an integer. The tests
    // also read the on/off parameters this way, as 0 or 1.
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
    // The word the host keeps for the plug-in between calls. Prepare leaves a handle in it and
    // Finish finds its globals there, so one test's calls must share it.
    intptr_t data = 0;
};

TEST_F(SharpenAppTest, ModesOtherThanGreyAndRgbShowTheMessageAndAreRefused)
{
    EXPECT_STREQ(kUnsupportedFormatTitle, "Image has a non-supported format !");
    EXPECT_STREQ(kUnsupportedFormatText,
                 "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or without "
                 "transparency (8 or 16 bit\\chanel).");
    // Walks through modes 0 to 12, of which 1, 3, 10 and 11 are taken. The message counter is
    // compared with its value before the call, so each refusal must show exactly one message and
    // each accepted mode none.
    for (int mode = 0; mode <= 12; ++mode)
    {
        FilterRecord record{};
        record.imageMode = int16_t(mode);
        const bool taken = mode == 1 || mode == 3 || mode == 10 || mode == 11;
        const int before = app.messages;
        EXPECT_EQ(app.CheckImageMode(&record, nullptr), taken) << mode;
        EXPECT_EQ(app.messages - before, taken ? 0 : 1) << mode;
    }
    // The same refusal seen from the host: an indexed image sent to Continue comes back as
    // cancelled by the user.
    CFakeHostRecord host(kModeIndexed, 1, 4, 3);
    int16_t result = 0;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    EXPECT_EQ(result, kResultUserCanceled);
}

// Both ways of failing to load, an error status from the library and an exception while making the
// command, must end in a false InitInstance and no command, with no exception leaving the call.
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

// A nonzero radius makes Prepare copy the whole record, including fields the descriptor did not
// mention. Edge sharpness therefore becomes 0, from the record the fixture reset, and not its
// parameter default of 30.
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
    // The reset just before makes the check meaningful: a radius of 4 can now come only from the
    // registry, as the default is 2.
    ASSERT_EQ(app.GetCommand()->GetParameters().LoadFromRegistry(), 0);
    EXPECT_EQ(Int(keSharpenRadius), 4);
    EXPECT_EQ(Int(keSharpenPreventNoise), 0);
}

// Radius 0 means there are no scripted values to apply. The parameters stay at their defaults of 2
// and 30 although the record itself did receive the 90, and no registry key is made.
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
    // clang-format off
    host.items = {FakeInteger(kScriptKeyRadius, 25),      FakeInteger(kScriptKeyEdgeSharpness, 40),
                  // clang-format on
                  FakeInteger(kScriptKeyLineContrast, 900), FakeBoolean(kScriptKeyPreventNoise, true),
                  // clang-format off
                  FakeInteger(kScriptKeyNoiseFactor, 120),  FakeFloat(kScriptKeyNoiseLevel, 2.5),
                  // clang-format on
                  FakeBoolean(kScriptKeyRemoveJpeg, true)};
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    // The limits belong to the parameters, not to the record: 25 becomes 10 and 900 becomes 500
    // when the values are set, while the record goes on holding 25 until Finish.
    EXPECT_EQ(Int(keSharpenRadius), 10);
    EXPECT_EQ(Int(keSharpenLineContrast), 500);
    EXPECT_EQ(CScriptParams::Instance().radius, 25) << "the record keeps the descriptor's value";

    // A second host stands for the later call. Its list of written items starts empty, and the
    // link to Prepare is the data word alone.
    CFakeDescriptorHost finish;
    EXPECT_EQ(Call(kSelectorFinish, finish), 0);
    // Finish refills the record from the parameters before writing, so the descriptor receives the
    // 10 that was used and not the 25 that was asked for.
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

// The values are put into the registry behind the command's back. If Finish wrote the parameters
// in memory, the radius would come out as the default 2 instead of 1.
TEST_F(SharpenAppTest, FinishReloadsTheRegistry)
{
    OsRegistryKey key = nullptr;
    ASSERT_TRUE(OsRegistryCreateKey(nullptr, kTestSetPath, &key));
    for (const char* name : kSharpenParameterNames)
        ASSERT_TRUE(OsRegistryWriteDword(key, name, 1));
    // Overwrites the 1 from the loop, because this parameter is stored as the bits of a float. In
    // 0x40400000 the exponent field is 128, giving a factor of 2, and the fraction gives 1.5, so
    // the value is 3.0.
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
    // Cleared first because the flag is set when the application is built; only then does a true
    // value afterwards prove that Prepare set it.
    app.SetShowDialog(false);
    EXPECT_EQ(Call(kSelectorPrepare, host), 0);
    EXPECT_TRUE(app.GetShowDialog());
    EXPECT_EQ(Call(kSelectorFinish, host), 0);
}

// A host whose new or lock proc answers null: the module's own handles
// carry the globals, so the scripted values are the ones the run uses.
struct CFailingProcs
{
    // Host procs are plain function pointers with no context argument, so the switches and the
    // list of handles have to be static. They keep their values from test to test and must be
    // reset after use.
    static inline bool failNew = false;
    static inline bool failLock = false;
    // Handles given out and not yet disposed. Dispose and Lock check against it, and an empty list
    // at the end shows that no handle was leaked.
    static inline std::vector<Handle> made;

    static Handle PI_CDECL New(int32_t size)
    {
        if (failNew)
            return nullptr;
        // A handle is a pointer to a pointer, so there are two allocations: the zero-filled block
        // and the cell that points to it. Dispose frees both.
        Handle handle = new char*(new char[size_t(size)]());
        made.push_back(handle);
        return handle;
    }
    static void PI_CDECL Dispose(Handle handle)
    {
        for (auto it = made.begin(); it != made.end(); ++it)
            if (*it == handle)
            {
                // The block has to go first, since its address is read from the handle. Returning
                // straight after the erase matters too, because the erase invalidates the loop's
                // iterator.
                delete[] * handle;
                delete handle;
                made.erase(it);
                return;
            }
        // Otherwise the descriptor's handle, which the fake descriptor host owns.
        if (handle != &CFakeDescriptorHost::current->descriptorPointer)
            ADD_FAILURE() << "the module disposed a handle the host did not make";
    }
    static int32_t PI_CDECL GetSize(Handle) { return 0; }
    static OSErr PI_CDECL SetSize(Handle, int32_t) { return kResultMemoryFull; }
    // A handle the fake did not make is reported even while locking is set to fail, so a mix-up
    // with an emulated handle cannot pass for the scripted failure.
    static char* PI_CDECL Lock(Handle handle, Boolean)
    {
        for (Handle h : made)
            if (h == handle)
                return failLock ? nullptr : *handle;
        ADD_FAILURE() << "the module locked a handle the host did not make";
        return nullptr;
    }
    // Returns the table by value, while the filter record stores a pointer to it. The caller must
    // keep its copy alive for as long as the record is used.
    static HandleProcs Procs()
    {
        HandleProcs procs{};
        procs.handleProcsVersion = kHandleProcsVersion;
        procs.numHandleProcs = 8;
        procs.newProc = New;
        procs.disposeProc = Dispose;
        procs.getSizeProc = GetSize;
        procs.setSizeProc = SetSize;
        procs.lockProc = Lock;
        return procs;
    }
};

TEST_F(SharpenAppTest, FailingHandleProcsStillRunTheScriptedValues)
{
    for (bool failLock : {false, true})
    {
        SCOPED_TRACE(failLock ? "lock fails" : "new fails");
        // One proc fails in each round: first no handle is made at all, then one is made that
        // cannot be locked.
        CFailingProcs::failNew = !failLock;
        CFailingProcs::failLock = failLock;
        CFakeDescriptorHost host;
        host.items = {FakeInteger(kScriptKeyRadius, 10), FakeInteger(kScriptKeyEdgeSharpness, 45)};
        HandleProcs procs = CFailingProcs::Procs();
        host.record.handleProcs = &procs;
        intptr_t word = 0;
        int16_t result = 77;
        PluginEntry(app, kSelectorPrepare, &host.record, &word, &result);
        EXPECT_EQ(result, 0);
        // In both rounds the globals must have moved to an emulated handle, and the scripted 10
        // and 45 must have reached the parameters regardless.
        EXPECT_TRUE(IsEmulatedHandle(reinterpret_cast<Handle>(word)));
        EXPECT_EQ(Int(keSharpenRadius), 10);
        EXPECT_EQ(Int(keSharpenEdgeSharpness), 45);
        result = 77;
        PluginEntry(app, kSelectorFinish, &host.record, &word, &result);
        EXPECT_EQ(result, 0);
        const CFakeItem* radius = host.FindWritten(kScriptKeyRadius);
        ASSERT_NE(radius, nullptr);
        EXPECT_EQ(radius->integer, 10);
        EmulatedDisposeHandle(reinterpret_cast<Handle>(word));
        // In the round where locking fails, the host did make a handle. It must have been given
        // back when the globals moved, or it would still be listed here.
        EXPECT_TRUE(CFailingProcs::made.empty());
    }

    // The host's handle, kept from Prepare, no longer locks: the host hears
    // of it instead of a run on other values.
    CFailingProcs::failNew = CFailingProcs::failLock = false;
    // Now Prepare succeeds with the host's own handle, and locking starts to fail afterwards. The
    // state is then in a block that cannot be reached, so falling back to fresh globals would lose
    // it.
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 10)};
    HandleProcs procs = CFailingProcs::Procs();
    host.record.handleProcs = &procs;
    intptr_t word = 0;
    int16_t result = 77;
    PluginEntry(app, kSelectorPrepare, &host.record, &word, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsEmulatedHandle(reinterpret_cast<Handle>(word)));
    CFailingProcs::failLock = true;
    // Both selectors must report the failure. The word is left holding the host's handle, which
    // the test disposes itself below.
    for (int16_t selector : {kSelectorPrepare, kSelectorFinish})
    {
        result = 77;
        PluginEntry(app, selector, &host.record, &word, &result);
        EXPECT_EQ(result, kResultMemoryFull) << selector;
    }
    // The switch is static, so it is cleared here for the tests that follow.
    CFailingProcs::failLock = false;
    CFailingProcs::Dispose(reinterpret_cast<Handle>(word));
}

// A failed run is an error for the host: -108 when memory ran out, else
// -128; the host's output is not written and the source stays as it was.
TEST_F(SharpenAppTest, FailedRunAnswersAnErrorAndLeavesTheHostImage)
{
    // Plane memory that refuses every request, paired with a release that does nothing because no
    // block is ever handed out.
    static const CPlaneMemory kNoPlanes = {[](size_t) -> void* { return nullptr; }, [](void*) {}};
    struct CCase
    {
        const char* name;
        EScriptedFailure failure;
        bool noPlanes;
        int16_t expected;
    };
    // Grey with alpha is the layout whose engine run still makes planes.
    const CCase cases[] = {
        {"engine planes cannot be had", keRunReal, true, kResultMemoryFull},
        {"out of memory status", keReturnOutOfMemory, false, kResultMemoryFull},
        {"cancelled", keReturnCancelled, false, kResultUserCanceled},
        {"out of memory thrown", keThrowOutOfMemory, false, kResultMemoryFull},
        {"allocation failure thrown", keThrowBadAlloc, false, kResultMemoryFull},
        {"other library error", keThrowNoImage, false, kResultUserCanceled},
        {"success", keRunReal, false, kResultNoError},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The command made in the fixture holds a reference to this member, so assigning it is
        // enough to change the next run.
        app.failure = c.failure;
        app.SetShowDialog(false);
        const std::vector<std::pair<int, int>> layouts =
            c.noPlanes ? std::vector<std::pair<int, int>>{{kModeGrayScale, 2}}
                       : std::vector<std::pair<int, int>>{{kModeGrayScale, 1}, {kModeRGB, 3}};
        for (const auto& [mode, planes] : layouts)
        {
            CFakeHostRecord host(mode, planes, 21, 13);
            // Taken before the run, because the host's input buffer must also be unchanged
            // afterwards.
            const std::vector<uint8_t> in = host.in;
            SetWholeImageRequest(&host.record);
            // The setter returns the previous allocator, which is put back right after the call,
            // so the refusal cannot leak into the next case.
            const CPlaneMemory* previous = SetPlaneMemory(c.noPlanes ? &kNoPlanes : nullptr);
            int16_t result = 77;
            PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
            SetPlaneMemory(previous);
            EXPECT_EQ(result, c.expected) << mode;
            EXPECT_EQ(host.in, in);
            // The host's output starts as zeros. Still all zeros means nothing was written; for
            // the success case the opposite is required, so a run that silently did nothing fails
            // too.
            if (c.expected != kResultNoError)
                EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0)) << mode;
            else
                EXPECT_NE(host.out, std::vector<uint8_t>(host.out.size(), 0)) << mode;
        }
    }
}

// The pixels of a Continue equal Process run directly on the same image.
TEST_F(SharpenAppTest, SilentRunEqualsProcess)
{
    CFakeHostRecord host(kModeRGB, 3, 23, 17);
    // With the flag off, Continue runs without a dialog and with the command's present parameters.
    // The direct run below uses the same command, so both work with equal values.
    app.SetShowDialog(false);
    SetWholeImageRequest(&host.record);
    int16_t result = -1;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    ASSERT_EQ(result, 0);

    CRasterImage source;
    ASSERT_EQ(source.Create(23, 17, keFormatBGR).GetCode(), 0);
    for (int y = 0; y < 17; ++y)
    {
        CRowLock row(source, y);
        // The library's image is in blue, green, red order while the host's planes run red, green,
        // blue. Plane p of pixel x goes to byte 3 * x + 2 - p: for x = 1, red is byte 5 and blue
        // is byte 3.
        for (int x = 0; x < 23; ++x)
            for (int p = 0; p < 3; ++p)
                row.GetPixels()[3 * x + 2 - p] = uint8_t(host.In(x, y, p));
    }
    // The result image starts as a copy of the source and has its own storage, so processing it
    // leaves the source intact.
    CRasterImage expected;
    ASSERT_EQ(expected.CopyFrom(source).GetCode(), 0);
    CCommandJob job;
    job.source = &source;
    job.result = &expected;
    ASSERT_EQ(app.GetCommand()->Process(job), 0);
    // Counts changed samples, because two unfiltered images would also be equal. At least one has
    // to differ from the input.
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

TEST_F(SharpenAppTest, SilentRunKeepsPixelsOutsideTheSelection)
{
    CFakeHostRecord host(kModeRGB, 3, 24, 20);
    // Selects rows 4 to 15 and columns 5 to 18. Columns 5 to 8 are partly selected at 100, the
    // rest fully at 255, and everything outside is 0.
    std::vector<uint8_t> mask(24 * 20, 0);
    for (int y = 4; y < 16; ++y)
        for (int x = 5; x < 19; ++x)
            mask[size_t(y) * 24 + x] = uint8_t(x < 9 ? 100 : 255);
    host.SetMask(mask);
    SetWholeImageRequest(&host.record);
    app.SetShowDialog(false);
    int16_t result = -1;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    ASSERT_EQ(result, 0);
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            for (int p = 0; p < 3; ++p)
            {
                // Unselected pixels must equal the input exactly, not merely be left unwritten, as
                // the output buffer starts out as zeros. Inside the selection it is enough that
                // some sample changed.
                if (mask[size_t(y) * 24 + x] == 0)
                    ASSERT_EQ(host.Out(x, y, p), host.In(x, y, p)) << x << "," << y;
                else
                    changed += host.Out(x, y, p) != host.In(x, y, p) ? 1 : 0;
            }
    EXPECT_GT(changed, 0);
}

// ---- The dialog -----------------------------------------------------------

// A dialog that does what the filter's dialog does to the command and the
// adapter: it edits the parameters live, marks the command accepted, runs
// the command's worker over the whole kept copy of the working image (the
// worker blends through the selection) and leaves its output in the
// adapter's working image; then it ends with the given code or throws.
struct CFakeDialog
{
    enum EThrow
    {
        keNoThrow,
        keThrowBadAlloc,
        keThrowLibrary,
        keThrowOther,
    };

    // Run is registered as a plain function, so tests steer it and read back what it saw through
    // these statics. A test sets them before each call, as they keep their values from the last
    // one.
    static inline int end = kFilterDialogOK;
    static inline EThrow thrown = keNoThrow;
    static inline int calls = 0;
    static inline CFilterDialogRequest seen;
    // Set into the parameters before the run: Radius, EdgeSharpness, LineContrast, NoiseFactor.
    static constexpr int32_t kValues[4][2] = {
        {keSharpenRadius, 4}, {keSharpenEdgeSharpness, 85}, {keSharpenLineContrast, 260}, {keSharpenNoiseFactor, 40}};

    // All of these differ from the defaults, so a test can tell whether the dialog's edits were
    // kept or undone. The on/off parameter needs its own setter and stays out of the table.
    static void SetValues(CSharpenCommand& command)
    {
        for (const auto& value : kValues)
            command.GetParameters().FindById(value[0])->SetInt(value[1]);
        command.GetParameters().FindById(keSharpenRemoveJpeg)->SetBool(true);
    }

    static int Run(const CFilterDialogRequest& request)
    {
        ++calls;
        seen = request;
        CSharpenCommand& command = *request.command;
        CHostImageAdapter& adapter = *request.adapter;
        SetValues(command);
        // The command is marked as accepted before the outcome is known. The ends that fail must
        // therefore take the mark back, which the tests check.
        command.SetSaveFlag(1);

        // The worker reads from a copy of its own, because the adapter's working image is released
        // and filled with the output further down.
        CRasterImage kept;
        EXPECT_EQ(kept.CopyFrom(*adapter.GetSourceImage()).GetCode(), 0);
        COsMessageWindow window;
        // The window has to be known to the command before the preview starts, or the message that
        // ends the wait could be missed.
        command.SetNotifyWindow(window.GetHandle());
        EXPECT_EQ(command.GetSource().ShareFrom(kept).GetCode(), 0);
        EXPECT_EQ(command.GetMask().ShareFrom(*adapter.GetMaskImage()).GetCode(), 0);
        command.SetPreviewRect(CIntRect{0, 0, 0, 0});
        EXPECT_EQ(command.StartPreview().GetCode(), 0);
        COsPostedMessage message{};
        bool done = false;
        // Other messages are passed over; the loop ends on done, on failed, or when no message
        // comes within the wait. The check after it accepts done alone, so a failure or a timeout
        // shows up in the test.
        while (!done && window.WaitMessage(&message, 60000))
            done = message.message == WM_FILTERDONE || message.message == WM_FILTERFAILED;
        EXPECT_EQ(message.message, WM_FILTERDONE);
        // The worker is stopped before its output is read, and the window is detached because it
        // is destroyed when this function returns.
        command.Stop();
        command.SetNotifyWindow(nullptr);
        adapter.GetSourceImage()->ReleaseStorage();
        EXPECT_EQ(adapter.GetSourceImage()->CopyFrom(command.GetOutput()).GetCode(), 0);

        // The throws come after the adapter's image has been replaced and the parameters edited.
        // That is the hardest moment to fail: everything the dialog did has to be dropped.
        switch (thrown)
        {
        case keThrowBadAlloc: throw std::bad_alloc();
        case keThrowLibrary: throw CJException(keErrNoImage);
        case keThrowOther: throw std::runtime_error("dialog");
        default: return end;
        }
    }
};

// A selection with unselected borders and a soft left edge. For 26 by 19 it covers rows 3 to 14
// and columns 4 to 22, with 90 in columns 4 to 9 and 255 from column 10 on.
std::vector<uint8_t> MaskForTest(int width, int height)
{
    std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
    for (int y = 3; y < height - 4; ++y)
        for (int x = 4; x < width - 3; ++x)
            mask[size_t(y) * size_t(width) + size_t(x)] = uint8_t(x < 10 ? 90 : 255);
    return mask;
}

// OK: the host gets the dialog's result, byte for byte what a silent run
// with the same values gives, and the values are saved.
TEST_F(SharpenAppTest, DialogOkGivesTheSilentRunsPixelsAndSavesTheValues)
{
    SetFilterDialog(CFakeDialog::Run);
    for (int mode : {kModeGrayScale, kModeRGB})
        for (bool masked : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (masked ? ", selection" : ""));
            const int planes = mode == kModeRGB ? 3 : 1;
            CFakeHostRecord viaDialog(mode, planes, 26, 19);
            CFakeHostRecord silent(mode, planes, 26, 19);
            if (masked)
            {
                viaDialog.SetMask(MaskForTest(26, 19));
                silent.SetMask(MaskForTest(26, 19));
            }
            SetWholeImageRequest(&viaDialog.record);
            SetWholeImageRequest(&silent.record);
            // Every round starts with no saved values and default parameters, so what is found in
            // the registry later was saved in this round.
            OsRegistryDeleteTree(nullptr, kTestSetPath);
            app.GetCommand()->GetParameters().ResetToDefaults(false);
            CFakeDialog::end = kFilterDialogOK;
            CFakeDialog::thrown = CFakeDialog::keNoThrow;
            CFakeDialog::calls = 0;

            app.SetShowDialog(true);
            int16_t result = 77;
            PluginEntry(app, kSelectorContinue, &viaDialog.record, &data, &result);
            ASSERT_EQ(result, kResultNoError);
            EXPECT_EQ(CFakeDialog::calls, 1);
            EXPECT_EQ(CFakeDialog::seen.command, app.GetCommand());
            EXPECT_EQ(CFakeDialog::seen.adapter, &app.GetImageAdapter());
            EXPECT_EQ(CFakeDialog::seen.width, 800);
            EXPECT_EQ(CFakeDialog::seen.height, 600);
            EXPECT_TRUE(CFakeDialog::seen.presetsShown);
            EXPECT_TRUE(CFakeDialog::seen.zoomFloor);

            // Saved: a fresh load gives the dialog's values.
            app.GetCommand()->GetParameters().ResetToDefaults(false);
            // Wiping the parameters first also feeds the silent run below with the values loaded
            // here, so the equal pixels prove the saved values as well as the dialog's image.
            ASSERT_EQ(app.GetCommand()->GetParameters().LoadFromRegistry(), 0);
            for (const auto& value : CFakeDialog::kValues)
                EXPECT_EQ(Int(value[0]), value[1]) << kSharpenParameterNames[value[0]];
            EXPECT_EQ(Int(keSharpenRemoveJpeg), 1);

            app.SetShowDialog(false);
            result = 77;
            PluginEntry(app, kSelectorContinue, &silent.record, &data, &result);
            ASSERT_EQ(result, kResultNoError);
            EXPECT_EQ(viaDialog.out, silent.out);
            // Rules out two outputs that agree only because neither was written.
            EXPECT_NE(viaDialog.out, std::vector<uint8_t>(viaDialog.out.size(), 0));
        }
}

// Any end but OK, no registered dialog, or a dialog that fails: the host
// hears an error and gets no pixels, the parameters are what they were
// before the dialog (so the save at unload writes nothing new) and nothing
// is saved.
TEST_F(SharpenAppTest, DialogEndsOtherThanOkLeaveImageParametersAndRegistry)
{
    struct CCase
    {
        const char* name;
        bool registered;
        int end;
        CFakeDialog::EThrow thrown;
        int16_t expected;
    };
    // The ends 2, -1 and 0 all count as not accepted. The throwing cases keep the OK code, which
    // is never returned, so the error can come only from the exception; an allocation failure
    // alone is answered as out of memory.
    const CCase cases[] = {
        {"cancelled", true, 2, CFakeDialog::keNoThrow, kResultUserCanceled},
        {"not made", true, -1, CFakeDialog::keNoThrow, kResultUserCanceled},
        {"unknown end", true, 0, CFakeDialog::keNoThrow, kResultUserCanceled},
        {"out of memory", true, kFilterDialogOK, CFakeDialog::keThrowBadAlloc, kResultMemoryFull},
        {"library error", true, kFilterDialogOK, CFakeDialog::keThrowLibrary, kResultUserCanceled},
        {"other exception", true, kFilterDialogOK, CFakeDialog::keThrowOther, kResultUserCanceled},
        {"no dialog registered", false, 0, CFakeDialog::keNoThrow, kResultUserCanceled},
    };
    CSharpenCommand& command = *app.GetCommand();
    for (const CCase& c : cases)
        for (int mode : {kModeGrayScale, kModeRGB})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            SetFilterDialog(c.registered ? CFakeDialog::Run : nullptr);
            CFakeDialog::end = c.end;
            CFakeDialog::thrown = c.thrown;
            CFakeDialog::calls = 0;
            command.GetParameters().ResetToDefaults(false);
            // 0 is a value the dialog would change, so restoring defaults or a corrected value
            // instead of the exact earlier one would be caught.
            command.GetParameters().FindById(keSharpenRadius)->SetInt(0);  // the dialog shows it as 1
            command.SetSaveFlag(0);

            CFakeHostRecord host(mode, mode == kModeRGB ? 3 : 1, 21, 13);
            host.SetMask(MaskForTest(21, 13));
            const std::vector<uint8_t> in = host.in;
            SetWholeImageRequest(&host.record);
            app.SetShowDialog(true);
            int16_t result = 77;
            PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
            EXPECT_EQ(result, c.expected);
            // Without a registered dialog nothing must run at all; in the other cases the dialog
            // ran once and did edit the parameters, so the checks below test a real rollback.
            EXPECT_EQ(CFakeDialog::calls, c.registered ? 1 : 0);
            EXPECT_EQ(host.in, in);
            EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));

            // The dialog had set 4, 85, 260, 40 and on. What must be back is the odd 0 together
            // with the defaults 30, 100, 100 and off.
            EXPECT_EQ(Int(keSharpenRadius), 0);
            EXPECT_EQ(Int(keSharpenEdgeSharpness), 30);
            EXPECT_EQ(Int(keSharpenLineContrast), 100);
            EXPECT_EQ(Int(keSharpenNoiseFactor), 100);
            EXPECT_EQ(Int(keSharpenRemoveJpeg), 0);
            EXPECT_EQ(command.GetSaveFlag(), 0);
            OsRegistryKey key = nullptr;
            EXPECT_FALSE(OsRegistryOpenKey(nullptr, kTestSetPath, &key)) << "nothing saved";
        }
}

// Block memory that runs out at any point of a run, from reading the host's
// buffers to the last image of the filter, answers -108 and leaves the
// host's image; granted every block, the run succeeds.
TEST_F(SharpenAppTest, OutOfBlockMemoryAnywhereAnswersMemoryFull)
{
    app.SetShowDialog(false);
    for (bool removeJpeg : {false, true})
        for (int mode : {kModeGrayScale, kModeRGB})
        {
            SCOPED_TRACE(removeJpeg ? "with the pre-pass" : "without the pre-pass");
            app.GetCommand()->GetParameters().FindById(keSharpenRemoveJpeg)->SetBool(removeJpeg);
            // Grants no block in the first round and one more in each that follows, so every
            // allocation of the run is the first to fail once. If a run needs 5 blocks, rounds 0
            // to 4 must fail and round 5 ends the loop.
            for (int succeeding = 0;; ++succeeding)
            {
                // The host is built anew each time, and before the failure is armed, so the output
                // starts as zeros and the limit applies to the plug-in's run.
                CFakeHostRecord host(mode, mode == kModeRGB ? 3 : 1, 21, 13);
                host.SetMask(std::vector<uint8_t>(21 * 13, 255));
                const std::vector<uint8_t> in = host.in;
                SetWholeImageRequest(&host.record);
                int16_t result = 77;
                bool refused = false;
                {
                    // Lives in a scope of its own so that the limit is lifted before the checks;
                    // the request count has to be read while it still exists.
                    CBlockAllocationFailure failure(succeeding);
                    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
                    // More requests than grants means at least one was refused. With 5 granted and
                    // 5 asked for, 5 > 5 is false and the run must have succeeded.
                    refused = failure.GetRequests() > succeeding;
                }
                EXPECT_EQ(host.in, in);
                if (!refused)
                {
                    EXPECT_EQ(result, kResultNoError) << mode;
                    break;
                }
                EXPECT_EQ(result, kResultMemoryFull) << mode << ": " << succeeding << " blocks granted";
                EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0)) << mode << ": " << succeeding;
            }
        }

    // The pre-pass's graph out of memory.
    app.GetCommand()->GetParameters().FindById(keSharpenRemoveJpeg)->SetBool(true);
    for (int mode : {kModeGrayScale, kModeRGB})
    {
        CFakeHostRecord host(mode, mode == kModeRGB ? 3 : 1, 21, 13);
        const std::vector<uint8_t> in = host.in;
        SetWholeImageRequest(&host.record);
        int16_t result = 77;
        // Refuses the row graph's memory whatever its size. This check is separate from block
        // memory, so the loop above does not exercise it. The former check is put back before the
        // results are examined.
        const RowGraphAllocationCheck previous = SetRowGraphAllocationCheck([](size_t) { return false; });
        PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
        SetRowGraphAllocationCheck(previous);
        EXPECT_EQ(result, kResultMemoryFull) << mode;
        EXPECT_EQ(host.in, in);
        EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0)) << mode;
    }
}

}  // namespace
