// The MMX protocol of the row tables, end to end on a synthetic operation: an
// MMX row overrides the portable row of its pair, gives its bytes exactly,
// and leaves the floating-point state clean (_mm_empty at its end).
#include <gtest/gtest.h>

#include <mmintrin.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"
#include "core/RowOp.h"
#include "core/RowOpExecutor.h"

namespace
{
// dst = min(255, dst + src) on every byte of BGRA pixels.
void AddSat_BGRA_BGRA(const CRowOp*, const CRowPair* p)
{
    for (int i = 0; i < 4 * p->dst.count; ++i)
        p->dst.pixels[i] = static_cast<uint8_t>(std::min(255, p->dst.pixels[i] + p->src.pixels[i]));
}

// Two pixels per step with saturating byte adds.
void AddSat_BGRA_BGRA_Mmx(const CRowOp*, const CRowPair* p)
{
    uint8_t* d = p->dst.pixels;
    const uint8_t* s = p->src.pixels;
    int n = p->dst.count;
    for (; n >= 2; n -= 2, d += 8, s += 8)
    {
        __m64 a, b;
        std::memcpy(&a, d, 8);
        std::memcpy(&b, s, 8);
        const __m64 sum = _mm_adds_pu8(a, b);
        std::memcpy(d, &sum, 8);
    }
    for (int i = 0; i < 4 * n; ++i)
        d[i] = static_cast<uint8_t>(std::min(255, d[i] + s[i]));
    _mm_empty();
}

const CRowOpTableEntry kAddSatTable[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, AddSat_BGRA_BGRA},
    {keFormatBGRA, keFormatBGRA, keRowVariantMMX, AddSat_BGRA_BGRA_Mmx},
    {0, 0, 0, nullptr},
};

class CAddSatOp : public CRowOp
{
public:
    CAddSatOp() : CRowOp(keRoRowPlusEqual) {}
    CRowOp* Clone() const override { return new CAddSatOp(*this); }
    RowOpFn Lookup(int d, int s, int mode, int) const override { return LookupRowOpFn(kAddSatTable, d, s, mode); }
};
}  // namespace

using row_kernel_test::X87TagWord;

TEST(RowOpMmxTest, MmxRowEqualsPortableAndLeavesStateClean)
{
    if (!IsMmxUsable())
        GTEST_SKIP() << "no MMX";
    EXPECT_EQ(LookupRowOpFn(kAddSatTable, keFormatBGRA, keFormatBGRA, keRowFnAuto), &AddSat_BGRA_BGRA_Mmx);

    std::mt19937 rng(51);
    CAddSatOp op;
    for (int n = 1; n <= 67; ++n)
    {
        std::vector<uint8_t> src(4 * n), portable(4 * n + 8), mmx;
        for (auto& b : src)
            b = static_cast<uint8_t>(rng());
        for (auto& b : portable)
            b = static_cast<uint8_t>(rng());
        mmx = portable;

        CRowPair pair{};
        pair.dst = {keFormatBGRA, n, portable.data(), 0, nullptr, 0, 0, 0, 0};
        pair.src = {keFormatBGRA, n, src.data(), 0, nullptr, 0, 0, 0, 0};
        CRowOpExecutor portableExecutor(&op, &pair, keRowFnPortable);
        ASSERT_EQ(portableExecutor.fn, &AddSat_BGRA_BGRA);
        portableExecutor.RunRow(&pair);

        pair.dst.pixels = mmx.data();
        CRowOpExecutor mmxExecutor(&op, &pair, keRowFnMMX);
        ASSERT_EQ(mmxExecutor.fn, &AddSat_BGRA_BGRA_Mmx);
        mmxExecutor.RunRow(&pair);
#if defined(__i386__) || defined(__x86_64__)
        ASSERT_EQ(X87TagWord(), 0xFFFF) << n;
#endif
        ASSERT_EQ(mmx, portable) << n;
    }
    // Floating-point arithmetic still works after the rows.
    volatile double third = 1.0;
    third /= 3.0;
    EXPECT_DOUBLE_EQ(third * 3.0, 1.0);
}
