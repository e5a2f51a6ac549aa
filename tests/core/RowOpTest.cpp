/*
 * Exercises the choice of a row function and the executor that runs it, either directly or by way
 * of a working format. Hand-made tables hold functions whose addresses tell which row was picked,
 * so many checks are pointer comparisons. CTableOp logs each format pair it is asked for, which
 * turns the executor's search into a list that can be compared, while CContextOp counts live
 * objects to follow ownership through bind and unbind. The MMX mode, the missing-row reporter, the
 * allocation hook and the x87 control word are global state, so a test that swaps one puts the
 * previous value back.
 */
#include "core/RowOp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/CpuFeatures.h"
#include "core/Numeric.h"
#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"

namespace
{
// ---- A synthetic table -------------------------------------------------------

// clang-format off
void FnA(const CRowOp*, const CRowPair*) {}
// The bodies are empty because the lookup tests compare only addresses; each function needs an
// address of its own for them to tell the rows apart.
void FnB(const CRowOp*, const CRowPair*) {}
void FnC(const CRowOp*, const CRowPair*) {}
void FnD(const CRowOp*, const CRowPair*) {}
void FnE(const CRowOp*, const CRowPair*) {}
void FnF(const CRowOp*, const CRowPair*) {}
// clang-format on

const CRowOpTableEntry kSyntheticTable[] = {
    {7, 7, keRowVariantPortable, FnA},
    {7, 7, keRowVariantMMX, FnB},
    {7, 7, keRowVariantPortable, FnC},  // a later portable row wins
    {8, 8, keRowVariantMMX, FnD},       // MMX only
    {5, 5, 2, FnE},                     // unknown variant: skipped
    {5, 0, keRowVariantPortable, FnF},  // no source
    {0, 0, 0, nullptr},
    {9, 9, keRowVariantPortable, FnA},  // after the end: never read
};

// Keeps the MMX mode word for one test.
class CMmxModeScope
{
public:
    // The setter returns the mode it replaces, so nested scopes unwind correctly as long as they
    // end in reverse order of creation.
    explicit CMmxModeScope(int mode) : m_previous(SetMmxUsableMode(mode)) {}
    ~CMmxModeScope() { SetMmxUsableMode(m_previous); }

private:
    int m_previous;
};

// ---- Test operations ---------------------------------------------------------

// dst = min(255, dst + src) per byte of 4-byte or 3-byte pixels.
template <int Bytes>
void AddSatRow(const CRowOp*, const CRowPair* p)
{
    // The sum is formed in int, so it is clamped before it is narrowed: 200 + 100 gives 300 and is
    // stored as 255, where a byte addition would wrap to 44.
    for (int i = 0; i < p->dst.count * Bytes; ++i)
        p->dst.pixels[i] = static_cast<uint8_t>(std::min(255, p->dst.pixels[i] + p->src.pixels[i]));
}

// Looks rows up in a table given at construction and records every lookup.
class CTableOp : public CRowOp
{
public:
    // Only the pointer to the rows is kept, so the table must outlive the operation and its
    // clones; the tables used here have static storage.
    explicit CTableOp(const CRowOpTableEntry* rows, int opCode = keRoRowPlusEqual) : CRowOp(opCode), table(rows) {}
    CRowOp* Clone() const override { return new CTableOp(*this); }
    // The lookup is logged before it is made, so pairs that end in NullRowFn appear in the list
    // too. The fourth argument does not affect the result.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int) const override
    {
        lookups.emplace_back(dstFormat, srcFormat);
        return LookupRowOpFn(table, dstFormat, srcFormat, mode);
    }

    const CRowOpTableEntry* table;
    // Mutable because Lookup is const. A clone starts with a copy of the list and then logs on its
    // own, so a test must read the list of the object that was really asked.
    mutable std::vector<std::pair<int, int>> lookups;
};

const CRowOpTableEntry kAddSatBGRA[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, AddSatRow<4>},
    {0, 0, 0, nullptr},
};
// Serves BGR alone, so a pair with alpha on either side finds nothing here, even by way of a
// working format.
const CRowOpTableEntry kAddSatBGR[] = {
    {keFormatBGR, keFormatBGR, keRowVariantPortable, AddSatRow<3>},
    {0, 0, 0, nullptr},
};
// Serves both 8-bit colour formats, so the one that gets bound shows the executor's preference and
// not a gap in the table.
const CRowOpTableEntry kAddSatBoth[] = {
    {keFormatBGR, keFormatBGR, keRowVariantPortable, AddSatRow<3>},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, AddSatRow<4>},
    {0, 0, 0, nullptr},
};
// The second entry has source format 0, which lets the operation bind when there is no source half
// at all.
const CRowOpTableEntry kBGRAOnly[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, AddSatRow<4>},
    {keFormatBGRA, 0, keRowVariantPortable, FnA},
    {0, 0, 0, nullptr},
};
// Holds only the end marker, so each lookup in it yields NullRowFn and a search runs through all
// its candidates.
const CRowOpTableEntry kEmptyTable[] = {{0, 0, 0, nullptr}};

// An operation whose Bind hands the executor a context object of its own.
class CContextOp : public CRowOp
{
public:
    CContextOp() : CRowOp(keRoRowMatte) { ++live; }
    // The copy constructor must count as well, because Clone goes through it; otherwise the
    // destructors would drive the count below zero.
    CContextOp(const CContextOp& other) : CRowOp(other) { ++live; }
    ~CContextOp() override { --live; }
    CRowOp* Clone() const override { return new CContextOp(*this); }
    // Stores a fresh clone as the context instead of this object. The clone has no other owner, so
    // unbinding has to delete it.
    RowOpFn Bind(CRowOpExecutor* executor, const CRowPair*, int, int) override
    {
        executor->context = Clone();
        executor->fn = FnA;
        return FnA;
    }
    RowOpFn Lookup(int, int, int, int) const override { return FnA; }

    static int live;
};
int CContextOp::live = 0;

// Value initialisation leaves counts at 0 and pointers null. That is enough to bind and inspect
// the choice; a test that runs rows fills in the count and the pixels itself.
CRowPair MakePair(int dstFormat, int srcFormat)
{
    CRowPair pair{};
    pair.dst.format = dstFormat;
    pair.src.format = srcFormat;
    return pair;
}

std::vector<std::string> g_reports;
void CaptureReport(const char* caption, const char* text)
{
    g_reports.push_back(std::string(caption) + "|" + text);
}

// Clears the captured reports on entry, so a test counts from zero. On exit only the previous
// reporter returns; the captured texts stay until the next scope.
class CReporterScope
{
public:
    CReporterScope() : m_previous(SetMissingRowOpReporter(CaptureReport)) { g_reports.clear(); }
    ~CReporterScope() { SetMissingRowOpReporter(m_previous); }

private:
    MissingRowOpReporter m_previous;
};

int g_allocCalls = 0;
int g_failAtCall = 0;  // 1-based call that fails; 0: all fail
// Counts successful and failing calls alike. With g_failAtCall at 2 the first call gets memory and
// the second gets null; g_allocCalls must be reset before each use, since the match is against the
// running count.
uint8_t* FailingAlloc(size_t n)
{
    ++g_allocCalls;
    if (g_failAtCall == 0 || g_allocCalls == g_failAtCall)
        return nullptr;
    return new uint8_t[n];
}

#if defined(__i386__) || defined(__x86_64__)
// The "fn" form stores the control word without first waiting for pending floating-point
// exceptions, so reading it disturbs nothing.
uint16_t ReadX87ControlWord()
{
    uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void WriteX87ControlWord(uint16_t cw)
{
    asm volatile("fldcw %0" : : "m"(cw));
}
#endif
}  // namespace

// ---- Lookup -------------------------------------------------------------------

TEST(RowOpLookupTest, ModesOnSyntheticTable)
{
    // Both portable entries for 7, 7 match, and FnC comes later in the table, so it replaces FnA.
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnPortable), &FnC);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnMMX), &FnB);
    // An explicit mode never falls back to the other variant: 8, 8 has only an MMX row, so
    // portable mode finds nothing. A miss is NullRowFn, not a null pointer.
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 8, 8, keRowFnPortable), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 8, 8, keRowFnMMX), &FnD);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 5, 0, keRowFnMMX), &NullRowFn);
    // Auto may use the portable row where explicit MMX mode, one line up, found nothing.
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 5, 0, keRowFnAuto), &FnF);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 5, 5, keRowFnPortable), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 5, 5, keRowFnMMX), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 9, 9, keRowFnPortable), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 0, 7, keRowFnPortable), &NullRowFn);
    // Modes outside the known ones, on either side of the range, match no entry even though 7, 7
    // has rows of both variants.
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, 3), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, -1), &NullRowFn);
    EXPECT_EQ(LookupRowOpFn(nullptr, 7, 7, keRowFnPortable), &NullRowFn);
}

// Each setting sits in a block of its own, so its scope ends and restores the mode before the next
// one begins. Auto prefers the MMX row when MMX counts as usable and otherwise takes the portable
// one.
TEST(RowOpLookupTest, AutoFollowsMmxUsability)
{
    {
        CMmxModeScope mode(1);
        EXPECT_TRUE(IsMmxUsable());
        EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnAuto), &FnB);
        EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 8, 8, keRowFnAuto), &FnD);
    }
    {
        CMmxModeScope mode(0);
        EXPECT_FALSE(IsMmxUsable());
        EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnAuto), &FnC);
        // With MMX switched off an MMX-only pair has nothing to fall back on.
        EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 8, 8, keRowFnAuto), &NullRowFn);
    }
    {
        // An unknown mode word counts as "not usable" and does not lead to CPU detection.
        CMmxModeScope mode(7);
        EXPECT_FALSE(IsMmxUsable());
    }
    // Mode 2 defers to the detected CPU features, so the expected row depends on the machine that
    // runs the test.
    CMmxModeScope mode(2);
    EXPECT_EQ(IsMmxUsable(), GetCpuFeatures().mmx != 0);
    EXPECT_EQ(LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnAuto), GetCpuFeatures().mmx ? &FnB : &FnC);
}

#if defined(__i386__) || defined(__x86_64__)
// Auto mode has to find out whether MMX is usable, and that must not disturb the caller's x87
// setup. The custom word differs from 0x037F, the value FNINIT loads, so a reinitialised unit
// would show up in the comparison.
TEST(RowOpLookupTest, AutoLookupKeepsTheFloatingPointState)
{
    CMmxModeScope mode(2);
    const uint16_t saved = ReadX87ControlWord();
    const uint16_t custom = 0x027F;  // 53-bit precision, as some hosts run
    WriteX87ControlWord(custom);
    volatile double x = 1.0 / 3.0;
    for (int i = 0; i < 3; ++i)
        LookupRowOpFn(kSyntheticTable, 7, 7, keRowFnAuto);
    // Read the word first, then restore it, then check: the assertions already run under the
    // host's own setting.
    const uint16_t after = ReadX87ControlWord();
    WriteX87ControlWord(saved);
    EXPECT_EQ(after, custom);
    EXPECT_EQ(x, 1.0 / 3.0);
}
#endif

TEST(RowOpLookupTest, OperationNames)
{
    // The numbering has holes, such as 11 and 32; these, negative codes and codes past the end all
    // give "Unknown" and never a null pointer.
    const std::pair<int, const char*> cases[] = {
        // clang-format off
        {0, "keRoNOP"},          {8, "keRoRowAdjustQlm"},     {10, "keRoRowBlend"},
        {11, "Unknown"},         {12, "keRoRowBlendQlm"},     {14, "keRoRowCopy"},
        {16, "keRoRowCopyPalettedWithTransparencyIndex"},     {31, "keRoRowTurbulence"},
        {32, "Unknown"},         {33, "keRoHighPass"},        {34, "Unknown"},
        {-1, "Unknown"},         {1000, "Unknown"},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetRowOpName(c.first), c.second) << c.first;
    EXPECT_STREQ(GetRowOpName(keRoRowMask), "keRoRowMask");
}

// The tolerance is 1e-8 and excludes its own limit: 9.9e-9 passes and 1e-8 does not. It applies to
// the magnitude, so the sign of the value does not matter.
TEST(RowOpLookupTest, NearlyZeroAndNearlyEqual)
{
    EXPECT_TRUE(NearlyZero(0.0));
    EXPECT_TRUE(NearlyZero(9.9e-9));
    EXPECT_TRUE(NearlyZero(-9.9e-9));
    EXPECT_FALSE(NearlyZero(1e-8));
    EXPECT_FALSE(NearlyZero(-2e-8));
    EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 5e-9));
    EXPECT_FALSE(NearlyEqual(1.0, 1.0 + 2e-8));
    // The difference is compared, not the magnitudes: -3 and 3 lie 6 apart.
    EXPECT_FALSE(NearlyEqual(-3.0, 3.0));
}

// ---- Operation base -------------------------------------------------------------

TEST(RowOpBaseTest, DefaultBindAndUnbind)
{
    // The inherited Bind does a lookup and stores the operation itself as context. Unbind then
    // hands that same pointer back, which tells the caller that nothing was deleted.
    CTableOp op(kSyntheticTable);
    CRowOpExecutor executor;
    const CRowPair served = MakePair(7, 7);
    EXPECT_EQ(op.Bind(&executor, &served, keRowFnPortable, 1), &FnC);
    EXPECT_EQ(executor.context, &op);
    EXPECT_EQ(executor.fn, &FnC);
    EXPECT_EQ(op.Unbind(&executor), &op);
    EXPECT_EQ(executor.context, nullptr);
    EXPECT_EQ(executor.fn, nullptr);

    const CRowPair unserved = MakePair(3, 3);
    // An unserved pair still fills fn, with NullRowFn. A non-null fn is therefore no proof that a
    // real row was found.
    EXPECT_EQ(op.Bind(&executor, &unserved, keRowFnPortable, 1), &NullRowFn);
    EXPECT_EQ(executor.fn, &NullRowFn);
    op.Unbind(&executor);
}

TEST(RowOpBaseTest, PairClearKeepsOnlyTheCounts)
{
    uint8_t pixels[4] = {};
    CRowPair pair{};
    // Each field gets a nonzero value, so one that Clear forgets shows up in the checks below.
    pair.dst = {keFormatBGRA, 7, pixels, 2, pixels, 3, 4, 5, 6};
    pair.src = {keFormatGrey, 9, pixels, 1, pixels, 1, 2, 3, 4};
    pair.Clear();
    EXPECT_EQ(pair.dst.count, 7);
    EXPECT_EQ(pair.src.count, 9);
    for (const CRowSpan* half : {&pair.dst, &pair.src})
    {
        EXPECT_EQ(half->format, 0);
        EXPECT_EQ(half->pixels, nullptr);
        EXPECT_EQ(half->paletteCount, 0);
        EXPECT_EQ(half->palette, nullptr);
        // The OR of the four numbers is zero only when all four are zero.
        EXPECT_EQ(half->x | half->y | half->imageWidth | half->imageHeight, 0);
    }
}

TEST(RowOpBaseTest, UnbindDeletesAForeignContext)
{
    ASSERT_EQ(CContextOp::live, 0);
    {
        CContextOp op;
        CRowOpExecutor executor;
        const CRowPair pair = MakePair(8, 8);
        ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto));
        // One object is the local operation, the other the clone that its Bind stored as context.
        EXPECT_EQ(CContextOp::live, 2);
        EXPECT_NE(executor.context, &op);
        EXPECT_EQ(executor.Reset(), nullptr);  // deleted, so not handed back
        EXPECT_EQ(CContextOp::live, 1);
        EXPECT_FALSE(executor.IsBound());

        ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto));
        // The second bind must delete the first clone before storing its own; a leak would leave
        // three objects alive instead of two.
        ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto));  // re-binding resets first
        // The executor was declared after the operation, so it is destroyed first and can still
        // unbind while the operation exists.
        EXPECT_EQ(CContextOp::live, 2);
    }  // the executor's destructor unbinds
    EXPECT_EQ(CContextOp::live, 0);
}

// ---- Executor binding -------------------------------------------------------------

TEST(RowOpExecutorTest, DirectBindingAndNop)
{
    // BGRA from BGR has a row of its own in the copy table, so no working format is involved and
    // the context is the caller's operation.
    CRowOpCopy copy;
    const CRowPair pair = MakePair(keFormatBGRA, keFormatBGR);
    CRowOpExecutor executor(&copy, &pair, keRowFnAuto);
    EXPECT_TRUE(executor.IsBound());
    EXPECT_FALSE(executor.chained);
    EXPECT_EQ(executor.op, &copy);
    EXPECT_EQ(executor.context, &copy);
    // Auto is expected to give the portable row here. That holds while this pair has no MMX row in
    // the copy table; adding one changes the result on machines with usable MMX.
    EXPECT_EQ(executor.fn, LookupRowOpFn(RowCopyTable, keFormatBGRA, keFormatBGR, keRowFnPortable));

    CTableOp nop(kEmptyTable, keRoNOP);
    CRowOpExecutor nopExecutor(&nop, &pair, keRowFnAuto);
    EXPECT_TRUE(nopExecutor.IsBound());
    EXPECT_FALSE(nopExecutor.chained);
    EXPECT_EQ(nopExecutor.fn, &NullRowFn);
    // A NOP counts as bound although its function is NullRowFn, and the search stops after the
    // direct lookup without trying working formats.
    EXPECT_EQ(nop.lookups.size(), 1u);

    CRowOpExecutor unbound;
    EXPECT_FALSE(unbound.Bind(nullptr, &pair, keRowFnAuto));
    EXPECT_FALSE(unbound.Bind(&copy, nullptr, keRowFnAuto));
}

// Compares the complete list of lookups, so an extra, missing or reordered attempt fails even when
// the final binding is right.
TEST(RowOpExecutorTest, WorkingFormatOrder)
{
    struct Case
    {
        const CRowOpTableEntry* table;
        int dst, src;
        std::vector<std::pair<int, int>> lookups;  // direct first, then each attempt
        int working;                               // 0: stays unbound
    };
    // The lookup pairs are raw format numbers: 5 is Grey, 6 GreyA, 7 BGR, 8 BGRA, and 10 to 13 are
    // the same four with 16 bits per channel. For GreyA from BGR the direct pair 6, 7 fails, alpha
    // rules out BGR, and 8, 8 is the only candidate left; that table lacks it, so the executor
    // stays unbound.
    const Case cases[] = {
        // 16-bit pair without alpha: BGR_u16, BGRA_u16, then BGR binds.
        {kAddSatBGR, keFormatBGR_u16, keFormatBGR_u16, {{12, 12}, {12, 12}, {13, 13}, {7, 7}}, 7},
        // Alpha on one side: never the BGR forms.
        {kAddSatBoth, keFormatGrey, keFormatGreyA, {{5, 6}, {8, 8}}, 8},
        {kAddSatBoth, keFormatGreyA_u16, keFormatGrey, {{11, 5}, {13, 13}, {8, 8}}, 8},
        {kAddSatBoth, keFormatGrey, keFormatGrey, {{5, 5}, {7, 7}}, 7},
        {kAddSatBGR, keFormatGreyA, keFormatBGR, {{6, 7}, {8, 8}}, 0},
        {kEmptyTable, keFormatGrey_u16, keFormatGrey, {{10, 5}, {12, 12}, {13, 13}, {7, 7}, {8, 8}}, 0},
        // No source: only the destination decides.
        {kBGRAOnly, keFormatGrey, 0, {{5, 0}, {7, 0}, {8, 0}}, 8},
    };
    for (const Case& c : cases)
    {
        // A new operation for each case starts with an empty log.
        CTableOp op(c.table);
        const CRowPair pair = MakePair(c.dst, c.src);
        CRowOpExecutor executor;
        const bool bound = executor.Bind(&op, &pair, keRowFnAuto);
        EXPECT_EQ(op.lookups, c.lookups) << c.dst << " <- " << c.src;
        EXPECT_EQ(bound, c.working != 0) << c.dst << " <- " << c.src;
        EXPECT_EQ(executor.chained, c.working != 0);
        EXPECT_EQ(executor.workingFormat, c.working);
        // A failed search must leave no trace of the candidates it tried, or a later run could
        // call a leftover conversion.
        if (!bound)
        {
            EXPECT_EQ(executor.op, nullptr);
            EXPECT_EQ(executor.fn, nullptr);
            EXPECT_EQ(executor.convertSource, nullptr);
            EXPECT_EQ(executor.loadDest, nullptr);
        }
    }
}

// Neither direction has a direct copy row. One side has alpha, which excludes BGR, so BGRA is the
// first candidate.
TEST(RowOpExecutorTest, CopyBetweenGreyAAndBGRGoesThroughBGRA)
{
    CRowOpCopy copy;
    for (const auto& formats : {std::make_pair(keFormatGreyA, keFormatBGR), std::make_pair(keFormatBGR, keFormatGreyA)})
    {
        const CRowPair pair = MakePair(formats.first, formats.second);
        CRowOpExecutor executor(&copy, &pair, keRowFnAuto);
        EXPECT_TRUE(executor.chained);
        EXPECT_EQ(executor.workingFormat, keFormatBGRA);
    }
    // BGR (10, 20, 30), (255, 255, 255) into GreyA: grey of the colour, alpha 255.
    uint8_t src[6] = {10, 20, 30, 255, 255, 255};
    // Two GreyA pixels take four bytes; the other four are guards that must keep 0xEE.
    uint8_t dst[4 + 4] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    CRowPair pair = MakePair(keFormatGreyA, keFormatBGR);
    pair.dst.count = 2;
    pair.dst.pixels = dst;
    pair.src.pixels = src;
    CRowOpExecutor executor(&copy, &pair, keRowFnAuto);
    ASSERT_TRUE(executor.RunRow(&pair));
    // Grey of the first pixel is (20 * 151 + 30 * 77 + 10 * 28) >> 8 = 5610 >> 8 = 21. BGR carries
    // no alpha, so the conversion supplies 255.
    const uint8_t expected[8] = {21, 255, 255, 255, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, std::memcmp(dst, expected, sizeof dst));
}

// Every conversion that a binding through any working format may ask for is
// in the copy table, for every pair of image formats (and no source).
TEST(RowOpExecutorTest, CopyTableHoldsEveryWorkingConversion)
{
    for (int d = 1; d <= 14; ++d)
        for (int s = 0; s <= 14; ++s)
        {
            const CPixelFormat df(d), sf(s);
            const bool noAlpha = !df.HasAlpha() && !sf.HasAlpha();
            // Repeats the executor's order of candidates: 16-bit forms only for a 16-bit
            // destination, and forms without alpha only when neither side has it. A change to that
            // order must be made here too.
            std::vector<int> candidates;
            if (df.Is16BitPerChannel())
            {
                if (noAlpha)
                    candidates.push_back(keFormatBGR_u16);
                candidates.push_back(keFormatBGRA_u16);
            }
            if (noAlpha)
                candidates.push_back(keFormatBGR);
            candidates.push_back(keFormatBGRA);
            for (int w : candidates)
            {
                // The source is only read, so it needs one conversion, and none if it is absent or
                // already in the working format.
                if (s != 0 && s != w)
                {
                    EXPECT_NE(LookupRowOpFn(RowCopyTable, w, s, keRowFnAuto), &NullRowFn) << w << " <- " << s;
                }
                // The destination needs both directions, because the operation may read the old
                // pixels: they are loaded into the working format and the result is stored back.
                if (d != w)
                {
                    EXPECT_NE(LookupRowOpFn(RowCopyTable, w, d, keRowFnAuto), &NullRowFn) << w << " <- " << d;
                    EXPECT_NE(LookupRowOpFn(RowCopyTable, d, w, keRowFnAuto), &NullRowFn) << d << " <- " << w;
                }
            }

            // An operation served only on BGRA binds for every pair.
            CTableOp op(kBGRAOnly);
            const CRowPair pair = MakePair(d, s);
            CRowOpExecutor executor(&op, &pair, keRowFnAuto);
            EXPECT_TRUE(executor.IsBound()) << d << " <- " << s;
            // Only BGRA with a BGRA source or with no source is served directly; each other pair
            // must be chained through BGRA.
            if (d != keFormatBGRA || (s != keFormatBGRA && s != 0))
            {
                EXPECT_TRUE(executor.chained) << d << " <- " << s;
                EXPECT_EQ(executor.workingFormat, keFormatBGRA);
            }
        }
}

TEST(RowOpExecutorTest, MissingConversionLeavesUnboundAndReports)
{
    CReporterScope reporter;
    CTableOp op(kBGRAOnly);
    // Float formats have no copy rows: the operation would see unconverted memory.
    const CRowPair pair = MakePair(keFormatGrey_f32, keFormatGrey);
    CRowOpExecutor executor(&op, &pair, keRowFnAuto);
    EXPECT_FALSE(executor.IsBound());
    EXPECT_TRUE(g_reports.empty());  // Bind tries quietly

    // The last argument chooses silence. With false a failure is reported once; the ordinary Bind
    // above tried its candidates without any report.
    EXPECT_FALSE(executor.BindVia(keFormatBGRA, &op, &pair, keRowFnAuto, false));
    ASSERT_EQ(g_reports.size(), 1u);
    // The report names the caller's formats and not the working format that was attempted.
    EXPECT_EQ(g_reports[0],
              "Missing Row Operation|Type = keRoRowPlusEqual\nDst = keFormatGrey_f32\nSrc = keFormatGrey");
    EXPECT_EQ(executor.workingFormat, 0);
    EXPECT_FALSE(executor.chained);
    executor.Reset();

    // The operation itself lacks the working pair.
    CTableOp bgrOnly(kAddSatBGR);
    // Here the conversions to BGRA exist, but the operation has no BGRA row; the failure is
    // reported in the same way.
    const CRowPair greyPair = MakePair(keFormatGrey, keFormatGreyA);
    EXPECT_FALSE(executor.BindVia(keFormatBGRA, &bgrOnly, &greyPair, keRowFnAuto, false));
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1], "Missing Row Operation|Type = keRoRowPlusEqual\nDst = keFormatGrey\nSrc = keFormatGreyA");
    EXPECT_FALSE(executor.BindVia(keFormatBGRA, &bgrOnly, &greyPair, keRowFnAuto, true));
    // The silent attempt failed too, yet added no report.
    EXPECT_EQ(g_reports.size(), 2u);
    executor.Reset();
}

// ---- Rows through a working format --------------------------------------------------

TEST(RowOpExecutorTest, ConvertedRowsMatchComposedConversions)
{
    // The fixed seed makes a failure repeatable. The widths 1 to 67 cover odd and even counts as
    // well as short rows.
    std::mt19937 rng(21);
    CTableOp op(kAddSatBoth);
    for (int n = 1; n <= 67; ++n)
    {
        // Grey + Grey through BGR: min(255, d + s).
        std::vector<uint8_t> d(n + 4), s(n);
        // The four bytes past the row are random as well and are part of the comparison, so a
        // write beyond n pixels is noticed.
        for (auto& v : d)
            v = static_cast<uint8_t>(rng());
        for (auto& v : s)
            v = static_cast<uint8_t>(rng());
        std::vector<uint8_t> expected = d;
        for (int i = 0; i < n; ++i)
            expected[i] = static_cast<uint8_t>(std::min(255, d[i] + s[i]));
        CRowPair pair = MakePair(keFormatGrey, keFormatGrey);
        pair.dst.count = n;
        pair.dst.pixels = d.data();
        pair.src.pixels = s.data();
        CRowOpExecutor executor(&op, &pair, keRowFnAuto);
        // Grey v becomes BGR (v, v, v), and the grey weights 151 + 77 + 28 add up to 256, so
        // converting back returns v exactly. That is why a plain saturating sum is the right
        // expectation.
        ASSERT_EQ(executor.workingFormat, keFormatBGR);
        ASSERT_TRUE(executor.RunRow(&pair));
        ASSERT_EQ(d, expected) << n;

        // Grey_u16 + Grey_u16 through BGR: the high bytes added, widened back.
        std::vector<uint8_t> d16(2 * n + 4), s16(2 * n);
        for (auto& v : d16)
            v = static_cast<uint8_t>(rng());
        for (auto& v : s16)
            v = static_cast<uint8_t>(rng());
        std::vector<uint8_t> expected16 = d16;
        for (int i = 0; i < n; ++i)
        {
            // Samples are stored low byte first, so the high byte is at 2 * i + 1. Only that byte
            // survives the trip through 8 bits.
            const int sum = std::min(255, d16[2 * i + 1] + s16[2 * i + 1]);
            // Widening repeats the byte in both halves: a sum of 0x12 is stored as 0x1212.
            expected16[2 * i] = expected16[2 * i + 1] = static_cast<uint8_t>(sum);
        }
        CRowPair pair16 = MakePair(keFormatGrey_u16, keFormatGrey_u16);
        pair16.dst.count = n;
        pair16.dst.pixels = d16.data();
        pair16.src.pixels = s16.data();
        CRowOpExecutor executor16(&op, &pair16, keRowFnAuto);
        // The 16-bit candidates come first for this destination, but the table has no rows for
        // them, so the search goes on to BGR.
        ASSERT_EQ(executor16.workingFormat, keFormatBGR);
        ASSERT_TRUE(executor16.RunRow(&pair16));
        ASSERT_EQ(d16, expected16) << n;
    }
}

// Palettes and bit positions of the caller's halves reach the conversions.
TEST(RowOpExecutorTest, ConvertedRowsKeepPalettesAndBitPositions)
{
    std::mt19937 rng(22);
    CTableOp op(kAddSatBoth);
    const uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    for (int x = 0; x < 8; ++x)
        for (int n = 1; n <= 40; ++n)
        {
            // Room for the leading x bits and n pixels, rounded up, plus two guard bytes: x = 3
            // and n = 10 need 13 bits, so 2 + 2 bytes.
            std::vector<uint8_t> bits((x + n + 7) / 8 + 2), grey(n);
            for (auto& v : bits)
                v = static_cast<uint8_t>(rng());
            for (auto& v : grey)
                v = static_cast<uint8_t>(rng());
            std::vector<uint8_t> expected = bits;
            for (int i = 0; i < n; ++i)
            {
                const int p = x + i;
                // Pixel 0 of a byte is its highest bit. The old value is taken from bits, which is
                // still unchanged at this point.
                const int old = (bits[p / 8] >> (7 - p % 8)) & 1;
                // black + g stays nearer black below 128; white stays white.
                const int v = old ? 1 : (grey[i] >= 128 ? 1 : 0);
                const uint8_t mask = static_cast<uint8_t>(0x80 >> (p % 8));
                // Only the pixel's own bit changes; neighbours in the same byte that lie outside
                // the row must survive.
                expected[p / 8] = v ? (expected[p / 8] | mask) : (expected[p / 8] & ~mask);
            }
            CRowPair pair = MakePair(keFormatIndex1, keFormatGrey);
            pair.dst.count = n;
            pair.dst.pixels = bits.data();
            pair.dst.x = x + 16;  // only x % 8 places the first pixel
            pair.dst.palette = blackWhite;
            pair.dst.paletteCount = 2;
            pair.src.pixels = grey.data();
            CRowOpExecutor executor(&op, &pair, keRowFnAuto);
            ASSERT_EQ(executor.workingFormat, keFormatBGR);
            ASSERT_TRUE(executor.RunRow(&pair));
            ASSERT_EQ(bits, expected) << "x " << x << " n " << n;
        }
}

// The temporaries are made once, at bind: when they cannot be had every row
// fails untouched; once made, rows never allocate and a row wider than the
// bound pair fails untouched.
TEST(RowOpExecutorTest, TemporariesAreMadeAtBind)
{
    CTableOp op(kAddSatBoth);
    uint8_t d[5] = {1, 2, 3, 4, 5};
    uint8_t s[5] = {9, 9, 9, 9, 9};
    const uint8_t unchanged[5] = {1, 2, 3, 4, 5};
    CRowPair pair = MakePair(keFormatGrey, keFormatGrey);
    pair.dst.count = 5;
    pair.dst.pixels = d;
    pair.src.pixels = s;
    // Failing the first and then the second allocation shows that a half-made set of temporaries
    // is refused as well.
    for (int failAt : {1, 2})
    {
        g_allocCalls = 0;
        g_failAtCall = failAt;
        const AllocBytesHook previous = SetAllocBytesHook(FailingAlloc);
        CRowOpExecutor executor(&op, &pair, keRowFnAuto);
        const int callsAtBind = g_allocCalls;
        const bool ran = executor.RunRow(&pair);
        SetAllocBytesHook(previous);
        // Binding itself still succeeds without the temporaries; the failure first shows in the
        // result of RunRow.
        EXPECT_TRUE(executor.chained) << failAt;
        EXPECT_FALSE(ran) << failAt;
        // Proves that the bind got as far as the failing call, so the case tested what it was
        // meant to.
        EXPECT_GE(callsAtBind, failAt);
        EXPECT_EQ(g_allocCalls, callsAtBind) << "a row allocated";
        EXPECT_EQ(0, std::memcmp(d, unchanged, 5));
    }

    CRowOpExecutor executor(&op, &pair, keRowFnAuto);
    ASSERT_TRUE(executor.chained);
    g_allocCalls = 0;
    // From here on each allocation fails, so a row that tried to allocate would be noticed by its
    // result as well as by the count.
    g_failAtCall = 0;
    const AllocBytesHook previous = SetAllocBytesHook(FailingAlloc);
    pair.dst.count = 6;  // wider than the bound pair
    const bool wideRan = executor.RunRow(&pair);
    pair.dst.count = 5;
    const bool ran = executor.RunRow(&pair);
    SetAllocBytesHook(previous);
    EXPECT_FALSE(wideRan);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_allocCalls, 0);
    // 1 + 9 = 10 shows that the addition ran exactly once: had the refused wide row touched the
    // pixels, this would be 19.
    EXPECT_EQ(d[0], 10);
    EXPECT_EQ(d[4], 14);
}
