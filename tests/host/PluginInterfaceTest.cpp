/*
 * Checks the plug-in interface declarations by measuring struct layouts and calling a few small
 * helpers. Two tables pair measured offsets with the numbers required under 4-byte pointers, and
 * the first test walks both, skipping itself when pointers have another size. The order and slot
 * tests work with distances between fields instead, so they also run in a 64-bit build. The
 * remaining tests pin code values, the empty-rectangle rule and result names. No test depends on
 * state left by another.
 */
#include "host/PluginInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace
{

// One row per field: the offset measured at compile time beside the number written by hand, with a
// name for the failure message.
struct FieldOffset
{
    const char* name;
    size_t offset;
    size_t expected;  // in the 32-bit layout
};

// Turns one field name into both the printed text and the offsetof argument, so the two cannot
// drift apart. A field that is renamed or removed stops the build here instead of failing a test.
// The printed text leaves out the struct name.
#define FIELD(type, field, expected)                                                                                   \
    {                                                                                                                  \
#field, offsetof(type, field), expected                                                                        \
    }

// The record fields the module reads or writes, in declaration order.
const FieldOffset kRecordFields[] = {
    FIELD(FilterRecord, serialNumber, 0),
    FIELD(FilterRecord, imageSize, 16),
    FIELD(FilterRecord, planes, 20),
    FIELD(FilterRecord, filterRect, 22),
    FIELD(FilterRecord, inRect, 52),
    FIELD(FilterRecord, inLoPlane, 60),
    FIELD(FilterRecord, inHiPlane, 62),
    FIELD(FilterRecord, outRect, 64),
    FIELD(FilterRecord, outLoPlane, 72),
    FIELD(FilterRecord, outHiPlane, 74),
    FIELD(FilterRecord, inData, 76),
    FIELD(FilterRecord, inRowBytes, 80),
    FIELD(FilterRecord, outData, 84),
    FIELD(FilterRecord, outRowBytes, 88),
    FIELD(FilterRecord, isFloating, 92),
    FIELD(FilterRecord, haveMask, 93),
    FIELD(FilterRecord, autoMask, 94),
    FIELD(FilterRecord, maskRect, 96),
    FIELD(FilterRecord, maskData, 104),
    FIELD(FilterRecord, maskRowBytes, 108),
    FIELD(FilterRecord, imageMode, 128),
    FIELD(FilterRecord, platformData, 188),
    FIELD(FilterRecord, handleProcs, 208),
    FIELD(FilterRecord, filterCase, 216),
    FIELD(FilterRecord, advanceState, 224),
    FIELD(FilterRecord, inLayerPlanes, 260),
    FIELD(FilterRecord, inTransparencyMask, 262),
    FIELD(FilterRecord, inLayerMasks, 264),
    FIELD(FilterRecord, descriptorParameters, 356),
    FIELD(FilterRecord, errorString, 360),
    FIELD(FilterRecord, depth, 380),
    FIELD(FilterRecord, bufferSpace64, 424),
    FIELD(FilterRecord, allowOverrangeColors, 440),
    FIELD(FilterRecord, reserved, 441),
};

// Offsets start again with each struct, so this table does not ascend as a whole and the order
// check must not be run over it. Gaps stand for procs that are not listed: getFloatProc at 20 and
// getBooleanProc at 28 leave room for one 4-byte slot at 24.
const FieldOffset kSuiteFields[] = {
    FIELD(HandleProcs, numHandleProcs, 2),
    FIELD(HandleProcs, newProc, 4),
    FIELD(HandleProcs, disposeProc, 8),
    FIELD(HandleProcs, getSizeProc, 12),
    FIELD(HandleProcs, setSizeProc, 16),
    FIELD(HandleProcs, lockProc, 20),
    FIELD(HandleProcs, unlockProc, 24),
    FIELD(PIDescriptorParameters, playInfo, 2),
    FIELD(PIDescriptorParameters, recordInfo, 4),
    FIELD(PIDescriptorParameters, descriptor, 8),
    FIELD(PIDescriptorParameters, writeDescriptorProcs, 12),
    FIELD(PIDescriptorParameters, readDescriptorProcs, 16),
    FIELD(ReadDescriptorProcs, numReadDescriptorProcs, 2),
    FIELD(ReadDescriptorProcs, openReadDescriptorProc, 4),
    FIELD(ReadDescriptorProcs, closeReadDescriptorProc, 8),
    FIELD(ReadDescriptorProcs, getKeyProc, 12),
    FIELD(ReadDescriptorProcs, getIntegerProc, 16),
    FIELD(ReadDescriptorProcs, getFloatProc, 20),
    FIELD(ReadDescriptorProcs, getBooleanProc, 28),
    FIELD(WriteDescriptorProcs, numWriteDescriptorProcs, 2),
    FIELD(WriteDescriptorProcs, openWriteDescriptorProc, 4),
    FIELD(WriteDescriptorProcs, closeWriteDescriptorProc, 8),
    FIELD(WriteDescriptorProcs, putIntegerProc, 12),
    FIELD(WriteDescriptorProcs, putFloatProc, 16),
    FIELD(WriteDescriptorProcs, putBooleanProc, 24),
    FIELD(AboutRecord, sSPBasic, 4),
    FIELD(AboutRecord, plugInRef, 8),
};

#undef FIELD

constexpr bool kHostLayout = sizeof(void*) == 4;

TEST(PluginInterfaceLayout, OffsetsMatchTheHostLayout)
{
    // GTEST_SKIP returns from the test, so with 8-byte pointers nothing below is compared and the
    // result shows as skipped, not passed.
    if (!kHostLayout)
        GTEST_SKIP() << "host layout exists only with 4-byte pointers";
    for (const FieldOffset& f : kRecordFields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
    for (const FieldOffset& f : kSuiteFields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
    // Sizes catch changes behind the last listed field. For example, reserved starts at 441 and
    // holds 45 bytes, so it ends at 486, and the total of 488 includes two bytes beyond it.
    EXPECT_EQ(sizeof(FilterRecord), 488u);
    EXPECT_EQ(sizeof(HandleProcs), 36u);
    EXPECT_EQ(sizeof(PIDescriptorParameters), 20u);
    EXPECT_EQ(sizeof(ReadDescriptorProcs), 76u);
    EXPECT_EQ(sizeof(WriteDescriptorProcs), 68u);
    EXPECT_EQ(sizeof(AboutRecord), 256u);
}

// Holds in every build: catches a field declared out of order or a missing one.
TEST(PluginInterfaceLayout, RecordFieldsKeepTheirOrder)
{
    // Starts at 1 because each row is compared with the one before it. The comparison is strict,
    // so a field listed twice fails too.
    for (size_t i = 1; i < std::size(kRecordFields); ++i)
        EXPECT_LT(kRecordFields[i - 1].offset, kRecordFields[i].offset) << kRecordFields[i].name;
    // Neighbours of fixed size sit back to back whatever the pointer size.
    EXPECT_EQ(offsetof(FilterRecord, inLoPlane), offsetof(FilterRecord, inRect) + 8);
    EXPECT_EQ(offsetof(FilterRecord, outRect), offsetof(FilterRecord, inHiPlane) + 2);
    EXPECT_EQ(offsetof(FilterRecord, outLoPlane), offsetof(FilterRecord, outRect) + 8);
    EXPECT_EQ(offsetof(FilterRecord, haveMask), offsetof(FilterRecord, isFloating) + 1);
    EXPECT_EQ(offsetof(FilterRecord, inLayerMasks), offsetof(FilterRecord, inLayerPlanes) + 4);
    // absNonLayerPlanes and outPostDummyPlanes are not in kRecordFields, so their distance from a
    // listed field is what fixes them: with inLayerPlanes at 260 they land at 288 and 296.
    EXPECT_EQ(offsetof(FilterRecord, absNonLayerPlanes), offsetof(FilterRecord, inLayerPlanes) + 28);
    EXPECT_EQ(offsetof(FilterRecord, outPostDummyPlanes), offsetof(FilterRecord, inLayerPlanes) + 36);
    EXPECT_EQ(offsetof(FilterRecord, maskTileOrigin), offsetof(FilterRecord, inTileHeight) + 28);
    EXPECT_EQ(sizeof(FilterRecord::reserved), 45u);
}

// Slot i of a suite sits i pointers after its first proc.
TEST(PluginInterfaceLayout, SuitesHoldTheirProcsInSlotOrder)
{
    // Counting in pointer sizes lets one test cover both builds. With p = 4, getBooleanProc in
    // slot 6 lies 24 bytes behind the first proc at 4, which gives the 28 in kSuiteFields.
    const size_t p = sizeof(void*);
    EXPECT_EQ(offsetof(HandleProcs, disposeRegularHandleProc) - offsetof(HandleProcs, newProc), 7 * p);
    // Equality leaves no room for an uncounted slot or trailing padding, so the count constant and
    // the struct have to change together.
    EXPECT_EQ(sizeof(HandleProcs), offsetof(HandleProcs, newProc) + kHandleProcsCount * p);
    EXPECT_EQ(offsetof(ReadDescriptorProcs, getBooleanProc) - offsetof(ReadDescriptorProcs, openReadDescriptorProc),
              6 * p);
    EXPECT_EQ(offsetof(ReadDescriptorProcs, getStringProc) - offsetof(ReadDescriptorProcs, openReadDescriptorProc),
              14 * p);
    EXPECT_EQ(sizeof(ReadDescriptorProcs),
              offsetof(ReadDescriptorProcs, openReadDescriptorProc) + kReadDescriptorProcsCount * p);
    EXPECT_EQ(offsetof(WriteDescriptorProcs, putBooleanProc) - offsetof(WriteDescriptorProcs, openWriteDescriptorProc),
              5 * p);
    EXPECT_EQ(offsetof(WriteDescriptorProcs, putStringProc) - offsetof(WriteDescriptorProcs, openWriteDescriptorProc),
              13 * p);
    EXPECT_EQ(sizeof(WriteDescriptorProcs),
              offsetof(WriteDescriptorProcs, openWriteDescriptorProc) + kWriteDescriptorProcsCount * p);
    // Write suite before read suite.
    EXPECT_LT(offsetof(PIDescriptorParameters, writeDescriptorProcs),
              offsetof(PIDescriptorParameters, readDescriptorProcs));
}

// The first character takes the highest byte: "keyR" is 6B 65 79 52, hence 0x6B657952.
// Little-endian memory stores the lowest byte first, so the same code reads "Ryek" there.
TEST(PluginInterfaceCodes, FourCharacterCodesPackFirstCharacterHigh)
{
    struct Case
    {
        PICode code;
        uint32_t value;
        const char* memory;  // the code's bytes in little-endian memory
    };
    const Case cases[] = {
        {MakeCode("keyR"), 0x6B657952u, "Ryek"}, {kTypeInteger, 0x6C6F6E67u, "gnol"},
        {kTypeFloat, 0x646F7562u, "buod"},       {kTypeBoolean, 0x626F6F6Cu, "loob"},
        {kTypeNull, 0x6E756C6Cu, "llun"},        {kPiplVendor, 0x3842494Du, "MIB8"},
        {kPiplKindFilter, 0x3842464Du, "MFB8"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.code, c.value) << c.memory;
        uint8_t bytes[4];
        std::memcpy(bytes, &c.code, 4);
        EXPECT_EQ(std::memcmp(bytes, c.memory, 4), 0) << c.memory;  // x86 in both builds
    }
}

TEST(PluginInterfaceCodes, RectIsEmptyWhenEitherExtentIsNotPositive)
{
    struct Case
    {
        Rect r;
        bool empty;
    };
    // {5, 5, 5, 9} has one extent of 0 and {9, 0, 5, 4} has one of 5 - 9 = -4; either alone makes
    // a rectangle empty. {-3, -3, -2, -2} has two extents of 1, so negative coordinates by
    // themselves do not.
    const Case cases[] = {
        // clang-format off
        {{0, 0, 0, 0}, true},     {{0, 0, 1, 1}, false},   {{5, 5, 5, 9}, true},
        {{5, 5, 9, 5}, true},     {{9, 0, 5, 4}, true},    {{0, 0, 480, 640}, false},
        // clang-format on
        {{-3, -3, -2, -2}, false},
        {{0, 0, 0, 640}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRectEmpty(c.r), c.empty) << c.r.top << "," << c.r.left << "," << c.r.bottom << "," << c.r.right;
}

TEST(PluginInterfaceCodes, ResultCodesHaveNames)
{
    EXPECT_STREQ(ResultCodeName(kResultUserCanceled), "user cancelled");
    EXPECT_STREQ(ResultCodeName(kResultParamMissed), "missing parameter");
    EXPECT_STREQ(ResultCodeName(kResultBadMode), "unsupported image mode");
    EXPECT_STREQ(ResultCodeName(12345), "");
    // The numbers are pinned because a renumbered constant would still compile wherever it is used
    // by name.
    EXPECT_EQ(kResultBadParameters, -30100);
    EXPECT_EQ(kResultReportString, -30904);
}

}  // namespace
