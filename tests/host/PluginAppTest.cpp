/*
 * Drives the plug-in's entry points with fabricated host structures and checks what each call
 * leaves in the result word, the record, the data word and the handles. The host callbacks are
 * plain functions that count their calls in the globals g_host and g_script, so a test that uses
 * them has to start from freshly reset globals; HandleTest does that for g_host, and the script
 * tests assign g_script themselves. Application subclasses either record which handler ran or make
 * the filter and the library start fail on demand. PluginAppTest starts the imaging library before
 * each of its tests, because importing and exporting pixels depends on it.
 */
#include "host/PluginApp.h"
#include "platform/OsOwnerWindow.h"

#include "core/FailingBlockAllocator.h"
#include "core/ImagingLibrary.h"
#include "core/JResult.h"
#include "host/FakeHostRecord.h"
#include "host/HostHandles.h"
#include "host/ScriptDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// ---- A host's handle procs, counting their calls ---------------------------

struct CFakeHandleHost
{
    // Handles made by FakeNew and not yet disposed. The procs look a handle up here before reading
    // through it, so a stale or foreign one is answered and not dereferenced.
    std::set<Handle> live;
    int news = 0;
    int disposes = 0;
    int locks = 0;
    bool failNew = false;
    bool failLock = false;
};

// Global because the handle procs are plain function pointers with no argument that could carry a
// context.
CFakeHandleHost g_host;

// The handle given out is the address of data, and the procs cast it back to the block. That works
// only while data is the first member, at offset 0.
struct CFakeBlock
{
    char* data;
    std::vector<char> bytes;
};

// Counts the request before it can fail, so news is the number of attempts and not of live
// handles.
Handle PI_CDECL FakeNew(int32_t size)
{
    ++g_host.news;
    if (g_host.failNew)
        return nullptr;
    // A size of zero or less still gets one byte, so the data pointer is not null; FakeGetSize
    // then reports 1 for FakeNew(0).
    auto* block = new CFakeBlock{nullptr, std::vector<char>(size_t(size > 0 ? size : 1), 0)};
    // The buffer's address is known only once the vector exists. Nothing may resize bytes
    // afterwards, or data would dangle.
    block->data = block->bytes.data();
    Handle h = &block->data;
    g_host.live.insert(h);
    return h;
}

// The count rises for an unknown handle too, but only a live one is deleted. A double dispose
// therefore shows up in the counter without freeing the block twice.
void PI_CDECL FakeDispose(Handle h)
{
    ++g_host.disposes;
    if (g_host.live.erase(h))
        delete reinterpret_cast<CFakeBlock*>(h);
}

int32_t PI_CDECL FakeGetSize(Handle h)
{
    return g_host.live.count(h) ? int32_t(reinterpret_cast<CFakeBlock*>(h)->bytes.size()) : 0;
}

OSErr PI_CDECL FakeSetSize(Handle, int32_t)
{
    return kResultMemoryFull;
}

// Answers null for a handle that is not live as well as for a forced failure; the lock is counted
// in both cases.
char* PI_CDECL FakeLock(Handle h, Boolean)
{
    ++g_host.locks;
    return g_host.failLock || !g_host.live.count(h) ? nullptr : *h;
}

void PI_CDECL FakeUnlock(Handle)
{
    ADD_FAILURE() << "no handle is ever unlocked";
}

// Builds a table that HandleProcsUsable accepts. Value initialisation leaves the entries not set
// here null, recoverSpaceProc among them, which the check tolerates.
HandleProcs FullHandleProcs()
{
    HandleProcs procs{};
    procs.handleProcsVersion = 1;
    procs.numHandleProcs = 8;
    procs.newProc = FakeNew;
    procs.disposeProc = FakeDispose;
    procs.getSizeProc = FakeGetSize;
    procs.setSizeProc = FakeSetSize;
    procs.lockProc = FakeLock;
    procs.unlockProc = FakeUnlock;
    return procs;
}

// Gives each test zeroed counters and frees whatever host handles it left behind. Some tests leave
// a live handle on purpose, to show that the module did not dispose it.
class HandleTest : public ::testing::Test
{
protected:
    void SetUp() override { g_host = CFakeHandleHost(); }
    void TearDown() override
    {
        // Deletes directly and not through FakeDispose, which would erase from the set while this
        // loop walks it. The assignment below then drops the dangling entries.
        for (Handle h : g_host.live)
            delete reinterpret_cast<CFakeBlock*>(h);
        g_host = CFakeHandleHost();
    }
};

// ---- An application that records its handler calls ------------------------

class CRecordingApp : public CPluginApp
{
public:
    // The base handler is evaluated as an argument, so it has finished, ShowAboutBox included,
    // before Note records the call. Its own answer is passed on unchanged.
    int16_t DoAbout(FilterRecord* r, intptr_t* d) override { return Note(0, r, d, CPluginApp::DoAbout(r, d)); }
    // The answers 11 to 15 are ten plus the selector, so the result word shows which handler's
    // return value reached it.
    int16_t DoParameters(FilterRecord* r, intptr_t* d) override { return Note(1, r, d, 11); }
    int16_t DoPrepare(FilterRecord* r, intptr_t* d) override { return Note(2, r, d, 12); }
    int16_t DoStart(FilterRecord* r, intptr_t* d) override { return Note(3, r, d, 13); }
    int16_t DoContinue(FilterRecord* r, intptr_t* d) override { return Note(4, r, d, 14); }
    int16_t DoFinish(FilterRecord* r, intptr_t* d) override { return Note(5, r, d, 15); }
    // Samples the host window at the moment a dialog would open.
    void ShowAboutBox(void* owner) override
    {
        aboutOwner = owner;
        hostWindow = OsGetHostWindow();
    }

    std::vector<int> calls;
    void* lastRecord = nullptr;
    intptr_t* lastData = nullptr;
    void* aboutOwner = nullptr;
    void* hostWindow = nullptr;  // as the handler saw it

private:
    int16_t Note(int selector, FilterRecord* r, intptr_t* d, int16_t answer)
    {
        // About was already sampled in ShowAboutBox; a second look here, after the base handler
        // has returned, would overwrite that value.
        if (selector != 0)
            hostWindow = OsGetHostWindow();
        calls.push_back(selector);
        lastRecord = r;
        lastData = d;
        return answer;
    }
};

// An application whose filter and start can be told to fail or throw.
class CTestApp : public CPluginApp
{
public:
    bool filterResult = true;
    // Counts entries, so a call that goes on to throw is included.
    int filterCalls = 0;
    int throwIn = 0;  // 1: std::runtime_error, 2: CJException
    // A non-zero value is returned as the error code in place of starting the library; zero lets
    // the real start run.
    int startResult = 0;

    bool DoFilter() override
    {
        ++filterCalls;
        if (throwIn == 1)
            throw std::runtime_error("filter failed");
        // Although this carries the out-of-memory code, ContinueRefusals expects the ordinary -128
        // for it. Only memory that runs out during the import is answered with memory full.
        if (throwIn == 2)
            throw CJException(keErrOutOfMemory);
        return filterResult;
    }

protected:
    int StartImagingLibrary() override { return startResult != 0 ? startResult : CPluginApp::StartImagingLibrary(); }
};

// Nothing here shuts the library down again, so when the tests share a process InitImagingLibrary
// has to answer 0 for a library that already runs.
class PluginAppTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
};

// The order is top, left, bottom, right: an image 640 wide and 480 high is 0, 0, 480, 640.
void ExpectRect(const Rect& r, int top, int left, int bottom, int right)
{
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

}  // namespace

// ---- Dispatch ----------------------------------------------------------------

TEST(DispatchSelector, RunsOneHandlerPerSelector)
{
    CRecordingApp app;
    FilterRecord record{};
    // The value is only compared with what the handler saw; no window stands behind it.
    PlatformData filterPlatform{reinterpret_cast<void*>(0x5678)};
    intptr_t data = 0;
    for (int16_t selector = 1; selector <= 5; ++selector)
    {
        // No handler answers -1, so a result word that was not written is noticed.
        int16_t result = -1;
        // The host's window owns dialogs only while a handler runs.
        record.platformData = selector % 2 ? &filterPlatform : nullptr;
        DispatchSelector(app, selector, &record, &data, &result);
        // Odd selectors come with a platform block and even ones with null. The window of selector
        // 1 must therefore not still be visible in selector 2, and a null block has to be
        // accepted.
        EXPECT_EQ(app.hostWindow, selector % 2 ? filterPlatform.hwnd : nullptr) << selector;
        EXPECT_EQ(OsGetHostWindow(), nullptr);
        EXPECT_EQ(result, 10 + selector);
        // One call is added per pass, so the size equals the selector. The assertion also guards
        // back() against an empty vector.
        ASSERT_EQ(app.calls.size(), size_t(selector));
        EXPECT_EQ(app.calls.back(), selector);
        EXPECT_EQ(app.lastRecord, &record);
        EXPECT_EQ(app.lastData, &data);
    }

    // About gets the host's AboutRecord and answers 0.
    PlatformData platform{reinterpret_cast<void*>(0x1234)};
    AboutRecord about{};
    about.platformData = &platform;
    int16_t result = 5;
    // DoAbout receives this pointer typed as FilterRecord*, but an AboutRecord lies behind it, so
    // its fields must not be read through the declared type.
    DispatchSelector(app, kSelectorAbout, &about, &data, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(app.calls.back(), 0);
    EXPECT_EQ(app.aboutOwner, platform.hwnd);
    EXPECT_EQ(app.hostWindow, platform.hwnd);
}

// Tries the neighbours of the valid range 0 to 5 and both ends of int16_t, through the dispatcher
// and through the outer entry point. The 77 must survive both, since an answer for an unknown
// selector would be taken for a real result.
TEST(DispatchSelector, OtherSelectorsLeaveTheResultWord)
{
    CRecordingApp app;
    FilterRecord record{};
    intptr_t data = 0;
    for (int16_t selector : {int16_t(-1), int16_t(6), int16_t(7), int16_t(32767), int16_t(-32768)})
    {
        int16_t result = 77;
        DispatchSelector(app, selector, &record, &data, &result);
        EXPECT_EQ(result, 77) << selector;
        PluginEntry(app, selector, &record, &data, &result);
        EXPECT_EQ(result, 77) << selector;
    }
    EXPECT_TRUE(app.calls.empty());
}

TEST(DispatchSelector, NullRecordIsRefused)
{
    CRecordingApp app;
    intptr_t data = 0;
    for (int16_t selector = 1; selector <= 5; ++selector)
    {
        int16_t result = 0;
        PluginEntry(app, selector, nullptr, &data, &result);
        EXPECT_EQ(result, kResultUserCanceled) << selector;
    }
    // Has to come before the About call below, because About with a null record is not refused.
    EXPECT_TRUE(app.calls.empty());
    int16_t result = 3;
    PluginEntry(app, kSelectorAbout, nullptr, &data, &result);
    EXPECT_EQ(result, 0);
}

// ---- Default handlers --------------------------------------------------------

TEST_F(PluginAppTest, ParametersAndStartRequestTheWholeImage)
{
    // The base class itself is used, so these are the answers an application gets when it
    // overrides nothing.
    CPluginApp app;
    for (int16_t selector : {kSelectorParameters, kSelectorStart})
    {
        FilterRecord record{};
        // Point holds the vertical coordinate first, so this image is 480 high and 640 wide. The
        // rectangles expected below end at bottom 480 and right 640.
        record.imageSize = Point{480, 640};
        record.planes = 3;
        // Set so that its clearing can be seen.
        record.autoMask = 1;
        intptr_t data = 0;
        int16_t result = -1;
        PluginEntry(app, selector, &record, &data, &result);
        EXPECT_EQ(result, 0);
        ExpectRect(record.inRect, 0, 0, 480, 640);
        ExpectRect(record.outRect, 0, 0, 480, 640);
        ExpectRect(record.maskRect, 0, 0, 480, 640);
        EXPECT_EQ(record.inLoPlane, 0);
        EXPECT_EQ(record.outLoPlane, 0);
        // Plane ranges include both ends: three planes run from 0 to 2.
        EXPECT_EQ(record.inHiPlane, 2);
        EXPECT_EQ(record.outHiPlane, 2);
        EXPECT_EQ(record.autoMask, 0);
    }
    // Prepare and Finish answer 0 even for a zeroed record without an image size.
    FilterRecord record{};
    intptr_t data = 0;
    int16_t result = -1;
    PluginEntry(app, kSelectorPrepare, &record, &data, &result);
    EXPECT_EQ(result, 0);
    result = -1;
    PluginEntry(app, kSelectorFinish, &record, &data, &result);
    EXPECT_EQ(result, 0);
}

// Continue writes the result and empties the rectangles; the plane ranges stay.
TEST_F(PluginAppTest, ContinueExportsAndEndsTheLoop)
{
    CTestApp app;
    // Three planes, 6 wide and 4 high, as the loops below walk them.
    CFakeHostRecord host(kModeRGB, 3, 6, 4);
    host.record.autoMask = 1;
    intptr_t data = 0;
    int16_t result = -1;
    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(app.filterCalls, 1);
    // DoFilter reports success without touching a pixel, so what is exported must equal the input
    // sample for sample. The assertion stops at the first difference and spares the log up to 72
    // failures.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int p = 0; p < 3; ++p)
                ASSERT_EQ(host.Out(x, y, p), host.In(x, y, p));
    ExpectRect(host.record.inRect, 0, 0, 0, 0);
    ExpectRect(host.record.outRect, 0, 0, 0, 0);
    ExpectRect(host.record.maskRect, 0, 0, 0, 0);
    EXPECT_EQ(host.record.autoMask, 0);
    EXPECT_EQ(host.record.inHiPlane, 2);
    EXPECT_EQ(host.record.outHiPlane, 2);
}

// Every refusal answers -128 and leaves the rectangles as Start set them.
TEST_F(PluginAppTest, ContinueRefusals)
{
    // Each case spoils one thing in an otherwise valid host or application, so the refusal can be
    // put down to that change. The lambdas capture nothing and so convert to the plain function
    // pointer.
    struct Case
    {
        const char* name;
        void (*spoil)(CFakeHostRecord& host, CTestApp& app);
        bool filterRuns;
    };
    // filterRuns is true only where DoFilter itself declines or throws. Missing or unfit output
    // buffers must be found before that, so no filter run is wasted on a result that cannot be
    // written. Two bytes per output row, for instance, cannot hold 5 pixels, and a bottom of 900
    // lies far below a 4-row image.
    const Case cases[] = {
        {"unsupported mode", [](CFakeHostRecord& h, CTestApp&) { h.record.imageMode = kModeGray16; }, false},
        {"indexed", [](CFakeHostRecord& h, CTestApp&) { h.record.imageMode = kModeIndexed; }, false},
        {"refused layout", [](CFakeHostRecord& h, CTestApp&) { h.record.planes = 4; }, false},
        {"empty selection",
         [](CFakeHostRecord& h, CTestApp&) { h.SetMask(std::vector<uint8_t>(size_t(h.Width() * h.Height()), 0)); },
         false},
        {"filter declines", [](CFakeHostRecord&, CTestApp& a) { a.filterResult = false; }, true},
        {"filter throws", [](CFakeHostRecord&, CTestApp& a) { a.throwIn = 1; }, true},
        {"library error", [](CFakeHostRecord&, CTestApp& a) { a.throwIn = 2; }, true},
        {"no input", [](CFakeHostRecord& h, CTestApp&) { h.record.inData = nullptr; }, false},
        {"no output", [](CFakeHostRecord& h, CTestApp&) { h.record.outData = nullptr; }, false},
        {"short output rows", [](CFakeHostRecord& h, CTestApp&) { h.record.outRowBytes = 2; }, false},
        {"inRect past the image", [](CFakeHostRecord& h, CTestApp&) { h.record.inRect.bottom = 900; }, false},
        {"outRect past the image", [](CFakeHostRecord& h, CTestApp&) { h.record.outRect.left = -4; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestApp app;
        CFakeHostRecord host(kModeRGB, 3, 5, 4);
        c.spoil(host, app);
        // Copied after the spoiling, because the last two cases change these rectangles
        // themselves; the comparison is against what the entry point was given.
        const Rect in = host.record.inRect;
        const Rect out = host.record.outRect;
        intptr_t data = 0;
        int16_t result = 0;
        PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
        EXPECT_EQ(result, kResultUserCanceled);
        EXPECT_EQ(app.filterCalls, c.filterRuns ? 1 : 0);
        EXPECT_EQ(std::memcmp(&host.record.inRect, &in, sizeof(Rect)), 0);
        EXPECT_EQ(std::memcmp(&host.record.outRect, &out, sizeof(Rect)), 0);
        // This host is 5 wide and 4 high, so the mask rectangle still covers the whole image.
        ExpectRect(host.record.maskRect, 0, 0, 4, 5);
        // The output starts as zeros and must stay so: a refusal may not leave a partly written
        // image.
        EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));
    }
}

TEST_F(PluginAppTest, HasWorkNeedsPixelsMaskAndRectangle)
{
    CTestApp app;
    // Nothing has been imported yet, so there are no pixels to work on.
    EXPECT_FALSE(app.HasWork());
    CFakeHostRecord host(kModeGrayScale, 1, 4, 4);
    std::vector<uint8_t> mask(16, 0);
    // A single selected sample out of 16 is enough for a rectangle that is not empty.
    mask[5] = 255;
    host.SetMask(mask);
    CHostImageAdapter& adapter = app.GetImageAdapter();
    // The record must be set first, since ImportHostData takes no argument and reads from the
    // record it was given.
    adapter.SetFilterRecord(&host.record);
    ASSERT_TRUE(adapter.ImportHostData());
    EXPECT_TRUE(app.HasWork());
    // Only the mask image is released, so its absence alone has to turn the answer to false.
    adapter.GetMaskImage()->Free();
    EXPECT_FALSE(app.HasWork());
}

// Memory that runs out while the host's buffers are read answers -108
// (memFullErr), any other library error there -128; neither runs the filter
// on what was half read, and the host's buffers stay as they were and the
// rectangles as Start set them.
TEST_F(PluginAppTest, ContinueAnswersMemoryFullWhenTheImportRunsOutOfMemory)
{
    for (int code : {int(keErrOutOfMemory), int(keErrInvalidArgument)})
        for (bool mask : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "error " << code << (mask ? ", with a selection" : ""));
            // The number of block requests granted before one is refused. Raising it moves the
            // failure to a later allocation of the same call.
            for (int succeeding : {0, 1, 2})
            {
                CTestApp app;
                CFakeHostRecord host(kModeRGB, 3, 6, 5);
                if (mask)
                    host.SetMask(std::vector<uint8_t>(30, 255));
                const std::vector<uint8_t> in = host.in;
                const Rect inRect = host.record.inRect;
                intptr_t data = 0;
                int16_t result = 0;
                bool refused = false;
                {
                    // The inner scope keeps the failing allocator in place for the entry call
                    // alone, and its counter has to be read before the scope ends.
                    CBlockAllocationFailure failure(succeeding, code);
                    PluginEntry(app, kSelectorContinue, &host.record, &data, &result);
                    // More requests than were granted means that one was refused: with succeeding
                    // at 2, the third. If the call needs no more than were granted, nothing failed
                    // and the normal result is expected.
                    refused = failure.GetRequests() > succeeding;
                }
                if (!refused)
                {
                    EXPECT_EQ(result, kResultNoError) << succeeding;
                    continue;
                }
                EXPECT_EQ(result, code == keErrOutOfMemory ? kResultMemoryFull : kResultUserCanceled) << succeeding;
                EXPECT_EQ(app.filterCalls, 0) << succeeding;
                EXPECT_EQ(host.in, in);
                EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));
                EXPECT_EQ(std::memcmp(&host.record.inRect, &inRect, sizeof(Rect)), 0);
            }
        }
}

TEST_F(PluginAppTest, InitInstanceFailsWhenTheLibraryCannotStart)
{
    CTestApp failing;
    // The override returns this code without touching the library, which SetUp has already
    // started.
    failing.startResult = keErrOutOfMemory;
    EXPECT_FALSE(failing.InitInstance());

    CTestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(IsImagingLibraryStarted());
    EXPECT_EQ(app.ExitInstance(), 0);
    // SetUp and InitInstance each started the library, yet one ExitInstance stops it: starts are
    // not counted.
    EXPECT_FALSE(IsImagingLibraryStarted());
    // Leaves the library running again, as SetUp had it.
    ASSERT_EQ(InitImagingLibrary(), 0);
}

// ---- Handles -----------------------------------------------------------------

TEST_F(HandleTest, HostProcsAreUsedOnlyWhenComplete)
{
    struct Case
    {
        const char* name;
        void (*spoil)(HandleProcs& procs);
    };
    const Case unusable[] = {
        {"version 2", [](HandleProcs& p) { p.handleProcsVersion = 2; }},
        {"7 procs", [](HandleProcs& p) { p.numHandleProcs = 7; }},
        {"no new", [](HandleProcs& p) { p.newProc = nullptr; }},
        {"no dispose", [](HandleProcs& p) { p.disposeProc = nullptr; }},
        {"no get size", [](HandleProcs& p) { p.getSizeProc = nullptr; }},
        {"no set size", [](HandleProcs& p) { p.setSizeProc = nullptr; }},
        {"no lock", [](HandleProcs& p) { p.lockProc = nullptr; }},
    };
    EXPECT_FALSE(HandleProcsUsable(nullptr));
    HandleProcs full = FullHandleProcs();
    EXPECT_TRUE(HandleProcsUsable(&full));
    // Unlock and recover-space are not required. FakeUnlock reports a failure if it is called, so
    // no handle may depend on unlocking.
    full.unlockProc = nullptr;
    full.recoverSpaceProc = nullptr;
    EXPECT_TRUE(HandleProcsUsable(&full));
    for (const Case& c : unusable)
    {
        HandleProcs procs = FullHandleProcs();
        c.spoil(procs);
        EXPECT_FALSE(HandleProcsUsable(&procs)) << c.name;
        // Unusable procs are never called: handles are emulated.
        Handle h = HostNewHandle(&procs, 16);
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_TRUE(IsEmulatedHandle(h)) << c.name;
        EXPECT_EQ(HostLockHandle(&procs, h, true), *h) << c.name;
        HostDisposeHandle(&procs, h);
        // Asked with a stale handle, so the answer has to come from something other than the freed
        // block.
        EXPECT_FALSE(IsEmulatedHandle(h)) << c.name;
    }
    // None of the counters ever goes down, so a sum of zero proves that all three are zero.
    EXPECT_EQ(g_host.news + g_host.locks + g_host.disposes, 0);

    HandleProcs procs = FullHandleProcs();
    Handle h = HostNewHandle(&procs, 8);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(IsEmulatedHandle(h));
    EXPECT_EQ(HostLockHandle(&procs, h, true), *h);
    HostDisposeHandle(&procs, h);
    EXPECT_EQ(g_host.news, 1);
    EXPECT_EQ(g_host.locks, 1);
    EXPECT_EQ(g_host.disposes, 1);
    EXPECT_TRUE(g_host.live.empty());
}

TEST_F(HandleTest, EmulatedHandlesAreTaggedZeroedAndOwned)
{
    // A negative size is refused, whereas size 0 in the loop below yields a handle with a non-null
    // data pointer.
    EXPECT_EQ(EmulatedNewHandle(-1), nullptr);
    for (int32_t size : {0, 1, 8, 4096})
    {
        Handle h = EmulatedNewHandle(size);
        ASSERT_NE(h, nullptr) << size;
        ASSERT_NE(*h, nullptr);
        // The four tag characters directly follow the master pointer, at offset 8 where pointers
        // have 8 bytes.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(h) + sizeof(char*), "OTOF", 4), 0);
        for (int32_t i = 0; i < size; ++i)
            ASSERT_EQ((*h)[i], 0) << size;
        if (size > 0)
            std::memset(*h, 0x5A, size_t(size));
        EXPECT_EQ(EmulatedLockHandle(h), *h);
        EmulatedDisposeHandle(h);
        EXPECT_EQ(EmulatedLockHandle(h), nullptr);
        EmulatedDisposeHandle(h);  // a second dispose does nothing
    }
    EmulatedDisposeHandle(nullptr);

    // A handle the host made is neither freed nor read as an emulated one.
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Built like a host handle, a pointer to a master pointer, but on the stack: freeing it would
    // be an error, and no tag follows the pointer.
    char* data = bytes;
    Handle foreign = &data;
    EmulatedDisposeHandle(foreign);
    HostDisposeHandle(nullptr, foreign);
    EXPECT_EQ(HostLockHandle(nullptr, foreign, true), nullptr);
    EXPECT_EQ(data, bytes);
    EXPECT_EQ(bytes[7], 8);
}

TEST_F(HandleTest, LockHostGlobalsMakesOnceAndReuses)
{
    // The lambda captures nothing, so the counter needs static storage to be reachable from it.
    static int initialised = 0;
    initialised = 0;
    const HostGlobalsInitialiser init = [](CHostGlobals* g) {
        ++initialised;
        // Both fields are still null here but set once the call returns, so the initialiser runs
        // before the result and record pointers are stored.
        EXPECT_EQ(g->result, nullptr);  // a fresh, zeroed block
        EXPECT_EQ(g->record, nullptr);
    };
    for (bool hostProcs : {false, true})
    {
        SCOPED_TRACE(hostProcs ? "host procs" : "emulated");
        initialised = 0;
        HandleProcs procs = FullHandleProcs();
        const HandleProcs* used = hostProcs ? &procs : nullptr;
        FilterRecord record{};
        intptr_t data = 0;
        int16_t result = 99;
        CHostGlobals* first = LockHostGlobals(&result, &record, used, 8, &data, init);
        ASSERT_NE(first, nullptr);
        // The new handle is kept in the data word as an integer, and this is how later calls find
        // the globals again.
        EXPECT_NE(data, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(first->result, &result);
        EXPECT_EQ(first->record, &record);
        EXPECT_EQ(initialised, 1);
        EXPECT_EQ(IsEmulatedHandle(reinterpret_cast<Handle>(data)), !hostProcs);

        // A second Prepare reuses the handle; the initialiser does not run again.
        const intptr_t kept = data;
        int16_t second = 42;
        FilterRecord other{};
        CHostGlobals* again = LockHostGlobals(&second, &other, used, 8, &data, init);
        // The block and its handle stay the same, while the result and record pointers are
        // replaced: those belong to one call, and the old ones may no longer be valid in the next.
        EXPECT_EQ(again, first);
        EXPECT_EQ(data, kept);
        EXPECT_EQ(second, 0);
        EXPECT_EQ(again->result, &second);
        EXPECT_EQ(again->record, &other);
        EXPECT_EQ(initialised, 1);
        // The data word keeps the handle until someone disposes it. The emulated one is not in
        // g_host, so TearDown would not free it.
        HostDisposeHandle(used, reinterpret_cast<Handle>(data));
    }
    // Over both passes the host made one handle: none in the emulated pass and none for the reuse.
    EXPECT_EQ(g_host.news, 1);
}

TEST_F(HandleTest, LockHostGlobalsFailures)
{
    HandleProcs procs = FullHandleProcs();
    FilterRecord record{};
    int16_t result = 5;
    // Without a data word there is nowhere to keep the handle, so the call fails. A null
    // initialiser, on the other hand, is accepted throughout this test.
    EXPECT_EQ(LockHostGlobals(&result, &record, &procs, 8, nullptr, nullptr), nullptr);

    // When the host's new or lock fails, the module's own handle holds the
    // globals, and later calls lock and dispose it without the host.
    for (bool failLock : {false, true})
    {
        SCOPED_TRACE(failLock ? "lock fails" : "new fails");
        // The assignment drops the live set without freeing its blocks, so it must happen when no
        // host handle is outstanding.
        g_host = CFakeHandleHost();
        g_host.failNew = !failLock;
        g_host.failLock = failLock;
        intptr_t data = 0;
        result = 5;
        CHostGlobals* globals = LockHostGlobals(&result, &record, &procs, 8, &data, nullptr);
        ASSERT_NE(globals, nullptr);
        Handle handle = reinterpret_cast<Handle>(data);
        EXPECT_TRUE(IsEmulatedHandle(handle));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(globals->record, &record);
        EXPECT_EQ(g_host.news, 1);
        EXPECT_EQ(g_host.disposes, failLock ? 1 : 0);  // the host's unlockable handle went back
        EXPECT_TRUE(g_host.live.empty());

        // The host works again from here on, yet the globals must stay in the emulated handle,
        // because their contents live there.
        g_host.failNew = g_host.failLock = false;
        const int locks = g_host.locks;
        EXPECT_EQ(LockHostGlobals(&result, &record, &procs, 8, &data, nullptr), globals);
        EXPECT_EQ(g_host.locks, locks);
        HostDisposeHandle(&procs, handle);
        EXPECT_FALSE(IsEmulatedHandle(handle));
        // Disposing the emulated handle must not reach FakeDispose; the count is still that of the
        // failed lock, 1 or 0.
        EXPECT_EQ(g_host.disposes, failLock ? 1 : 0);
    }

    // A host handle kept in the data word that can no longer be locked.
    g_host = CFakeHandleHost();
    intptr_t data = 0;
    ASSERT_NE(LockHostGlobals(&result, &record, &procs, 8, &data, nullptr), nullptr);
    // Now the globals already exist in a host handle. A fresh emulated one would lose their
    // contents, so this failure is reported and not replaced by the fallback.
    g_host.failLock = true;
    result = 5;
    EXPECT_EQ(LockHostGlobals(&result, &record, &procs, 8, &data, nullptr), nullptr);
    // A failed call leaves the result word alone; a successful one sets it to 0.
    EXPECT_EQ(result, 5);
    g_host.failLock = false;
    HostDisposeHandle(&procs, reinterpret_cast<Handle>(data));

    // A data word that holds no handle of ours, with no usable procs.
    char* bytes = nullptr;
    // Looks like a handle whose master pointer is null, but neither the host nor the module made
    // it.
    data = reinterpret_cast<intptr_t>(&bytes);
    EXPECT_EQ(LockHostGlobals(&result, &record, nullptr, 8, &data, nullptr), nullptr);
    EXPECT_EQ(result, 5);
}

// ---- Descriptor --------------------------------------------------------------

namespace
{

// closeResult is the answer of both close procs, and written is the handle that FakeCloseWrite
// gives out.
struct CFakeScript
{
    int readCloses = 0;
    int writeCloses = 0;
    OSErr closeResult = 0;
    Handle written = nullptr;
};

CFakeScript g_script;

// Null is enough, as the tests that close a script bring their own token.
PIReadDescriptor PI_CDECL FakeOpenRead(PIDescriptorHandle, PICode*)
{
    return nullptr;
}
OSErr PI_CDECL FakeCloseRead(PIReadDescriptor)
{
    ++g_script.readCloses;
    return g_script.closeResult;
}
Boolean PI_CDECL FakeGetKey(PIReadDescriptor, PICode*, PICode*, int32_t*)
{
    return 0;
}
PIWriteDescriptor PI_CDECL FakeOpenWrite()
{
    return nullptr;
}
// Hands over the new descriptor even when it returns an error, so a caller that ignores it on
// failure would lose the handle.
OSErr PI_CDECL FakeCloseWrite(PIWriteDescriptor, PIDescriptorHandle* out)
{
    ++g_script.writeCloses;
    *out = g_script.written;
    return g_script.closeResult;
}

// Procs that are only tested for presence.
template <class R, class... A>
R PI_CDECL Unused(A...)
{
    // The failure is not fatal, so a default value is returned and the caller can go on.
    ADD_FAILURE() << "a proc the module never calls was called";
    return R();
}

// Deduces the signature from the field and stores the matching Unused instance, so one helper fits
// procs of any signature. The parameter is a reference because the field itself has to be set.
template <class R, class... A>
void SetAny(R (*&proc)(A...))
{
    proc = &Unused<R, A...>;
}

// A complete set of tables. parameters points at the read and write members of the same object, so
// a copy would still refer to the tables of the original.
struct CFakeSuites
{
    ReadDescriptorProcs read{};
    WriteDescriptorProcs write{};
    PIDescriptorParameters parameters{};

    CFakeSuites()
    {
        read.readDescriptorProcsVersion = 0;
        // All 18 are filled: 15 placeholders and the three fakes for open, close and get key.
        read.numReadDescriptorProcs = 18;
        SetAny(read.getIntegerProc);
        SetAny(read.getFloatProc);
        SetAny(read.getUnitFloatProc);
        SetAny(read.getBooleanProc);
        SetAny(read.getTextProc);
        SetAny(read.getAliasProc);
        SetAny(read.getEnumeratedProc);
        SetAny(read.getClassProc);
        SetAny(read.getSimpleReferenceProc);
        SetAny(read.getObjectProc);
        SetAny(read.getCountProc);
        SetAny(read.getStringProc);
        SetAny(read.getPinnedIntegerProc);
        SetAny(read.getPinnedFloatProc);
        SetAny(read.getPinnedUnitFloatProc);
        read.openReadDescriptorProc = FakeOpenRead;
        read.closeReadDescriptorProc = FakeCloseRead;
        read.getKeyProc = FakeGetKey;
        write.writeDescriptorProcsVersion = 0;
        // Only five of the 16 are filled in. The table still passes, so the check asks for those
        // five and not for the rest.
        write.numWriteDescriptorProcs = 16;
        write.openWriteDescriptorProc = FakeOpenWrite;
        write.closeWriteDescriptorProc = FakeCloseWrite;
        SetAny(write.putIntegerProc);
        SetAny(write.putFloatProc);
        SetAny(write.putBooleanProc);
        parameters.readDescriptorProcs = &read;
        parameters.writeDescriptorProcs = &write;
    }
};

}  // namespace

TEST(ScriptDescriptor, ProcsAvailableOnlyWhenComplete)
{
    struct Case
    {
        const char* name;
        void (*spoil)(CFakeSuites& s);
    };
    // The version and count cases are one step away from the accepted values: version 0, 18 read
    // procs and 16 write procs.
    const Case unusable[] = {
        {"parameters version 1", [](CFakeSuites& s) { s.parameters.descriptorParametersVersion = 1; }},
        {"no read suite", [](CFakeSuites& s) { s.parameters.readDescriptorProcs = nullptr; }},
        {"no write suite", [](CFakeSuites& s) { s.parameters.writeDescriptorProcs = nullptr; }},
        {"read version 1", [](CFakeSuites& s) { s.read.readDescriptorProcsVersion = 1; }},
        {"17 read procs", [](CFakeSuites& s) { s.read.numReadDescriptorProcs = 17; }},
        {"write version 1", [](CFakeSuites& s) { s.write.writeDescriptorProcsVersion = 1; }},
        {"15 write procs", [](CFakeSuites& s) { s.write.numWriteDescriptorProcs = 15; }},
        {"no open", [](CFakeSuites& s) { s.read.openReadDescriptorProc = nullptr; }},
        {"no get key", [](CFakeSuites& s) { s.read.getKeyProc = nullptr; }},
        {"no pinned unit float", [](CFakeSuites& s) { s.read.getPinnedUnitFloatProc = nullptr; }},
        {"no write open", [](CFakeSuites& s) { s.write.openWriteDescriptorProc = nullptr; }},
        {"no write close", [](CFakeSuites& s) { s.write.closeWriteDescriptorProc = nullptr; }},
        {"no put integer", [](CFakeSuites& s) { s.write.putIntegerProc = nullptr; }},
        {"no put float", [](CFakeSuites& s) { s.write.putFloatProc = nullptr; }},
        {"no put boolean", [](CFakeSuites& s) { s.write.putBooleanProc = nullptr; }},
    };
    EXPECT_FALSE(DescriptorProcsAvailable(nullptr));
    CFakeSuites full;
    EXPECT_TRUE(DescriptorProcsAvailable(&full.parameters));
    for (const Case& c : unusable)
    {
        // Built anew for each case, so an entry cleared by an earlier one cannot cause the
        // refusal.
        CFakeSuites suites;
        c.spoil(suites);
        EXPECT_FALSE(DescriptorProcsAvailable(&suites.parameters)) << c.name;
    }

    EXPECT_FALSE(IsDialogRequested(nullptr));
    // Only 1 asks for the dialog; 2 shows that a test for non-zero would not do.
    for (int16_t play : {int16_t(0), int16_t(1), int16_t(2)})
    {
        full.parameters.playInfo = play;
        EXPECT_EQ(IsDialogRequested(&full.parameters), play == 1) << play;
    }
}

TEST_F(HandleTest, CloseScriptReaderDisposesTheDescriptor)
{
    g_script = CFakeScript();
    CFakeSuites suites;
    HandleProcs procs = FullHandleProcs();
    suites.parameters.descriptor = FakeNew(4);
    // An error from the close proc must be returned, but the descriptor is disposed and both
    // pointers are cleared all the same.
    g_script.closeResult = kResultParamMissed;
    // Any non-null address serves as a token, since FakeCloseRead never looks at it.
    PIReadDescriptor token = reinterpret_cast<PIReadDescriptor>(&suites);
    EXPECT_EQ(CloseScriptReader(&suites.parameters, &procs, token), kResultParamMissed);
    EXPECT_EQ(token, nullptr);
    Handle descriptor = suites.parameters.descriptor;
    EXPECT_EQ(descriptor, nullptr);
    EXPECT_EQ(g_script.readCloses, 1);
    EXPECT_TRUE(g_host.live.empty());

    // Without usable handle procs the host's descriptor is left alone.
    Handle hosts = FakeNew(4);
    suites.parameters.descriptor = hosts;
    token = reinterpret_cast<PIReadDescriptor>(&suites);
    g_script.closeResult = 0;
    EXPECT_EQ(CloseScriptReader(&suites.parameters, nullptr, token), 0);
    // The block must survive although the pointer to it is cleared below; TearDown frees it.
    EXPECT_EQ(g_host.live.count(hosts), 1u);
    descriptor = suites.parameters.descriptor;
    EXPECT_EQ(descriptor, nullptr);

    // No token: nothing to close.
    EXPECT_EQ(CloseScriptReader(&suites.parameters, &procs, token), 0);
    // The second close cleared the token, so the third call returns 0 without reaching the close
    // proc and the count stays at 2.
    EXPECT_EQ(g_script.readCloses, 2);
    EXPECT_EQ(CloseScriptReader(nullptr, &procs, token), 0);
}

TEST_F(HandleTest, CloseScriptWriterStoresTheNewDescriptor)
{
    g_script = CFakeScript();
    CFakeSuites suites;
    HandleProcs procs = FullHandleProcs();
    Handle old = FakeNew(4);
    suites.parameters.descriptor = old;
    suites.parameters.recordInfo = kRecordDialogNone;
    g_script.written = FakeNew(12);
    // With a failing close, the error is passed on and the new descriptor is stored nevertheless.
    g_script.closeResult = -50;
    PIWriteDescriptor token = reinterpret_cast<PIWriteDescriptor>(&suites);
    EXPECT_EQ(CloseScriptWriter(&suites.parameters, &procs, token), -50);
    EXPECT_EQ(token, nullptr);
    Handle descriptor = suites.parameters.descriptor;
    EXPECT_EQ(descriptor, g_script.written);
    EXPECT_EQ(suites.parameters.recordInfo, 0);
    // The old descriptor is disposed once it is replaced, while the new one stays live, owned
    // through the parameters.
    EXPECT_EQ(g_host.live.count(old), 0u);
    EXPECT_EQ(g_host.live.count(g_script.written), 1u);
    EXPECT_EQ(g_script.writeCloses, 1);
}
