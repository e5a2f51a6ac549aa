/*
 * Checks starting and stopping the imaging library, whose tables, started state and default fill
 * rule are shared by the process. The fixture stops the library and frees the blend tables before
 * each test and stops it again afterwards, so no test depends on what ran earlier. A table source
 * that withholds one table provokes a failing start.
 */
#include "core/ImagingLibrary.h"

#include "core/JResult.h"
#include "core/RenderQuality.h"
#include "core/SharedTables.h"

#include <gtest/gtest.h>

namespace
{
// Leaves the process as it found it: stopped.
class ImagingLibraryTest : public ::testing::Test
{
protected:
    // Other tests may build the tables without starting the library.
    void SetUp() override
    {
        ShutdownImagingLibrary();
        FreeBlendTables();
    }
    void TearDown() override { ShutdownImagingLibrary(); }
};

const void* WithholdMultiply(int which)
{
    static const uint8_t any[kReciprocalTableSize * 4] = {};
    // Null for the multiply table makes the start fail, while requests for other tables get a
    // static buffer that outlives the call.
    return which == keTableMultiply ? nullptr : any;
}
}  // namespace

TEST_F(ImagingLibraryTest, StopWithoutStartDoesNothing)
{
    EXPECT_FALSE(IsImagingLibraryStarted());
    EXPECT_EQ(ShutdownImagingLibrary(), 0);
    EXPECT_EQ(GetMultiplyTable(), nullptr);
}

TEST_F(ImagingLibraryTest, SecondStartKeepsTheTables)
{
    ASSERT_EQ(InitImagingLibrary(), 0);
    const uint8_t* multiply = GetMultiplyTable();
    ASSERT_NE(multiply, nullptr);
    EXPECT_NE(BuildDivisionTable(), nullptr);
    EXPECT_EQ(InitImagingLibrary(), 0);
    EXPECT_EQ(GetMultiplyTable(), multiply);
    EXPECT_TRUE(IsImagingLibraryStarted());
}

TEST_F(ImagingLibraryTest, StopReleasesAndStartRebuilds)
{
    ASSERT_EQ(InitImagingLibrary(), 0);
    EXPECT_EQ(ShutdownImagingLibrary(), 0);
    EXPECT_FALSE(IsImagingLibraryStarted());
    EXPECT_EQ(GetMultiplyTable(), nullptr);
    EXPECT_EQ(GetNoiseTable(), nullptr);
    ASSERT_EQ(InitImagingLibrary(), 0);
    ASSERT_NE(GetMultiplyTable(), nullptr);
    // By this formula 127 is the first value to reach 1, since 126 + 128 = 254 still divides to 0.
    EXPECT_EQ(GetMultiplyTable()[127], 1);  // (127 + 128) / 255
}

TEST_F(ImagingLibraryTest, FailedStartIsReportedAndRetried)
{
    EXPECT_EQ(InitImagingLibrary(WithholdMultiply), keErrOutOfMemory);
    EXPECT_FALSE(IsImagingLibraryStarted());
    EXPECT_EQ(GetMultiplyTable(), nullptr);
    // The failed start must leave nothing behind that keeps a plain second start from succeeding.
    EXPECT_EQ(InitImagingLibrary(), 0);
    EXPECT_TRUE(IsImagingLibraryStarted());
}

TEST_F(ImagingLibraryTest, SwapDefaultFillRuleReturnsThePreviousRule)
{
    const int initial = GetDefaultRenderQuality()->fillRule;
    EXPECT_EQ(initial, keFillNonZero);
    EXPECT_EQ(SwapDefaultFillRule(1), initial);
    // Swapping back also restores the shared default for later tests.
    EXPECT_EQ(SwapDefaultFillRule(initial), 1);
    EXPECT_EQ(GetDefaultRenderQuality()->fillRule, initial);
}

TEST_F(ImagingLibraryTest, MaskSizesAreZero)
{
    EXPECT_EQ(GetMinimumMaskSize(), 0.0);
    EXPECT_EQ(GetRectMaskSize(), 0.0);
}

TEST(LibraryGlobals, OutOfMemoryErrorIsBuiltAtLoad)
{
    const CJException& error = GetOutOfMemoryException();
    EXPECT_EQ(error.GetCode(), keErrOutOfMemory);
    EXPECT_FALSE(error.IsHeap());
}
