#include "tools/testhost/DescriptorSuites.h"
#include "tools/testhost/FilterSession.h"
#include "tools/testhost/HostHandles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// ---- A scripted plug-in ------------------------------------------------------

struct CTile
{
    Rect in;
    int16_t inLo, inHi;
    Rect out;
    int16_t outLo, outHi;
    Rect mask;
};

struct CFakePlugin
{
    std::vector<CTile> tiles;  // set at Start and after each Continue; then all empty
    size_t next = 0;
    OSErr answers[6] = {};
    bool keepAutoMask = false;
    std::vector<int> calls;
    std::vector<int16_t> resultOnEntry;
    std::function<void(FilterRecord&)> onContinue;  // default: out = full - in
    std::function<void(int16_t, void*, intptr_t*)> onCall;
};

CFakePlugin* g_fake = nullptr;

void ApplyTile(FilterRecord& r)
{
    CFakePlugin& f = *g_fake;
    if (f.next < f.tiles.size())
    {
        const CTile& t = f.tiles[f.next];
        r.inRect = t.in;
        r.inLoPlane = t.inLo;
        r.inHiPlane = t.inHi;
        r.outRect = t.out;
        r.outLoPlane = t.outLo;
        r.outHiPlane = t.outHi;
        r.maskRect = t.mask;
    }
    else
    {
        r.inRect = r.outRect = r.maskRect = Rect{};
    }
    if (!f.keepAutoMask)
        r.autoMask = 0;
}

void Invert(FilterRecord& r)
{
    const int rows = r.outRect.bottom - r.outRect.top;
    const int samples = (r.outRect.right - r.outRect.left) * (r.outHiPlane - r.outLoPlane + 1);
    for (int y = 0; y < rows; ++y)
    {
        const auto* in = static_cast<const uint8_t*>(r.inData) + y * r.inRowBytes;
        auto* out = static_cast<uint8_t*>(r.outData) + y * r.outRowBytes;
        for (int i = 0; i < samples; ++i)
        {
            if (r.depth == 16)
            {
                uint16_t v;
                std::memcpy(&v, in + 2 * i, 2);
                v = uint16_t(kMax16BitSample - v);
                std::memcpy(out + 2 * i, &v, 2);
            }
            else
            {
                out[i] = uint8_t(255 - in[i]);
            }
        }
    }
}

void PI_CDECL FakeEntry(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    CFakePlugin& f = *g_fake;
    f.calls.push_back(selector);
    f.resultOnEntry.push_back(*result);
    if (f.onCall)
        f.onCall(selector, record, data);
    if (selector < kSelectorAbout || selector > kSelectorFinish)
        return;
    auto& r = *static_cast<FilterRecord*>(record);
    if (selector == kSelectorStart)
    {
        f.next = 0;
        ApplyTile(r);
    }
    else if (selector == kSelectorContinue)
    {
        if (f.onContinue)
            f.onContinue(r);
        else
            Invert(r);
        ++f.next;
        ApplyTile(r);
    }
    *result = f.answers[selector];
}

CHostImage Pattern(int width, int height, int channels, int depth)
{
    CHostImage image;
    image.Reset(width, height, channels, depth);
    const uint32_t range = depth == 16 ? 32769u : 256u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.Set(x, y, c, (uint32_t(x) * 37u + uint32_t(y) * 101u + uint32_t(c) * 59u + 3u) % range);
    return image;
}

CTile Whole(const CHostImage& image, int planes)
{
    const Rect all{0, 0, int16_t(image.height), int16_t(image.width)};
    return CTile{all, 0, int16_t(planes - 1), all, 0, int16_t(planes - 1), Rect{}};
}

class TestHostSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fake = &m_fake;
        m_live = CHostHandles::LiveCount();
        CHostLog::Take();
    }
    void TearDown() override
    {
        m_session.reset();
        EXPECT_EQ(CHostHandles::LiveCount(), m_live);
        g_fake = nullptr;
    }

    CFilterSession& Start(const CHostImage& image, const std::vector<uint8_t>* mask = nullptr)
    {
        m_session = std::make_unique<CFilterSession>(FakeEntry, m_options);
        std::string error;
        EXPECT_TRUE(m_session->SetImage(image, mask, error)) << error;
        return *m_session;
    }

    CFakePlugin m_fake;
    CSessionOptions m_options;
    std::unique_ptr<CFilterSession> m_session;
    size_t m_live = 0;
};

// ---- The run -------------------------------------------------------------------

TEST_F(TestHostSession, RunCallsTheSelectorsInOrderAndStoresEveryTile)
{
    const CHostImage image = Pattern(5, 4, 3, 8);
    m_fake.tiles = {
        {{0, 0, 2, 5}, 0, 2, {0, 0, 2, 5}, 0, 2, {}},
        {{2, 0, 4, 3}, 0, 2, {2, 0, 4, 3}, 0, 2, {}},
        {{2, 3, 4, 5}, 0, 2, {2, 3, 4, 5}, 0, 2, {}},
    };
    CFilterSession& session = Start(image);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_EQ(m_fake.calls, (std::vector<int>{1, 2, 3, 4, 4, 4, 5}));
    EXPECT_EQ(session.ContinueCalls(), 3);
    EXPECT_TRUE(session.FinishCalled());
    for (int16_t r : m_fake.resultOnEntry)
        EXPECT_EQ(r, 0);
    const CHostImage& out = session.Output();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out.Get(x, y, c), 255 - image.Get(x, y, c)) << x << "," << y << "," << c;
}

TEST_F(TestHostSession, BuffersAreInterleavedPerRectangleAndPlaneRange)
{
    const CHostImage image = Pattern(6, 5, 3, 16);
    const Rect r{1, 2, 4, 5};
    m_fake.tiles = {{r, 1, 2, r, 1, 2, {}}};
    m_fake.onContinue = [&](FilterRecord& rec) {
        EXPECT_EQ(rec.inRowBytes, 3 * 2 * 2);
        EXPECT_EQ(rec.outRowBytes, 3 * 2 * 2);
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                for (int p = 0; p < 2; ++p)
                {
                    uint16_t v;
                    std::memcpy(&v, static_cast<uint8_t*>(rec.inData) + y * rec.inRowBytes + (x * 2 + p) * 2, 2);
                    EXPECT_EQ(v, image.Get(2 + x, 1 + y, 1 + p)) << x << "," << y << "," << p;
                    const uint16_t mark = uint16_t(1000 * p + 10 * y + x);
                    std::memcpy(static_cast<uint8_t*>(rec.outData) + y * rec.outRowBytes + (x * 2 + p) * 2, &mark, 2);
                }
            }
        }
    };
    CFilterSession& session = Start(image);
    EXPECT_EQ(session.Record().depth, 16);
    EXPECT_EQ(session.Record().imageMode, kModeRGB48);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    const CHostImage& out = session.Output();
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                const bool inside = y >= 1 && y < 4 && x >= 2 && x < 5 && c >= 1;
                const uint32_t expected = inside ? 1000u * (c - 1) + 10u * (y - 1) + (x - 2) : image.Get(x, y, c);
                ASSERT_EQ(out.Get(x, y, c), expected) << x << "," << y << "," << c;
            }
        }
    }
}

TEST_F(TestHostSession, EmptyRectanglesGetNullBuffersAndZeroRowBytes)
{
    const CHostImage image = Pattern(4, 4, 1, 8);
    // An extent of zero is empty even when the other fields are not zero.
    m_fake.tiles = {
        {{0, 0, 4, 4}, 0, 0, {3, 1, 3, 4}, 0, 0, {0, 0, 2, 2}},
        {{2, 4, 3, 2}, 0, 0, {0, 0, 4, 4}, 0, 0, {}},
    };
    struct CSeen
    {
        const void* in;
        int32_t inRowBytes;
        const void* out;
        int32_t outRowBytes;
        const void* mask;
        int32_t maskRowBytes;
    };
    std::vector<CSeen> seen;
    m_fake.onContinue = [&](FilterRecord& r) {
        seen.push_back({r.inData, r.inRowBytes, r.outData, r.outRowBytes, r.maskData, r.maskRowBytes});
    };
    CFilterSession& session = Start(image);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].in, nullptr);
    EXPECT_EQ(seen[0].inRowBytes, 4);
    EXPECT_EQ(seen[0].out, nullptr);
    EXPECT_EQ(seen[0].outRowBytes, 0);
    EXPECT_EQ(seen[0].mask, nullptr);  // no selection: no mask buffer
    EXPECT_EQ(seen[0].maskRowBytes, 0);
    EXPECT_EQ(seen[1].in, nullptr);
    EXPECT_EQ(seen[1].inRowBytes, 0);
    EXPECT_NE(seen[1].out, nullptr);
    EXPECT_EQ(seen[1].outRowBytes, 4);
    EXPECT_EQ(session.Output().bytes, image.bytes);  // nothing written
}

TEST_F(TestHostSession, MaskBufferHoldsTheSelectedPart)
{
    const CHostImage image = Pattern(4, 3, 1, 8);
    std::vector<uint8_t> mask(12);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = uint8_t(i * 20);
    CTile tile = Whole(image, 1);
    tile.mask = Rect{0, 1, 3, 3};
    m_fake.tiles = {tile};
    std::vector<uint8_t> seenMask;
    int32_t seenRowBytes = 0;
    m_fake.onContinue = [&](FilterRecord& r) {
        seenRowBytes = r.maskRowBytes;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                seenMask.push_back(static_cast<uint8_t*>(r.maskData)[y * r.maskRowBytes + x]);
        Invert(r);
    };
    CFilterSession& session = Start(image, &mask);
    EXPECT_EQ(session.Record().filterCase, kFilterCaseFlatWithSelection);
    EXPECT_EQ(session.Record().haveMask, 1);
    EXPECT_EQ(session.Record().autoMask, 1);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_EQ(seenRowBytes, 2);
    EXPECT_EQ(seenMask, (std::vector<uint8_t>{20, 40, 100, 120, 180, 200}));
    // The plug-in cleared autoMask: its output is taken as it is.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(session.Output().Get(x, 2, 0), 255 - image.Get(x, 2, 0));
}

TEST_F(TestHostSession, AutoMaskLeftOnBlendsTheResultThroughTheMask)
{
    const CHostImage image = Pattern(4, 1, 1, 8);
    const std::vector<uint8_t> mask = {255, 0, 128, 1};
    m_fake.tiles = {Whole(image, 1)};
    m_fake.keepAutoMask = true;
    m_fake.onContinue = [](FilterRecord& r) { std::memset(r.outData, 255, 4); };
    CFilterSession& session = Start(image, &mask);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    for (int x = 0; x < 4; ++x)
    {
        const int s = int(image.Get(x, 0, 0));
        const int expected = s + ((255 - s) * mask[size_t(x)] + 127) / 255;
        EXPECT_EQ(int(session.Output().Get(x, 0, 0)), expected) << x;
    }
}

TEST_F(TestHostSession, BlankOutputStartsZeroedElseHoldsTheSource)
{
    const CHostImage image = Pattern(3, 2, 3, 8);
    for (bool blank : {false, true})
    {
        m_options.blankOutput = blank;
        m_fake.tiles = {Whole(image, 3)};
        bool checked = false;
        m_fake.onContinue = [&](FilterRecord& r) {
            const auto* out = static_cast<const uint8_t*>(r.outData);
            for (int i = 0; i < 18; ++i)
                EXPECT_EQ(out[i], blank ? 0 : image.bytes[size_t(i)]) << i;
            checked = true;
        };
        CFilterSession& session = Start(image);
        std::string error;
        ASSERT_TRUE(session.Run(error)) << error;
        EXPECT_TRUE(checked);
    }
}

TEST_F(TestHostSession, PluginMayCallAdvanceStateItself)
{
    const CHostImage image = Pattern(4, 4, 1, 8);
    m_fake.tiles = {Whole(image, 1)};
    OSErr good = -1, bad = -1;
    uint8_t firstOfRow3 = 0;
    m_fake.onContinue = [&](FilterRecord& r) {
        r.inRect = Rect{3, 0, 4, 4};
        good = r.advanceState();
        firstOfRow3 = static_cast<uint8_t*>(r.inData)[0];
        r.inRect = Rect{0, 0, 5, 4};  // one row too many
        bad = r.advanceState();
    };
    CFilterSession& session = Start(image);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_EQ(good, kResultNoError);
    EXPECT_EQ(firstOfRow3, image.Get(0, 3, 0));
    EXPECT_EQ(bad, kResultParamError);
    const std::vector<std::string> warnings = CHostLog::Take();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("outside"), std::string::npos) << warnings[0];
}

// ---- Failures -------------------------------------------------------------------

TEST_F(TestHostSession, ErrorsStopTheRunWithAMessage)
{
    const CHostImage image = Pattern(3, 3, 3, 8);
    const struct
    {
        int selector;
        OSErr answer;
        std::vector<int> calls;
        const char* message;
    } cases[] = {
        {1, kResultBadParameters, {1}, "-30100 (bad filter parameters) to Parameters"},
        {2, kResultMemoryFull, {1, 2}, "-108 (memory full) to Prepare"},
        {3, kResultBadMode, {1, 2, 3}, "-30101 (unsupported image mode) to Start"},
        {4, kResultUserCanceled, {1, 2, 3, 4, 5}, "-128 (user cancelled) to Continue"},
        {5, 1234, {1, 2, 3, 4, 5}, "1234 to Finish"},
    };
    for (const auto& c : cases)
    {
        m_fake = CFakePlugin();
        m_fake.tiles = {Whole(image, 3)};
        m_fake.answers[c.selector] = c.answer;
        CFilterSession& session = Start(image);
        std::string error;
        EXPECT_FALSE(session.Run(error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(m_fake.calls, c.calls) << c.message;
    }
}

TEST_F(TestHostSession, ReportedErrorTextIsShown)
{
    const CHostImage image = Pattern(2, 2, 1, 8);
    m_fake.answers[kSelectorStart] = kResultReportString;
    m_fake.onCall = [](int16_t selector, void* record, intptr_t*) {
        if (selector == kSelectorStart)
            std::memcpy(static_cast<FilterRecord*>(record)->errorString, "\x0Bwrong depth", 12);
    };
    CFilterSession& session = Start(image);
    std::string error;
    EXPECT_FALSE(session.Run(error));
    EXPECT_NE(error.find("to Start: wrong depth"), std::string::npos) << error;
}

TEST_F(TestHostSession, RequestsOutsideTheImageOrItsPlanesEndTheRun)
{
    const CHostImage image = Pattern(4, 3, 3, 8);
    const struct
    {
        CTile tile;
        const char* message;
    } cases[] = {
        {{{0, 0, 3, 5}, 0, 2, {}, 0, 0, {}}, "inRect (top 0, left 0, bottom 3, right 5) outside the 4x3 image"},
        {{{}, 0, 0, {-1, 0, 2, 2}, 0, 2, {}}, "outRect"},
        {{{0, 0, 1, 1}, 0, 3, {}, 0, 0, {}}, "input planes 0..3 of 3"},
        {{{}, 0, 0, {0, 0, 1, 1}, 2, 1, {}}, "output planes 2..1 of 3"},
    };
    for (const auto& c : cases)
    {
        m_fake = CFakePlugin();
        m_fake.tiles = {c.tile};
        CFilterSession& session = Start(image);
        std::string error;
        EXPECT_FALSE(session.Run(error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(session.ContinueCalls(), 0);
        EXPECT_TRUE(session.FinishCalled());
    }
}

TEST_F(TestHostSession, BadImagesAndMasksAreRefused)
{
    CFilterSession session(FakeEntry, m_options);
    std::string error;
    EXPECT_FALSE(session.SetImage(CHostImage(), nullptr, error));
    const CHostImage image = Pattern(3, 3, 1, 8);
    const std::vector<uint8_t> shortMask(8, 255);
    EXPECT_FALSE(session.SetImage(image, &shortMask, error));
    EXPECT_NE(error.find("mask"), std::string::npos);
    CHostImage broken = image;
    broken.bytes.resize(5);
    EXPECT_FALSE(session.SetImage(broken, nullptr, error));
}

// ---- Record set-up -----------------------------------------------------------------

TEST_F(TestHostSession, CasesDecidePlanesSelectionAndLayerCounts)
{
    const struct
    {
        int channels;
        bool mask;
        bool floating;
        int forcedCase;
        int filterCase, planes, haveMask, isFloating, autoMask, layerPlanes, transparency, nonLayer;
    } cases[] = {
        {3, false, false, -1, 1, 3, 0, 0, 0, 0, 0, 3},
        {3, true, false, -1, 2, 3, 1, 0, 1, 0, 0, 3},
        {3, true, true, -1, 3, 3, 1, 1, 0, 0, 0, 3},
        {4, false, false, -1, 4, 4, 0, 0, 0, 3, 1, 0},
        {4, true, false, -1, 5, 4, 1, 0, 1, 3, 1, 0},
        {4, false, false, 6, 6, 3, 0, 0, 0, 3, 1, 0},
        {4, false, false, 7, 7, 3, 1, 0, 1, 3, 1, 0},
        {4, true, false, 0, 0, 4, 0, 0, 0, 0, 0, 0},
        {2, false, false, -1, 4, 2, 0, 0, 0, 1, 1, 0},
        {3, false, false, 4, 4, 4, 0, 0, 0, 3, 1, 0},  // opaque alpha added
        {1, true, false, 1, 1, 1, 0, 0, 0, 0, 0, 1},   // the mask is ignored
    };
    const std::vector<uint8_t> mask(6, 255);
    for (const auto& c : cases)
    {
        m_options.floating = c.floating;
        m_options.filterCase = c.forcedCase;
        const CHostImage image = Pattern(3, 2, c.channels, 8);
        CFilterSession& session = Start(image, c.mask ? &mask : nullptr);
        const FilterRecord& r = session.Record();
        const std::string label = std::to_string(c.channels) + " channels, case " + std::to_string(c.filterCase);
        EXPECT_EQ(r.filterCase, c.filterCase) << label;
        EXPECT_EQ(r.planes, c.planes) << label;
        EXPECT_EQ(r.haveMask, c.haveMask) << label;
        EXPECT_EQ(r.isFloating, c.isFloating) << label;
        EXPECT_EQ(r.autoMask, c.autoMask) << label;
        EXPECT_EQ(r.inLayerPlanes, c.layerPlanes) << label;
        EXPECT_EQ(r.inTransparencyMask, c.transparency) << label;
        EXPECT_EQ(r.inNonLayerPlanes, c.nonLayer) << label;
        EXPECT_EQ(r.imageSize.v, 2) << label;
        EXPECT_EQ(r.imageSize.h, 3) << label;
    }
    // The added alpha is opaque and reaches the output.
    m_options.filterCase = 4;
    m_fake.tiles = {};
    CFilterSession& session = Start(Pattern(2, 2, 3, 16));
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_EQ(session.Output().channels, 4);
    EXPECT_EQ(session.Output().Get(1, 1, 3), uint32_t(kMax16BitSample));
}

TEST_F(TestHostSession, ImageModeFollowsTheImageUnlessChosen)
{
    const struct
    {
        int channels, depth, forced, mode;
    } cases[] = {
        {1, 8, -1, kModeGrayScale},
        {2, 8, -1, kModeGrayScale},
        {3, 8, -1, kModeRGB},
        {4, 8, -1, kModeRGB},
        // clang-format off
        {1, 16, -1, kModeGray16},   {4, 16, -1, kModeRGB48},    {3, 8, 2, kModeIndexed},
        // clang-format on
    };
    for (const auto& c : cases)
    {
        m_options.imageMode = c.forced;
        CFilterSession& session = Start(Pattern(2, 2, c.channels, c.depth));
        EXPECT_EQ(session.Record().imageMode, c.mode) << c.channels << "/" << c.depth;
        EXPECT_EQ(session.Record().depth, c.depth);
    }
}

TEST_F(TestHostSession, OptionsShapeTheProcsInTheRecord)
{
    const CHostImage image = Pattern(2, 2, 1, 8);
    m_options.handleProcs = 0;
    m_options.descriptor = false;
    // Pointer fields of the packed record are read into locals before the
    // checks bind references to them (they may be misaligned on 64-bit).
    const HandleProcs* noProcs = Start(image).Record().handleProcs;
    const PIDescriptorParameters* noDescriptor = m_session->Record().descriptorParameters;
    EXPECT_EQ(noProcs, nullptr);
    EXPECT_EQ(noDescriptor, nullptr);

    m_options = CSessionOptions();
    m_options.handleProcs = 7;
    m_options.nullDescriptorProcs = true;
    m_options.playInfo = kPlayDisplay;
    m_options.recordInfo = kRecordDialogNone;
    m_options.settings.Set(CDescriptorItem::Integer(MakeCode("keyR"), 1));
    const FilterRecord& r = Start(image).Record();
    const HandleProcs* procs = r.handleProcs;
    const PIDescriptorParameters* d = r.descriptorParameters;
    const AdvanceStateProc advance = r.advanceState;
    const PlatformData* platform = r.platformData;
    const uint8_t* errorString = r.errorString;
    ASSERT_NE(procs, nullptr);
    EXPECT_EQ(procs->numHandleProcs, 7);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->readDescriptorProcs, nullptr);
    EXPECT_EQ(d->writeDescriptorProcs, nullptr);
    EXPECT_EQ(d->playInfo, kPlayDisplay);
    EXPECT_EQ(d->recordInfo, kRecordDialogNone);
    EXPECT_NE(d->descriptor, nullptr);
    EXPECT_NE(advance, nullptr);
    EXPECT_NE(platform, nullptr);
    EXPECT_NE(errorString, nullptr);
}

// ---- Single calls, data word, descriptor -----------------------------------------------

TEST_F(TestHostSession, ResultWordIsPresetAndLeftAloneByUnknownSelectors)
{
    m_options.resultWord = 77;
    CFilterSession session(FakeEntry, m_options);
    EXPECT_EQ(session.CallSelector(6), 77);
    EXPECT_EQ(session.CallSelector(-1), 77);
    EXPECT_EQ(session.CallSelector(kSelectorPrepare), 0);
    EXPECT_EQ(m_fake.resultOnEntry, (std::vector<int16_t>{77, 77, 77}));
}

TEST_F(TestHostSession, AboutGetsAnAboutRecord)
{
    CFilterSession session(FakeEntry, m_options);
    const void* seen = nullptr;
    m_fake.onCall = [&](int16_t, void* record, intptr_t*) { seen = record; };
    EXPECT_EQ(session.CallSelector(kSelectorAbout), 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, static_cast<const void*>(&session.Record()));
    const auto* about = static_cast<const AboutRecord*>(seen);
    const PlatformData* platform = session.Record().platformData;
    EXPECT_EQ(about->platformData, platform);
    EXPECT_EQ(about->sSPBasic, nullptr);
}

TEST_F(TestHostSession, DataWordKeepsTheGlobalsHandleAcrossCalls)
{
    const CHostImage image = Pattern(2, 2, 1, 8);
    m_fake.tiles = {Whole(image, 1)};
    intptr_t atFinish = 0;
    int32_t valueAtFinish = 0;
    m_fake.onCall = [&](int16_t selector, void* record, intptr_t* data) {
        auto* r = static_cast<FilterRecord*>(record);
        if (selector == kSelectorPrepare && *data == 0)
        {
            Handle h = r->handleProcs->newProc(8);
            const int32_t magic = 4242;
            std::memcpy(r->handleProcs->lockProc(h, true), &magic, 4);
            *data = reinterpret_cast<intptr_t>(h);
        }
        if (selector == kSelectorFinish)
        {
            atFinish = *data;
            std::memcpy(&valueAtFinish, r->handleProcs->lockProc(reinterpret_cast<Handle>(*data), true), 4);
        }
    };
    CFilterSession& session = Start(image);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_NE(atFinish, 0);
    EXPECT_EQ(atFinish, session.DataWord());
    EXPECT_EQ(valueAtFinish, 4242);
    // TearDown checks that the host freed the handle with the session.
}

TEST_F(TestHostSession, DescriptorGoesInAtPrepareAndComesBackFromFinish)
{
    const CHostImage image = Pattern(2, 2, 1, 8);
    m_fake.tiles = {Whole(image, 1)};
    m_options.settings.Set(CDescriptorItem::Integer(MakeCode("keyR"), 4));
    m_options.settings.Set(CDescriptorItem::Float(MakeCode("keyS"), 2.5));
    int32_t radius = 0;
    double sigma = 0;
    m_fake.onCall = [&](int16_t selector, void* record, intptr_t*) {
        auto* r = static_cast<FilterRecord*>(record);
        PIDescriptorParameters* d = r->descriptorParameters;
        if (selector == kSelectorPrepare)
        {
            PICode keys[] = {MakeCode("keyR"), MakeCode("keyS"), 0};
            PIReadDescriptor token = d->readDescriptorProcs->openReadDescriptorProc(d->descriptor, keys);
            PICode key, type;
            int32_t flags;
            while (d->readDescriptorProcs->getKeyProc(token, &key, &type, &flags))
            {
                if (type == kTypeInteger)
                    d->readDescriptorProcs->getIntegerProc(token, &radius);
                else
                    d->readDescriptorProcs->getFloatProc(token, &sigma);
            }
            EXPECT_EQ(d->readDescriptorProcs->closeReadDescriptorProc(token), kResultNoError);
            r->handleProcs->disposeProc(d->descriptor);
            d->descriptor = nullptr;
        }
        if (selector == kSelectorFinish)
        {
            PIWriteDescriptor token = d->writeDescriptorProcs->openWriteDescriptorProc();
            const double doubled = sigma * 2;
            d->writeDescriptorProcs->putIntegerProc(token, MakeCode("keyR"), radius + 1);
            d->writeDescriptorProcs->putFloatProc(token, MakeCode("keyS"), &doubled);
            d->writeDescriptorProcs->putBooleanProc(token, MakeCode("keyP"), 1);
            d->writeDescriptorProcs->closeWriteDescriptorProc(token, &d->descriptor);
        }
    };
    CFilterSession& session = Start(image);
    std::string error;
    ASSERT_TRUE(session.Run(error)) << error;
    EXPECT_EQ(radius, 4);
    EXPECT_EQ(sigma, 2.5);
    bool present = false;
    CDescriptorStore store;
    ASSERT_TRUE(session.ReadRecordDescriptor(present, store, error)) << error;
    ASSERT_TRUE(present);
    ASSERT_EQ(store.Items().size(), 3u);
    EXPECT_EQ(FormatDescriptorItem(store.Items()[0]), "keyR long 5");
    EXPECT_EQ(FormatDescriptorItem(store.Items()[1]), "keyS doub 5");
    EXPECT_EQ(FormatDescriptorItem(store.Items()[2]), "keyP bool 1");
    EXPECT_TRUE(CHostLog::Take().empty());
}

}  // namespace
