/*
 * Exercises a test host's descriptors in three layers: the store with its byte and text forms, the
 * handles that carry those bytes, and the read and write procedure tables called through their
 * pointers. Items go from a store into a handle, are read back through a token, and in the write
 * suite travel the other way. Live handles, open tokens and the log are reached through static
 * calls and outlast a single test, so the fixture checks or drains them around each one. Misuse is
 * expected to come back as a result code, null or false.
 */
#include "tools/testhost/DescriptorStore.h"
#include "tools/testhost/DescriptorSuites.h"
#include "tools/testhost/HostHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// MakeCode puts the first character in the highest byte: keyR is 0x6B657952, which little-endian
// storage turns into the bytes Ryek.
const PICode kKeyR = MakeCode("keyR");
const PICode kKeyS = MakeCode("keyS");
const PICode kKeyP = MakeCode("keyP");
const PICode kKeyJ = MakeCode("keyJ");

// Covers the three value types and awkward values: the lowest int32, and -1e-300, which would
// become zero if it passed through single precision. Each call builds an equal store, so tests can
// compare against a fresh one.
CDescriptorStore SampleStore()
{
    CDescriptorStore store;
    store.Set(CDescriptorItem::Integer(kKeyR, -123456));
    store.Set(CDescriptorItem::Float(kKeyS, 2.5));
    store.Set(CDescriptorItem::Boolean(kKeyP, true));
    store.Set(CDescriptorItem::Float(MakeCode("tiny"), -1e-300));
    store.Set(CDescriptorItem::Integer(MakeCode("big "), std::numeric_limits<int32_t>::min()));
    return store;
}

// ---- Store and its bytes ---------------------------------------------------

TEST(TestHostDescriptorStore, SetReplacesByKeyAndKeepsOrder)
{
    CDescriptorStore store;
    store.Set(CDescriptorItem::Integer(kKeyR, 1));
    store.Set(CDescriptorItem::Boolean(kKeyP, false));
    // Same key, different type: the item is replaced where it stands, so keyR stays ahead of keyP.
    store.Set(CDescriptorItem::Float(kKeyR, 4.0));
    ASSERT_EQ(store.Items().size(), 2u);
    EXPECT_EQ(store.Items()[0], CDescriptorItem::Float(kKeyR, 4.0));
    EXPECT_EQ(store.Items()[1], CDescriptorItem::Boolean(kKeyP, false));
    EXPECT_EQ(store.Find(kKeyS), nullptr);
}

TEST(TestHostDescriptorStore, BytesRoundTripExactly)
{
    CDescriptorStore store = SampleStore();
    // NaN is unequal to itself under the double ==, so the comparison of items below can hold only
    // if it does not rely on that operator.
    store.Set(CDescriptorItem::Float(MakeCode("nan "), std::nan("")));
    store.Set(CDescriptorItem::Float(MakeCode("neg0"), -0.0));
    const std::vector<uint8_t> bytes = store.Serialise();
    CDescriptorStore back;
    std::string error;
    ASSERT_TRUE(back.Deserialise(bytes.data(), bytes.size(), error)) << error;
    ASSERT_EQ(back.Items().size(), store.Items().size());
    for (size_t i = 0; i < store.Items().size(); ++i)
        EXPECT_EQ(back.Items()[i], store.Items()[i]) << i;
    // Little-endian header and first key.
    EXPECT_EQ(std::memcmp(bytes.data(), "1DHT", 4), 0);
    // Only the low byte of the count is compared, which is enough for the seven items here. The
    // count sits at offset 4 and the first key at offset 8.
    EXPECT_EQ(bytes[4], store.Items().size());
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "Ryek", 4), 0);
}

TEST(TestHostDescriptorStore, MalformedBytesAreRefused)
{
    const std::vector<uint8_t> good = SampleStore().Serialise();
    std::string error;
    CDescriptorStore store;
    // Tries each proper prefix, from no bytes to one short of the whole. A refused read must also
    // leave the store empty, not holding the items parsed before the cut.
    for (size_t size = 0; size < good.size(); ++size)
    {
        EXPECT_FALSE(store.Deserialise(good.data(), size, error)) << size;
        EXPECT_TRUE(store.IsEmpty());
    }
    std::vector<uint8_t> trailing = good;
    // The size has to match exactly: one byte after the last item is refused as well.
    trailing.push_back(0);
    EXPECT_FALSE(store.Deserialise(trailing.data(), trailing.size(), error));

    CDescriptorStore one;
    one.Set(CDescriptorItem::Boolean(kKeyP, true));
    std::vector<uint8_t> bytes = one.Serialise();
    bytes.back() = 2;  // a boolean is 0 or 1
    EXPECT_FALSE(store.Deserialise(bytes.data(), bytes.size(), error));
    bytes = one.Serialise();
    // The type follows 8 header bytes and a 4-byte key, hence offset 12. The reversed bytes read
    // back as the code text, which the error must name.
    std::memcpy(bytes.data() + 12, "txet", 4);  // unknown type
    EXPECT_FALSE(store.Deserialise(bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find("text"), std::string::npos) << error;
    bytes = one.Serialise();
    bytes[4] = 0xFF;  // count larger than the bytes can hold
    EXPECT_FALSE(store.Deserialise(bytes.data(), bytes.size(), error));
    // Null data has to be refused before a byte is read, whatever size comes with it.
    EXPECT_FALSE(store.Deserialise(nullptr, 100, error));
}

TEST(TestHostDescriptorStore, CommandLineSettingsParse)
{
    // The form is a four-character key, '=', a type code, ':' and a value that must be used up
    // entirely. Among the refused rows, 2147483648 is one past the int32 range, 3x leaves a
    // character over, key and keyRR have the wrong length, and inf is refused although strtod
    // would read it.
    const struct
    {
        const char* text;
        bool ok;
        CDescriptorItem item;
    } cases[] = {
        {"keyR=long:3", true, CDescriptorItem::Integer(kKeyR, 3)},
        {"keyR=long:-2147483648", true, CDescriptorItem::Integer(kKeyR, std::numeric_limits<int32_t>::min())},
        {"keyS=doub:2.5", true, CDescriptorItem::Float(kKeyS, 2.5)},
        {"keyS=doub:-1e-3", true, CDescriptorItem::Float(kKeyS, -1e-3)},
        {"keyP=bool:1", true, CDescriptorItem::Boolean(kKeyP, true)},
        {"keyP=bool:false", true, CDescriptorItem::Boolean(kKeyP, false)},
        {"keyR=long:2147483648", false, {}},
        {"keyR=long:3x", false, {}},
        {"keyR=long:", false, {}},
        {"keyS=doub:inf", false, {}},
        {"keyP=bool:2", false, {}},
        {"keyR=text:a", false, {}},
        {"key=long:3", false, {}},
        {"keyRR=long:3", false, {}},
        {"keyR:long=3", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases)
    {
        CDescriptorItem item;
        std::string error;
        EXPECT_EQ(ParseDescriptorSetting(c.text, item, error), c.ok) << c.text;
        // The item is compared only for accepted settings; a refused one must fill the error,
        // which starts empty in each round.
        EXPECT_TRUE(c.ok ? item == c.item : !error.empty()) << c.text;
    }
}

TEST(TestHostDescriptorStore, ItemsPrintAsKeyTypeValue)
{
    EXPECT_EQ(FormatDescriptorItem(CDescriptorItem::Integer(kKeyR, -7)), "keyR long -7");
    EXPECT_EQ(FormatDescriptorItem(CDescriptorItem::Float(kKeyS, 2.5)), "keyS doub 2.5");
    // 0.1 must not print as 0.10000000000000001, while the loop below needs as many as 17 digits.
    // The number of digits therefore has to depend on the value.
    EXPECT_EQ(FormatDescriptorItem(CDescriptorItem::Float(kKeyS, 0.1)), "keyS doub 0.1");
    EXPECT_EQ(FormatDescriptorItem(CDescriptorItem::Boolean(kKeyP, true)), "keyP bool 1");
    // Bytes 1 to 4 are not printable, so the code is shown in hexadecimal instead of as four
    // characters.
    EXPECT_EQ(CodeToText(0x01020304u), "0x01020304");
    // The printed double reads back to the same bits.
    for (double v : {1.0 / 3.0, 5e-324, 1.7976931348623157e308, -123.456})
    {
        const std::string text = FormatDescriptorItem(CDescriptorItem::Float(kKeyS, v));
        // Skips the 10 characters of "keyS doub " to reach the number. The values include the
        // smallest subnormal and the largest finite double.
        EXPECT_EQ(std::strtod(text.c_str() + 10, nullptr), v) << text;
    }
}

// ---- Handles -----------------------------------------------------------------

class TestHostProcs : public ::testing::Test
{
protected:
    // Takes the current handle count as the baseline instead of assuming zero, and drops notes
    // left from before so that tests can count their own. Both suites start with default options;
    // a test that needs others calls Fill again.
    void SetUp() override
    {
        m_live = CHostHandles::LiveCount();
        CHostLog::Take();
        CHostHandles::FillProcs(m_handles, kHandleProcsCount);
        Fill(CDescriptorSuiteOptions());
    }
    // CloseAbandoned returns how many tokens were still open, so a test must close each token it
    // opens, and must dispose of its handles to bring the count back to the baseline.
    void TearDown() override
    {
        EXPECT_EQ(CDescriptorSuites::CloseAbandoned(), 0);
        EXPECT_EQ(CHostHandles::LiveCount(), m_live);
        CHostLog::Take();
    }
    void Fill(const CDescriptorSuiteOptions& options) { CDescriptorSuites::Fill(m_read, m_write, options); }

    size_t m_live = 0;
    HandleProcs m_handles{};
    ReadDescriptorProcs m_read{};
    WriteDescriptorProcs m_write{};
};

TEST_F(TestHostProcs, HandlesAllocateZeroedResizeAndFree)
{
    Handle h = m_handles.newProc(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_handles.getSizeProc(h), 10);
    char* data = m_handles.lockProc(h, true);
    // A handle points to the pointer to its data, so locking yields the same address as
    // dereferencing it once.
    ASSERT_EQ(data, *h);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(data[i], 0);
    std::memset(data, 0x5A, 10);
    EXPECT_EQ(m_handles.setSizeProc(h, 1000), kResultNoError);
    // Growing may move the block, so the address is fetched again. The first 10 bytes must survive
    // and the 990 new ones be zero.
    data = m_handles.lockProc(h, false);
    EXPECT_EQ(data[9], 0x5A);
    EXPECT_EQ(data[10], 0);
    EXPECT_EQ(data[999], 0);
    EXPECT_EQ(m_handles.getSizeProc(h), 1000);
    m_handles.unlockProc(h);
    m_handles.disposeProc(h);
    EXPECT_FALSE(CHostHandles::IsLive(h));

    // Size 0 still gives a real handle with a lockable address, which has to be disposed of; a
    // negative size gives null. Neither leaves a note in the log.
    Handle empty = m_handles.newProc(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(m_handles.lockProc(empty, false), nullptr);
    m_handles.disposeRegularHandleProc(empty);
    EXPECT_EQ(m_handles.newProc(-1), nullptr);
    EXPECT_TRUE(CHostLog::Take().empty());
}

TEST_F(TestHostProcs, ForeignAndFreedHandlesAreNotedNotTouched)
{
    // The address of a local has the shape of a handle but never came from newProc.
    char* foreignData = nullptr;
    Handle foreign = &foreignData;
    Handle h = m_handles.newProc(4);
    m_handles.disposeProc(h);
    m_handles.disposeProc(h);        // twice
    m_handles.disposeProc(foreign);  // never ours
    EXPECT_EQ(m_handles.lockProc(foreign, false), nullptr);
    EXPECT_EQ(m_handles.getSizeProc(foreign), 0);
    EXPECT_EQ(m_handles.setSizeProc(foreign, 8), kResultNilHandle);
    m_handles.disposeProc(nullptr);  // allowed, silent
    // The five are the second dispose of h, then the foreign handle's dispose, lock, size query
    // and resize. The first dispose and the null one add nothing.
    EXPECT_EQ(CHostLog::Take().size(), 5u);
}

TEST_F(TestHostProcs, SevenHandleProcsLeaveTheLastSlotEmpty)
{
    HandleProcs seven{};
    // With a count of 7 the eighth pointer stays null, so a caller has to check before using
    // disposeRegularHandleProc.
    CHostHandles::FillProcs(seven, 7);
    EXPECT_EQ(seven.handleProcsVersion, 1);
    EXPECT_EQ(seven.numHandleProcs, 7);
    EXPECT_NE(seven.recoverSpaceProc, nullptr);
    EXPECT_EQ(seven.disposeRegularHandleProc, nullptr);
    EXPECT_EQ(m_handles.numHandleProcs, 8);
    EXPECT_NE(m_handles.disposeRegularHandleProc, nullptr);
}

// ---- Read suite ----------------------------------------------------------------

TEST_F(TestHostProcs, ReadYieldsEveryItemInOrderWithZeroFlags)
{
    Handle descriptor = CDescriptorSuites::MakeDescriptor(SampleStore());
    // The list ends with 0 and names three of the five items. It does not filter: the two unlisted
    // items are yielded too, in store order.
    PICode keys[] = {kKeyR, kKeyS, kKeyP, 0};
    PIReadDescriptor token = m_read.openReadDescriptorProc(descriptor, keys);
    ASSERT_NE(token, nullptr);
    std::vector<CDescriptorItem> seen;
    PICode key = 0, type = 0;
    // Set to -1 before each call, so that a 0 afterwards proves getKeyProc wrote it.
    int32_t flags = -1;
    while (m_read.getKeyProc(token, &key, &type, &flags))
    {
        EXPECT_EQ(flags, 0);
        flags = -1;
        CDescriptorItem item;
        item.key = key;
        item.type = type;
        Boolean b = 0;
        // Starts as an error, so an item of a type without a branch below fails the check instead
        // of slipping through.
        OSErr got = kResultParamError;
        if (type == kTypeInteger)
            got = m_read.getIntegerProc(token, &item.integer);
        else if (type == kTypeFloat)
            got = m_read.getFloatProc(token, &item.number);
        else if (type == kTypeBoolean)
            got = m_read.getBooleanProc(token, &b);
        EXPECT_EQ(got, kResultNoError) << CodeToText(key);
        item.boolean = b != 0;
        seen.push_back(item);
    }
    EXPECT_EQ(m_read.getKeyProc(token, &key, &type, &flags), false);
    // Unlisted items do not count against the reader; each listed key was yielded, so the close
    // reports no error.
    EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultNoError);
    EXPECT_EQ(seen, SampleStore().Items());
    // Without overwriting, the list is untouched.
    EXPECT_EQ(keys[0], kKeyR);
    EXPECT_EQ(keys[2], kKeyP);
    m_handles.disposeProc(descriptor);
}

// A read token remembers what went wrong until it is closed: the close repeats an earlier getter's
// error, or else reports listed keys that never came.
TEST_F(TestHostProcs, CloseReportsWrongTypeNullPointerAndMissingKeys)
{
    CDescriptorStore store;
    store.Set(CDescriptorItem::Integer(kKeyR, 4));
    Handle descriptor = CDescriptorSuites::MakeDescriptor(store);
    PICode key, type;
    int32_t flags;

    // Asked for keyJ, which the descriptor lacks.
    PICode listed[] = {kKeyR, kKeyJ, 0};
    PIReadDescriptor token = m_read.openReadDescriptorProc(descriptor, listed);
    ASSERT_TRUE(m_read.getKeyProc(token, &key, &type, &flags));
    int32_t value = 0;
    EXPECT_EQ(m_read.getIntegerProc(token, &value), kResultNoError);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultParamMissed);

    // Wrong getter, then a null pointer: -50 wins over the missing key.
    const struct
    {
        const char* name;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        OSErr (*get)(const ReadDescriptorProcs&, PIReadDescriptor);
    } misuses[] = {
        {"float of an integer",
         [](const ReadDescriptorProcs& r, PIReadDescriptor t) {
             double d = 0;
             return r.getFloatProc(t, &d);
         }},
        {"boolean of an integer",
         [](const ReadDescriptorProcs& r, PIReadDescriptor t) {
             Boolean b = 0;
             return r.getBooleanProc(t, &b);
         }},
        {"null pointer", [](const ReadDescriptorProcs& r, PIReadDescriptor t) { return r.getIntegerProc(t, nullptr); }},
        {"unit float",
         [](const ReadDescriptorProcs& r, PIReadDescriptor t) {
             double d = 0;
             PICode u = 0;
             return r.getUnitFloatProc(t, &u, &d);
         }},
    };
    for (const auto& m : misuses)
    {
        // Each misuse gets a new token, as a remembered error would spoil the next case. Closing a
        // token does not use up the descriptor, so one handle serves all rounds and is disposed of
        // at the end.
        token = m_read.openReadDescriptorProc(descriptor, listed);
        ASSERT_TRUE(m_read.getKeyProc(token, &key, &type, &flags));
        EXPECT_EQ(m.get(m_read, token), kResultParamError) << m.name;
        EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultParamError) << m.name;
    }

    // A getter before any key has no current item.
    token = m_read.openReadDescriptorProc(descriptor, nullptr);
    EXPECT_EQ(m_read.getIntegerProc(token, &value), kResultParamError);
    EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultParamError);
    m_handles.disposeProc(descriptor);
}

TEST_F(TestHostProcs, PinnedGettersClamp)
{
    CDescriptorStore store;
    store.Set(CDescriptorItem::Integer(kKeyR, 25));
    store.Set(CDescriptorItem::Float(kKeyS, -3.0));
    Handle descriptor = CDescriptorSuites::MakeDescriptor(store);
    PIReadDescriptor token = m_read.openReadDescriptorProc(descriptor, nullptr);
    PICode key, type;
    int32_t flags, value = 0;
    ASSERT_TRUE(m_read.getKeyProc(token, &key, &type, &flags));
    // 25 lies above the range 1 to 10 and comes back as 10. Clamping is not an error, neither here
    // nor at the close.
    EXPECT_EQ(m_read.getPinnedIntegerProc(token, 1, 10, &value), kResultNoError);
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(m_read.getKeyProc(token, &key, &type, &flags));
    // Float bounds are passed by address, unlike the integer ones. Here -3 lies below the range
    // and becomes 0.5.
    const double lo = 0.5, hi = 8.0;
    double number = 0;
    EXPECT_EQ(m_read.getPinnedFloatProc(token, &lo, &hi, &number), kResultNoError);
    EXPECT_EQ(number, 0.5);
    EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultNoError);
    m_handles.disposeProc(descriptor);
}

TEST_F(TestHostProcs, OverwritingReplacesEachYieldedListedKeyWithNull)
{
    CDescriptorSuiteOptions options;
    options.overwriteKeys = true;
    Fill(options);
    // The store holds keyP before keyR, the reverse of the list, which shows that slots are
    // overwritten as items are yielded and not from the front. keyS is listed but absent, xtra is
    // present but unlisted.
    CDescriptorStore store;
    store.Set(CDescriptorItem::Boolean(kKeyP, true));
    store.Set(CDescriptorItem::Integer(kKeyR, 1));
    store.Set(CDescriptorItem::Integer(MakeCode("xtra"), 1));
    Handle descriptor = CDescriptorSuites::MakeDescriptor(store);
    PICode keys[] = {kKeyR, kKeyS, kKeyP, 0};
    PIReadDescriptor token = m_read.openReadDescriptorProc(descriptor, keys);
    PICode key, type;
    int32_t flags;
    ASSERT_TRUE(m_read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(keys[2], kTypeNull);  // keyP, yielded first
    EXPECT_EQ(keys[0], kKeyR);
    // Yields keyR and then xtra, which has no slot in the list to overwrite.
    while (m_read.getKeyProc(token, &key, &type, &flags))
    {
    }
    EXPECT_EQ(keys[0], kTypeNull);
    EXPECT_EQ(keys[1], kKeyS);  // never yielded
    EXPECT_EQ(keys[3], 0u);
    // Only keyS is missed: keyR and keyP count as delivered although their slots no longer hold
    // their codes.
    EXPECT_EQ(m_read.closeReadDescriptorProc(token), kResultParamMissed);
    m_handles.disposeProc(descriptor);
}

TEST_F(TestHostProcs, OpenRefusesNullAndForeignDescriptors)
{
    PICode keys[] = {kKeyR, 0};
    EXPECT_EQ(m_read.openReadDescriptorProc(nullptr, keys), nullptr);
    char* fake = nullptr;
    EXPECT_EQ(m_read.openReadDescriptorProc(&fake, keys), nullptr);
    // A live handle, but its 3 bytes are too few for the 8-byte header, so the contents are
    // refused.
    Handle garbage = m_handles.newProc(3);
    EXPECT_EQ(m_read.openReadDescriptorProc(garbage, keys), nullptr);
    m_handles.disposeProc(garbage);
    EXPECT_EQ(CHostLog::Take().size(), 2u);  // the foreign handle and the garbage; null is silent
}

TEST_F(TestHostProcs, StaleTokensAreRefused)
{
    // An address that no open call returned. The procedures must recognise this without using what
    // lies there as a token.
    PIReadDescriptor stale = reinterpret_cast<PIReadDescriptor>(&m_read);
    PICode key, type;
    int32_t flags, value;
    EXPECT_FALSE(m_read.getKeyProc(stale, &key, &type, &flags));
    EXPECT_EQ(m_read.getIntegerProc(stale, &value), kResultParamError);
    EXPECT_EQ(m_read.closeReadDescriptorProc(stale), kResultParamError);
    PIWriteDescriptor writeStale = reinterpret_cast<PIWriteDescriptor>(&m_write);
    EXPECT_EQ(m_write.putIntegerProc(writeStale, kKeyR, 1), kResultParamError);
    Handle out = nullptr;
    EXPECT_EQ(m_write.closeWriteDescriptorProc(writeStale, &out), kResultParamError);
    EXPECT_EQ(out, nullptr);
    // One note for each of the five refused calls, three on the read side and two on the write
    // side.
    EXPECT_EQ(CHostLog::Take().size(), 5u);
}

TEST_F(TestHostProcs, AdvertisedCountsTrimTheSuites)
{
    CDescriptorSuiteOptions options;
    // Slots beyond the advertised count must be null. At 17 getPinnedFloatProc is still filled and
    // getPinnedUnitFloatProc is not; at 15 the same holds for putScopedClassProc and
    // putScopedObjectProc.
    options.readProcs = 17;
    options.writeProcs = 15;
    Fill(options);
    EXPECT_EQ(m_read.numReadDescriptorProcs, 17);
    EXPECT_NE(m_read.getPinnedFloatProc, nullptr);
    EXPECT_EQ(m_read.getPinnedUnitFloatProc, nullptr);
    EXPECT_EQ(m_write.numWriteDescriptorProcs, 15);
    EXPECT_NE(m_write.putScopedClassProc, nullptr);
    EXPECT_EQ(m_write.putScopedObjectProc, nullptr);
    EXPECT_EQ(m_read.readDescriptorProcsVersion, 0);
    EXPECT_EQ(m_write.writeDescriptorProcsVersion, 0);
}

// ---- Write suite ---------------------------------------------------------------

TEST_F(TestHostProcs, WrittenValuesComeBackInAHandle)
{
    PIWriteDescriptor token = m_write.openWriteDescriptorProc();
    ASSERT_NE(token, nullptr);
    const double sigma = 5.25;
    EXPECT_EQ(m_write.putIntegerProc(token, kKeyR, 3), kResultNoError);
    EXPECT_EQ(m_write.putFloatProc(token, kKeyS, &sigma), kResultNoError);
    // 7 comes back as true, so the item keeps a truth value and not the byte passed in.
    EXPECT_EQ(m_write.putBooleanProc(token, kKeyP, 7), kResultNoError);
    EXPECT_EQ(m_write.putIntegerProc(token, kKeyR, 10), kResultNoError);  // last value wins
    // A null value is refused at once and adds no item, yet the close below still succeeds. An
    // unsupported put differs: its error comes back from the close.
    EXPECT_EQ(m_write.putFloatProc(token, kKeyJ, nullptr), kResultParamError);
    Handle out = nullptr;
    EXPECT_EQ(m_write.closeWriteDescriptorProc(token, &out), kResultNoError);
    // The close hands over a live handle, which the caller has to dispose of.
    ASSERT_TRUE(CHostHandles::IsLive(out));
    CDescriptorStore store;
    std::string error;
    ASSERT_TRUE(CDescriptorSuites::ReadDescriptor(out, store, error)) << error;
    ASSERT_EQ(store.Items().size(), 3u);
    EXPECT_EQ(store.Items()[0], CDescriptorItem::Integer(kKeyR, 10));
    EXPECT_EQ(store.Items()[1], CDescriptorItem::Float(kKeyS, 5.25));
    EXPECT_EQ(store.Items()[2], CDescriptorItem::Boolean(kKeyP, true));
    m_handles.disposeProc(out);
}

TEST_F(TestHostProcs, UnsupportedPutsAndANullOutAreErrors)
{
    PIWriteDescriptor token = m_write.openWriteDescriptorProc();
    EXPECT_EQ(m_write.putEnumeratedProc(token, kKeyR, kKeyS, kKeyP), kResultParamError);
    Handle out = nullptr;
    EXPECT_EQ(m_write.closeWriteDescriptorProc(token, &out), kResultParamError);
    ASSERT_NE(out, nullptr);  // still written, empty
    m_handles.disposeProc(out);

    // With nowhere to put the result the close reports an error, but it must still end the token
    // and leave no handle behind; TearDown checks both.
    token = m_write.openWriteDescriptorProc();
    EXPECT_EQ(m_write.closeWriteDescriptorProc(token, nullptr), kResultParamError);
}

TEST_F(TestHostProcs, AbandonedTokensAreCounted)
{
    // Both tokens are dropped on purpose, so nothing later in the test can close them.
    m_write.openWriteDescriptorProc();
    Handle descriptor = CDescriptorSuites::MakeDescriptor(SampleStore());
    m_read.openReadDescriptorProc(descriptor, nullptr);
    // The call closes the tokens as well as counting them, so the one in TearDown finds 0.
    EXPECT_EQ(CDescriptorSuites::CloseAbandoned(), 2);
    m_handles.disposeProc(descriptor);
}

}  // namespace
