// Hosts may call the module with the stack aligned to 4 bytes only; the
// SSE2 rows and everything around them must not rely on more.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../SharpenTestSupport.h"
#include "core/JResult.h"
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlaneBands.h"
#include "filter/SharpenPlaneRows.h"

namespace
{

// Calls fn with the stack pointer 4 bytes off the 16-byte grid the compiler
// assumes at function entry.
void CallWithMisalignedStack(void (*fn)(void*), void* argument)
{
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "subl $8, %%esp\n\t"
        "pushl %1\n\t"
        "call *%0\n\t"
        "movl %%esi, %%esp\n\t"
        :
        : "r"(fn), "r"(argument)
        : "esi", "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
          "xmm7");
}

struct CRun
{
    const CTestPlane* source;
    CTestPlane* out;
    int threads;
    int radius;
    int status;
};

void RunPlane(void* argument)
{
    CRun* run = static_cast<CRun*>(argument);
    CSharpenPlaneOptions options;
    options.threads = run->threads;
    run->status = SharpenPlaneWith(options, run->out->Rows(), run->source->Rows(), run->source->Columns(),
                                   run->source->RowCount(), 2.0 * run->radius + 1.0, 3.0, 1.0, 2.0, nullptr);
}

TEST(SharpenStackAlignmentTest, EngineRunsOnAMisalignedStack)
{
    CSeededRandom random(12);
    CTestPlane source(67, 130);
    FillRandom(source, random, 0);
    for (int radius : {1, 2, 3, 10})
        for (int threads : {1, 4})
        {
            CTestPlane expected(67, 130);
            CRun aligned = {&source, &expected, threads, radius, -1};
            RunPlane(&aligned);
            ASSERT_EQ(aligned.status, keErrNone);
            CTestPlane out(67, 130);
            CRun misaligned = {&source, &out, threads, radius, -1};
            CallWithMisalignedStack(RunPlane, &misaligned);
            EXPECT_EQ(misaligned.status, keErrNone);
            EXPECT_EQ(out.Cells(), expected.Cells()) << "radius " << radius << " threads " << threads;
        }
}

}  // namespace
