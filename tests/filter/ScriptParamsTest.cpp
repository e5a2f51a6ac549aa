/*
 * Checks how seven scripting values travel between a host's descriptor and a CScriptParams record,
 * in through ReadScriptParams and out through WriteScriptParams. The tests fill or spoil a
 * CFakeDescriptorHost, pass its globals to one of the two calls, then look at the record, the
 * items written and the calls the fake logged. The bool from ReadScriptParams answers whether the
 * dialog is wanted, not whether reading worked; an error from closing the reader arrives in the
 * host's result word instead. Hosts and records are local to a test, so the tests can run in any
 * order.
 */
#include "filter/ScriptParams.h"

#include "filter/FakeDescriptor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{

// Every value differs both from a new record's zero and from the values a failed get stores (1,
// 100, 100, 100, 5.0, false, false). A field that was overwritten can therefore be told from one
// that was left alone.
CScriptParams Marked()
{
    CScriptParams params;
    params.radius = 7;
    params.edgeSharpness = 8;
    params.lineContrast = 9;
    params.preventNoiseAmplification = true;
    params.noiseFactor = 11;
    params.noiseLevel = 12.5f;
    params.removeJpeg = true;
    return params;
}

// Compares field by field so that a failure names the field. A field added to the record needs a
// line here, or the tests that expect an untouched record will not notice a change to it.
void ExpectEqual(const CScriptParams& a, const CScriptParams& b)
{
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.edgeSharpness, b.edgeSharpness);
    EXPECT_EQ(a.lineContrast, b.lineContrast);
    EXPECT_EQ(a.preventNoiseAmplification, b.preventNoiseAmplification);
    EXPECT_EQ(a.noiseFactor, b.noiseFactor);
    EXPECT_EQ(a.noiseLevel, b.noiseLevel);
    EXPECT_EQ(a.removeJpeg, b.removeJpeg);
}

// The list handed to the host has no separate count, so the zero after the seventh key is what
// ends it. Both the order and the terminator are pinned here.
TEST(ScriptParamsTest, KeysAreListedInOrderAndEndWithZero)
{
    CFakeDescriptorHost host;
    CScriptParams params;
    ReadScriptParams(&host.globals, params);
    const std::vector<PICode> expected = {MakeCode("keyR"), MakeCode("keyE"), MakeCode("keyL"), MakeCode("keyP"),
                                          MakeCode("keyN"), MakeCode("keyS"), MakeCode("keyJ")};
    EXPECT_EQ(host.listedKeys, expected);
    EXPECT_EQ(kScriptKeys[7], 0u);
}

// The items arrive in another order than the key list, so values must be matched by key and not by
// position. 2.5 has an exact float form, which is why the noise level can be compared with plain
// equality.
TEST(ScriptParamsTest, AllSevenKeysReachTheRecordEvenWhenTheHostOverwritesItsList)
{
    CFakeDescriptorHost host;
    // clang-format off
    host.items = {FakeFloat(kScriptKeyNoiseLevel, 2.5),       FakeInteger(kScriptKeyRadius, 3),
                  FakeInteger(kScriptKeyEdgeSharpness, 40),  FakeInteger(kScriptKeyLineContrast, 250),
                  // clang-format on
                  FakeBoolean(kScriptKeyPreventNoise, true), FakeInteger(kScriptKeyNoiseFactor, 120),
                  FakeBoolean(kScriptKeyRemoveJpeg, true)};
    CScriptParams params;
    EXPECT_FALSE(ReadScriptParams(&host.globals, params));
    EXPECT_EQ(params.radius, 3);
    EXPECT_EQ(params.edgeSharpness, 40);
    EXPECT_EQ(params.lineContrast, 250);
    EXPECT_TRUE(params.preventNoiseAmplification);
    EXPECT_EQ(params.noiseFactor, 120);
    EXPECT_EQ(params.noiseLevel, 2.5f);
    EXPECT_TRUE(params.removeJpeg);
    // The reader was closed and the descriptor handle disposed.
    EXPECT_FALSE(host.readOpen);
    EXPECT_EQ(host.disposed, 1);
    EXPECT_EQ(host.parameters.descriptor, nullptr);
}

// A key the host does not supply leaves its field as the caller had it: only radius goes from 7 to
// 4. The close result for a missed parameter counts as normal here and leaves the host's result at
// 0.
TEST(ScriptParamsTest, MissingKeysKeepTheRecordsValues)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 4)};
    host.closeResult = kResultParamMissed;
    CScriptParams params = Marked();
    ReadScriptParams(&host.globals, params);
    CScriptParams expected = Marked();
    expected.radius = 4;
    ExpectEqual(params, expected);
    EXPECT_EQ(host.result, 0) << "-1715 is not reported";
}

// A key that is present but cannot be read behaves unlike an absent one. The field gets a fixed
// fallback, so edgeSharpness ends at 100, neither the 8 it held nor the 6 on offer.
TEST(ScriptParamsTest, FailedOrMistypedGetsStoreThePreFill)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 6, kResultParamError),
                  FakeInteger(kScriptKeyEdgeSharpness, 6, kResultParamError),
                  FakeFloat(kScriptKeyLineContrast, 6.0),  // wrong type: no getter call
                  FakeInteger(kScriptKeyNoiseFactor, 6, kResultParamError),
                  FakeInteger(kScriptKeyNoiseLevel, 6),  // wrong type
                  FakeBoolean(kScriptKeyPreventNoise, true, kResultParamError),
                  FakeInteger(kScriptKeyRemoveJpeg, 1)};  // wrong type
    CScriptParams params = Marked();
    ReadScriptParams(&host.globals, params);
    EXPECT_EQ(params.radius, 1);
    EXPECT_EQ(params.edgeSharpness, 100);
    EXPECT_EQ(params.lineContrast, 100);
    EXPECT_EQ(params.noiseFactor, 100);
    EXPECT_EQ(params.noiseLevel, 5.0f);
    EXPECT_FALSE(params.preventNoiseAmplification);
    EXPECT_FALSE(params.removeJpeg);
    // Four of the seven items have the type their key expects: radius, edge sharpness, noise
    // factor and prevent noise. Their getters are called and fail; the other three are turned down
    // on type alone, hence 4.
    int getters = 0;
    for (const std::string& call : host.calls)
    {
        EXPECT_NE(call, "unused");
        // rfind with position 0 can match at the start only, so this counts the log entries that
        // begin with "get".
        getters += call.rfind("get", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(getters, 4) << "only the getters of matching types are called";
}

TEST(ScriptParamsTest, UnknownKeysAreSkipped)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(MakeCode("zzzz"), 9), FakeInteger(kScriptKeyRadius, 2)};
    CScriptParams params;
    ReadScriptParams(&host.globals, params);
    EXPECT_EQ(params.radius, 2);
    EXPECT_EQ(params.edgeSharpness, 0);
}

TEST(ScriptParamsTest, DialogAnswerFollowsPlayInfoAndProcs)
{
    struct CCase
    {
        int16_t playInfo;
        bool openFails;
        bool dialog;
    };
    // With a working reader, kPlayDisplay alone among the three play modes asks for the dialog.
    // When opening fails the answer still follows the play info, so a failed open does not force
    // the dialog.
    const CCase cases[] = {{kPlayDontDisplay, false, false},
                           {kPlayDisplay, false, true},
                           {kPlaySilent, false, false},
                           // clang-format off
                           {kPlayDisplay, true, true},       {kPlayDontDisplay, true, false}};
    // clang-format on
    for (const CCase& c : cases)
    {
        CFakeDescriptorHost host;
        host.parameters.playInfo = c.playInfo;
        host.openFails = c.openFails;
        host.items = {FakeInteger(kScriptKeyRadius, 3)};
        CScriptParams params;
        EXPECT_EQ(ReadScriptParams(&host.globals, params), c.dialog) << c.playInfo << " " << c.openFails;
    }
}

TEST(ScriptParamsTest, NoUsableProcsAskForTheDialogAndTouchNothing)
{
    // Each round spoils one thing the code needs: the parameter block, the read procs, their
    // count, or one write proc. A missing write proc also stops reading, so the two sets are
    // accepted or refused together.
    for (int variant = 0; variant < 4; ++variant)
    {
        CFakeDescriptorHost host;
        host.items = {FakeInteger(kScriptKeyRadius, 3)};
        if (variant == 0)
            host.record.descriptorParameters = nullptr;
        else if (variant == 1)
            host.parameters.readDescriptorProcs = nullptr;
        else if (variant == 2)
            host.read.numReadDescriptorProcs = 17;
        else
            host.write.putFloatProc = nullptr;
        CScriptParams params = Marked();
        EXPECT_TRUE(ReadScriptParams(&host.globals, params)) << variant;
        // Unlike a failed get, this refusal comes before any fallback is stored, so the record
        // keeps all its marked values and the fake logs no call.
        ExpectEqual(params, Marked());
        EXPECT_TRUE(host.calls.empty()) << variant;
        EXPECT_EQ(WriteScriptParams(&host.globals, params), 0) << variant;
        EXPECT_TRUE(host.written.empty()) << variant;
    }
    // Null globals get the same answers as unusable procs: ask for the dialog, and report 0 for
    // the write.
    CScriptParams params;
    EXPECT_TRUE(ReadScriptParams(nullptr, params));
    EXPECT_EQ(WriteScriptParams(nullptr, params), 0);
}

// Counterpart of the missed-parameter case: any other close error must reach the host, and it does
// so through the globals' result, since the return value is taken by the dialog answer.
TEST(ScriptParamsTest, OtherCloseErrorsGoToTheGlobalsResult)
{
    CFakeDescriptorHost host;
    host.items = {FakeInteger(kScriptKeyRadius, 3)};
    host.closeResult = kResultParamError;
    CScriptParams params;
    ReadScriptParams(&host.globals, params);
    EXPECT_EQ(host.result, kResultParamError);
}

TEST(ScriptParamsTest, WritesTheSevenKeysInOrder)
{
    CFakeDescriptorHost host;
    // An arbitrary nonzero code, to show that the writer's close result is returned unchanged. The
    // seven items have been written by then.
    host.writeCloseResult = -7;
    CScriptParams params = Marked();
    EXPECT_EQ(WriteScriptParams(&host.globals, params), -7);
    // clang-format off
    const PICode keys[] = {kScriptKeyRadius,      kScriptKeyEdgeSharpness, kScriptKeyLineContrast, kScriptKeyPreventNoise,
                           kScriptKeyNoiseFactor, kScriptKeyNoiseLevel,    kScriptKeyRemoveJpeg};
    // clang-format on
    const PICode types[] = {kTypeInteger, kTypeInteger, kTypeInteger, kTypeBoolean,
                            // clang-format off
                            kTypeInteger, kTypeFloat,   kTypeBoolean};
    // clang-format on
    ASSERT_EQ(host.written.size(), 7u);
    // The size assertion above ends the test on a mismatch, so the indexing here and below stays
    // within the seven entries.
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(host.written[i].key, keys[i]) << i;
        EXPECT_EQ(host.written[i].type, types[i]) << i;
    }
    EXPECT_EQ(host.written[0].integer, 7);
    EXPECT_EQ(host.written[1].integer, 8);
    EXPECT_EQ(host.written[2].integer, 9);
    EXPECT_TRUE(host.written[3].boolean);
    EXPECT_EQ(host.written[4].integer, 11);
    // The float field is written as a double; 12.5 is exact in both, so no tolerance is needed.
    EXPECT_EQ(host.written[5].number, 12.5);
    EXPECT_TRUE(host.written[6].boolean);
    // The old descriptor went, the closed one is in its place.
    EXPECT_EQ(host.disposed, 1);
    EXPECT_EQ(host.parameters.descriptor, &host.descriptorPointer);
    EXPECT_EQ(host.parameters.recordInfo, kRecordDialogOptional);
}

// A writer that cannot be opened is not an error for the caller: the result is 0 and no item is
// written.
TEST(ScriptParamsTest, WriteWithoutATokenWritesNothing)
{
    CFakeDescriptorHost host;
    host.writeOpenFails = true;
    EXPECT_EQ(WriteScriptParams(&host.globals, Marked()), 0);
    EXPECT_TRUE(host.written.empty());
}

// FLT_MAX is about 3.4e38, so 1e300 has no float value and is held at the limit of its sign. NaN
// is passed on, and is tested with isnan because it compares unequal even to itself.
TEST(ScriptParamsTest, FloatsOutsideTheFloatRangeSaturate)
{
    EXPECT_EQ(ScriptDoubleToFloat(1e300), FLT_MAX);
    EXPECT_EQ(ScriptDoubleToFloat(-1e300), -FLT_MAX);
    EXPECT_EQ(ScriptDoubleToFloat(2.5), 2.5f);
    EXPECT_TRUE(std::isnan(ScriptDoubleToFloat(std::numeric_limits<double>::quiet_NaN())));

    // The same limit must hold on the way through the descriptor, not just in the helper.
    CFakeDescriptorHost host;
    host.items = {FakeFloat(kScriptKeyNoiseLevel, 1e300)};
    CScriptParams params;
    ReadScriptParams(&host.globals, params);
    EXPECT_EQ(params.noiseLevel, FLT_MAX);
}

}  // namespace
