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
#include "support/win32/MisalignedStack.h"

namespace
{

// Carries the arguments and the answer of one run, because CallWithMisalignedStack passes a single
// pointer. The planes are borrowed and must outlive the call.
struct CRun
{
    const CTestPlane* source;
    CTestPlane* out;
    int threads;
    int radius;
    int status;
};

// Has the plain function signature that the misaligned call needs, so the result goes back through
// status.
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
    // A row of 67 bytes is 4 x 16 + 3, so it does not fill whole SSE2 registers.
    CTestPlane source(67, 130);
    FillRandom(source, random, 0);
    for (int radius : {1, 2, 3, 10})
        for (int threads : {1, 4})
        {
            CTestPlane expected(67, 130);
            // The normal call with the same radius and thread count supplies the expected plane,
            // so a difference points to the stack alone.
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
