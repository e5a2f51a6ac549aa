/*
 * Runs the block copy routines on guard-filled buffers and checks that exactly the requested bytes
 * change, then checks which routine the chooser picks and that the MMX copy leaves the FPU usable.
 * One table drives the copy tests: its flags tell whether the processor can run a routine and
 * whether widths, offsets and strides must be multiples of 16. CheckCopy builds fresh arenas for
 * each call, so no result depends on an earlier copy.
 */
#include "core/BlockCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"

namespace
{
constexpr uint8_t kGuard = 0xA5;

struct CRoutine
{
    const char* name;
    BlockCopyFn fn;
    bool aligned;  // needs 16-byte multiples everywhere
    bool mmx;
    bool sse;
};

// The plain entry asks for no processor feature, so the copy loops have a routine to run on any
// machine.
const CRoutine kRoutines[] = {
    {"plain", BlockCopyPlain, false, false, false},
    {"mmx", BlockCopyMmx, false, true, false},
    {"sse-unaligned", BlockCopySseUnaligned, false, false, true},
    {"sse-unaligned-stream", BlockCopySseUnalignedStream, false, false, true},
    {"sse-aligned", BlockCopySseAligned, true, false, true},
    {"sse-aligned-stream", BlockCopySseAlignedStream, true, false, true},
};

// A feature the routine does not need passes whatever the probe says. This must be asked before
// the call, since an instruction the processor lacks would end the whole test program.
bool Available(const CRoutine& r)
{
    const CCpuFeatures& cpu = GetCpuFeatures();
    return (!r.mmx || cpu.mmx) && (!r.sse || cpu.sse);
}

// A 64-byte aligned region inside a vector, guard-filled.
struct CArena
{
    std::vector<uint8_t> storage;
    // Points into storage, so a copied arena would still refer to the first one's buffer.
    uint8_t* base;

    // The base lands 1 to 64 bytes into the storage, which leaves at least 64 guard bytes behind
    // the region. Storage at 0x1010 gives 0x1050, rounded down to 0x1040, 48 bytes in.
    explicit CArena(size_t size) : storage(size + 128, kGuard)
    {
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data()) + 64;
        base = reinterpret_cast<uint8_t*>(p & ~uintptr_t{63});
    }
};

// Copies rows x bytes with the routine between arenas at the given byte
// offsets and strides (negative strides start at the last row) and checks
// every copied byte against the source and every other byte for the guard.
void CheckCopy(const CRoutine& routine, size_t bytes, int rows, size_t dstOffset, size_t srcOffset, ptrdiff_t dstStride,
               ptrdiff_t srcStride, std::mt19937& rng)
{
    // The last row ends at offset + (rows - 1) * |stride| + bytes, so offset + bytes must stay
    // within |stride| + 64.
    const size_t dstSpan = static_cast<size_t>(rows) * static_cast<size_t>(std::abs(dstStride)) + 64;
    const size_t srcSpan = static_cast<size_t>(rows) * static_cast<size_t>(std::abs(srcStride)) + 64;
    CArena dst(dstSpan);
    CArena src(srcSpan);
    for (size_t i = 0; i < srcSpan; ++i)
        src.base[i] = static_cast<uint8_t>(rng());
    uint8_t* d0 = dst.base + dstOffset + (dstStride < 0 ? (rows - 1) * -dstStride : 0);
    // Two rows with stride -304 start 304 bytes up and end at the offset itself, so no row falls
    // below the base.
    const uint8_t* s0 = src.base + srcOffset + (srcStride < 0 ? (rows - 1) * -srcStride : 0);
    routine.fn(d0, dstStride, s0, srcStride, rows, bytes);

    // The expected image covers the whole storage, guards on both sides included. Its own address
    // may be aligned differently, so positions are carried over as distances from the start of the
    // storage.
    std::vector<uint8_t> expected(dst.storage.size(), kGuard);
    const ptrdiff_t shift = dst.base - dst.storage.data();
    for (int r = 0; r < rows; ++r)
        std::memcpy(expected.data() + shift + (d0 - dst.base) + r * dstStride, s0 + r * srcStride, bytes);
    // A fatal failure leaves only this helper; the calling loop goes on with its next case.
    ASSERT_EQ(0, std::memcmp(expected.data(), dst.storage.data(), expected.size()))
        << routine.name << " bytes " << bytes << " rows " << rows << " offsets " << dstOffset << "/" << srcOffset
        << " strides " << dstStride << "/" << srcStride;
}

#if defined(__i386__) || defined(__x86_64__)
// The x87 tag word: 0xFFFF when every register is empty (no MMX state left).
unsigned FpuTagWord()
{
    return row_kernel_test::X87TagWord();
}
#endif
}  // namespace

TEST(BlockCopyTest, EveryRoutineMatchesMemcpyOverWidthsAndOffsets)
{
    std::mt19937 rng(1234);
    for (const CRoutine& routine : kRoutines)
    {
        if (!Available(routine))
            continue;
        std::vector<size_t> widths;
        if (routine.aligned)
        {
            for (size_t w = 16; w <= 1040; w += 16)
                widths.push_back(w);
        }
        else
        {
            for (size_t w = 1; w <= 300; ++w)
                widths.push_back(w);
            widths.insert(widths.end(), {511, 512, 513, 1000, 4099});
        }
        for (size_t w : widths)
        {
            const size_t step = routine.aligned ? 16 : 1;
            const size_t dstOffset = routine.aligned ? 16 * (w % 3) : w % 17;
            const size_t srcOffset = routine.aligned ? 16 * (w % 2) : (w * 7) % 19;
            // Rows lie at least two bytes apart, so an overrun hits guard bytes: width 7 gives 16
            // + 2 = 18, and aligned width 16 gives 48.
            const ptrdiff_t stride =
                static_cast<ptrdiff_t>((w + 2 * step + 15) / 16 * 16 + (routine.aligned ? 0 : w % 5));
            // The strides differ by 16, so a routine that steps both pointers by the same one
            // fails.
            CheckCopy(routine, w, 3, dstOffset, srcOffset, stride, stride + 16, rng);
            CheckCopy(routine, w, 2, dstOffset, srcOffset, -stride, stride, rng);
        }
    }
}

TEST(BlockCopyTest, UnalignedRoutinesCoverEveryDestinationPhase)
{
    std::mt19937 rng(99);
    for (const CRoutine& routine : kRoutines)
    {
        if (!Available(routine) || routine.aligned)
            continue;
        for (size_t dstOffset = 0; dstOffset < 16; ++dstOffset)
        {
            for (size_t srcOffset = 0; srcOffset < 16; srcOffset += 5)
            {
                // Widths 31 and 143 leave 15 bytes after whole 16-byte blocks, while 17, 129 and
                // 257 leave a single one. The strides run in opposite directions.
                for (size_t w : {16u, 17u, 31u, 127u, 128u, 129u, 143u, 257u})
                    CheckCopy(routine, w, 2, dstOffset, srcOffset, 400, -304, rng);
            }
        }
    }
}

TEST(BlockCopyTest, ChooserFollowsRowSizeAlignmentTotalAndProcessor)
{
    // Only the chooser is called, never the routine it returns, so 64 bytes serve for rows of 388.
    alignas(16) static uint8_t buffer[64];
    uint8_t* a = buffer;      // aligned
    uint8_t* u = buffer + 4;  // not aligned
    const CCpuFeatures none = {0, 0}, mmx = {1, 0}, sse = {1, 1};
    struct CCase
    {
        size_t bytes;
        uint8_t* dst;
        ptrdiff_t stride;
        uint64_t total;
        CCpuFeatures cpu;
        BlockCopyFn expected;
    };
    // Source address and stride stay multiples of 16 throughout, so the row size and the
    // destination's address and stride decide the alignment. Streaming starts between totals
    // 0x1FFFF and 0x20000.
    const CCase cases[] = {
        {15, a, -384, 15, sse, BlockCopyPlain},
        {16, a, -384, 16, none, BlockCopyPlain},
        {64, u, 64, 64, mmx, BlockCopyMmx},
        {384, a, -384, 384 * 341, sse, BlockCopySseAligned},  // 0x1FF80: not above the limit
        {384, a, -384, 0x20000, sse, BlockCopySseAlignedStream},
        {384, u, -384, 0x1FFFF, sse, BlockCopySseUnaligned},
        {384, u, -384, 0x20000, sse, BlockCopySseUnalignedStream},
        {388, a, -388, 388, sse, BlockCopySseUnaligned},            // stride and size off 16
        {384, a, -392, 0x40000, sse, BlockCopySseUnalignedStream},  // stride off 16
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.expected, ChooseBlockCopy(c.bytes, c.dst, c.stride, a, -384, c.total, c.cpu))
            << c.bytes << " bytes, total " << c.total;
}

#if defined(__i386__) || defined(__x86_64__)
// MMX registers share the x87 register file, and until they are marked empty again, later long
// double arithmetic can yield NaN.
TEST(BlockCopyTest, MmxCopyLeavesTheFpuStateClean)
{
    if (!GetCpuFeatures().mmx)
        GTEST_SKIP() << "no MMX";
    std::vector<uint8_t> src(1000, 7), dst(1000, 0);
    BlockCopyMmx(dst.data(), 200, src.data(), 200, 5, 150);
    EXPECT_EQ(0xFFFFu, FpuTagWord());
    // The volatile value keeps the multiplication from being done at compile time, so it really
    // runs after the copy.
    volatile long double x = 1.5L;
    EXPECT_EQ(3.0L, x * 2.0L);
}
#endif

#if defined(__SSE2__)
// The build itself requires SSE2, so the probe must find MMX and SSE.
TEST(BlockCopyTest, ProbeFindsTheInstructionsTheBuildRequires)
{
    EXPECT_EQ(1, GetCpuFeatures().mmx);
    EXPECT_EQ(1, GetCpuFeatures().sse);
}
#endif
