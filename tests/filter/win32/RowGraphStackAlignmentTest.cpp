// Hosts may call the module with the stack aligned to 4 bytes only; the
// row graph's vectorised rows must not rely on more, on the calling thread
// or on the bands' threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "filter/RowGraph.h"
#include "filter/RowGraphReference.h"
#include "support/win32/MisalignedStack.h"

namespace
{

struct CGraphRun
{
    CRowGraphRequest request;
    int32_t bands;
    int result;
};

void RunGraph(void* argument)
{
    CGraphRun* run = static_cast<CGraphRun*>(argument);
    run->result = RunRowGraphOpInBands(run->request, run->bands);
}

TEST(RowGraphStackAlignmentTest, PrePassRunsOnAMisalignedStack)
{
    for (int bits : {8, 24})
        for (int32_t key : {6, 1, 5})
            for (int32_t bands : {1, 4})
            {
                CRefImage src(157, 90, bits);
                std::mt19937 rng(uint32_t(bits + key));
                for (uint8_t& b : src.bytes)
                    b = uint8_t(rng());
                CRefImage expected(157, 90, bits);
                CGraphRun aligned = {RefRequest(src, expected, key, 5, true), bands, -1};
                RunGraph(&aligned);
                ASSERT_EQ(aligned.result, 1);
                CRefImage out(157, 90, bits);
                CGraphRun misaligned = {RefRequest(src, out, key, 5, true), bands, -1};
                CallWithMisalignedStack(RunGraph, &misaligned);
                EXPECT_EQ(misaligned.result, 1);
                EXPECT_EQ(out.bytes, expected.bytes) << "key " << key << " bits " << bits << " bands " << bands;
            }
}

}  // namespace
