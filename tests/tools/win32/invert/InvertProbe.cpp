// invertprobe MODULE: loads the inverting module and calls its entry with
// records that no well-behaved host would send. Every one must be answered
// (-128 where the record cannot be worked on) without a crash.
#include "host/FakeHostRecord.h"
#include "host/PluginInterface.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// main sets the path before the tests run; the suite's setup then loads the module from it.
std::string g_modulePath;
HMODULE g_module = nullptr;
PluginEntryProc g_entry = nullptr;

class InvertProbe : public ::testing::Test
{
protected:
    // Loads the module once for all tests of the suite, so whatever state it keeps lasts from one
    // test to the next.
    static void SetUpTestSuite()
    {
        g_module = LoadLibraryA(g_modulePath.c_str());
        if (g_module)
            g_entry =
                reinterpret_cast<PluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(g_module, "ENTRYPOINT")));
    }
    static void TearDownTestSuite()
    {
        if (g_module)
            FreeLibrary(g_module);
        g_module = nullptr;
        g_entry = nullptr;
    }
    // A fatal failure in SetUp skips the test body, so no test calls a null entry.
    void SetUp() override { ASSERT_NE(g_entry, nullptr) << "cannot load " << g_modulePath; }

    // The result word starts at a value that the entry is not expected to answer, so an entry that
    // leaves it alone shows up: a test that expects 0 would see 55.
    static int16_t Call(int16_t selector, void* record, intptr_t* data, int16_t before = 55)
    {
        int16_t result = before;
        g_entry(selector, record, data, &result);
        return result;
    }
};

// Parameters, Start and one Continue as a host drives them.
int16_t RunContinue(CFakeHostRecord& host, intptr_t& data)
{
    int16_t result = 0;
    g_entry(kSelectorStart, &host.record, &data, &result);
    // A refused Start is returned as it is, and Continue is not tried.
    if (result != 0)
        return result;
    // The host's buffers stay the fake's own.
    host.record.inData = host.in.data();
    host.record.outData = host.out.data();
    // Set again so that the 0 from Start cannot pass for an answer from Continue.
    result = 55;
    g_entry(kSelectorContinue, &host.record, &data, &result);
    return result;
}

}  // namespace

TEST_F(InvertProbe, WellFormedRecordIsInverted)
{
    CFakeHostRecord host(kModeRGB, 3, 6, 4);
    intptr_t data = 0;
    EXPECT_EQ(Call(kSelectorPrepare, &host.record, &data), 0);
    EXPECT_EQ(RunContinue(host, data), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int p = 0; p < 3; ++p)
                ASSERT_EQ(host.Out(x, y, p), 255 - host.In(x, y, p));
    // An empty outRect is how the module says that it wants no further area.
    EXPECT_TRUE(IsRectEmpty(host.record.outRect));
}

TEST_F(InvertProbe, MalformedContinueRecordsAreRefused)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*spoil)(CFakeHostRecord& host);
    };
    const Case cases[] = {
        {"no input", [](CFakeHostRecord& h) { h.record.inData = nullptr; }},
        {"no output", [](CFakeHostRecord& h) { h.record.outData = nullptr; }},
        {"input rows too short", [](CFakeHostRecord& h) { h.record.inRowBytes = 3; }},
        {"output rows too short", [](CFakeHostRecord& h) { h.record.outRowBytes = 3; }},
        {"negative row bytes", [](CFakeHostRecord& h) { h.record.inRowBytes = -h.RowBytes(); }},
        {"inRect past the image", [](CFakeHostRecord& h) { h.record.inRect.right = 30000; }},
        {"inRect above the image", [](CFakeHostRecord& h) { h.record.inRect.top = -20; }},
        {"outRect past the image", [](CFakeHostRecord& h) { h.record.outRect.bottom = 500; }},
        {"inverted rect",
         [](CFakeHostRecord& h) {
             // The top and left edges lie beyond the bottom and right ones.
             h.record.inRect = Rect{4, 6, 0, 0};
         }},
        {"more planes than the rows hold", [](CFakeHostRecord& h) { h.record.planes = 200; }},
        {"mask rows too short",
         [](CFakeHostRecord& h) {
             // A full mask is put in place first, so that the row length is the only thing wrong:
             // 1 byte for 6 pixels.
             h.SetMask(std::vector<uint8_t>(size_t(h.Width() * h.Height()), 255));
             h.record.maskRowBytes = 1;
         }},
        {"maskRect too small",
         [](CFakeHostRecord& h) {
             h.SetMask(std::vector<uint8_t>(size_t(h.Width() * h.Height()), 255));
             h.record.maskRect = Rect{0, 0, 1, 1};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new record for each case keeps one case's damage out of the next.
        CFakeHostRecord host(kModeRGB, 3, 6, 4);
        c.spoil(host);
        intptr_t data = 0;
        EXPECT_EQ(Call(kSelectorContinue, &host.record, &data), kResultUserCanceled);
        // The output must still be all zeros, so a refusal after some bytes were written fails
        // too.
        EXPECT_EQ(host.out, std::vector<uint8_t>(host.out.size(), 0));
    }
}

TEST_F(InvertProbe, OddRecordsAtTheOtherSelectors)
{
    intptr_t data = 0;
    // These selectors need a record and must refuse a null one, while About below succeeds without
    // it.
    for (int16_t selector = 1; selector <= 5; ++selector)
        EXPECT_EQ(Call(selector, nullptr, &data), kResultUserCanceled) << selector;
    EXPECT_EQ(Call(kSelectorAbout, nullptr, &data), 0);
    // Unknown selectors must leave the result word alone: the 77 put in comes back.
    for (int16_t selector : {int16_t(-1), int16_t(6), int16_t(100), int16_t(-32768)})
        EXPECT_EQ(Call(selector, nullptr, &data, 77), 77) << selector;
    // None of the calls so far may have stored anything in the data word.
    EXPECT_EQ(data, 0);

    // Handle procs with holes and descriptor parameters without procs: the
    // module makes its own handles and reads nothing.
    CFakeHostRecord host(kModeGrayScale, 1, 3, 3);
    HandleProcs procs{};
    procs.handleProcsVersion = 1;
    procs.numHandleProcs = 8;  // every proc null
    PIDescriptorParameters descriptor{};
    descriptor.playInfo = kPlayDisplay;
    host.record.handleProcs = &procs;
    host.record.descriptorParameters = &descriptor;
    EXPECT_EQ(Call(kSelectorPrepare, &host.record, &data), 0);
    // A nonzero word shows that Prepare made its globals although the host's procs are null.
    EXPECT_NE(data, 0);
    const intptr_t globals = data;
    EXPECT_EQ(Call(kSelectorFinish, &host.record, &data), 0);
    // Finish must leave the same globals in the host's data word.
    EXPECT_EQ(data, globals);
    Handle written = descriptor.descriptor;
    EXPECT_EQ(written, nullptr);

    // A data word the module did not make is never locked as its own.
    char* bytes = nullptr;
    // Points at a real but null pointer, which is what a handle looks like in memory. Had the
    // module stored a block through it, bytes would no longer be null.
    intptr_t foreign = reinterpret_cast<intptr_t>(&bytes);
    EXPECT_EQ(Call(kSelectorPrepare, &host.record, &foreign), 0);
    EXPECT_EQ(bytes, nullptr);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has already taken its own options out of argv, so exactly the module path must
    // remain.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: invertprobe [gtest options] MODULE\n");
        // Differs from the 1 that RUN_ALL_TESTS returns for failed tests.
        return 2;
    }
    g_modulePath = argv[1];
    return RUN_ALL_TESTS();
}
