// MMX block copy. The moves are written in assembly so that they go through
// the MMX registers on every target (compilers may otherwise route __m64
// through other registers). The x87 registers share their state with MMX, so
// every statement declares them clobbered and the routine ends with EMMS.
#include "core/BlockCopy.h"

namespace
{
// 64 bytes through mm0..mm7.
inline void CopyRun64(uint8_t* d, const uint8_t* s)
{
    asm volatile(
        // clang-format off
        "movq   (%0), %%mm0\n\t"
        "movq  8(%0), %%mm1\n\t"
        // clang-format on
        "movq 16(%0), %%mm2\n\t"
        "movq 24(%0), %%mm3\n\t"
        "movq 32(%0), %%mm4\n\t"
        "movq 40(%0), %%mm5\n\t"
        "movq 48(%0), %%mm6\n\t"
        "movq 56(%0), %%mm7\n\t"
        // clang-format off
        "movq %%mm0,   (%1)\n\t"
        "movq %%mm1,  8(%1)\n\t"
        // clang-format on
        "movq %%mm2, 16(%1)\n\t"
        "movq %%mm3, 24(%1)\n\t"
        "movq %%mm4, 32(%1)\n\t"
        "movq %%mm5, 40(%1)\n\t"
        "movq %%mm6, 48(%1)\n\t"
        "movq %%mm7, 56(%1)\n\t"
        :
        : "r"(s), "r"(d)
        : "memory", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7", "st", "st(1)", "st(2)", "st(3)", "st(4)",
          "st(5)", "st(6)", "st(7)");
}

inline void CopyRun8(uint8_t* d, const uint8_t* s)
{
    asm volatile("movq (%0), %%mm0\n\t"
                 "movq %%mm0, (%1)\n\t"
                 :
                 : "r"(s), "r"(d)
                 : "memory", "mm0", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

inline void EndMmx()
{
    asm volatile("emms" ::: "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
}  // namespace

void BlockCopyMmx(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows, size_t bytes)
{
    for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    {
        size_t i = 0;
        for (; i + 64 <= bytes; i += 64)
            CopyRun64(dst + i, src + i);
        for (; i + 8 <= bytes; i += 8)
            CopyRun8(dst + i, src + i);
        for (; i < bytes; ++i)
            dst[i] = src[i];
    }
    EndMmx();
}
