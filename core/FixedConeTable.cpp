/*
 * Pairs each quadrant row with its own mirror image: pairs[0][1] becomes (2934, 978).
 */
#include "core/FixedConeTable.h"

void BuildFixedConeTable(CFixedConeTable* table)
{
    for (int r = 0; r < kFixedConeSize; ++r)
        for (int k = 0; k < kFixedConeSize; ++k)
            table->pairs[r][k] =
                CFixedConePair{kFixedConeQuadrant[r][k], kFixedConeQuadrant[r][kFixedConeSize - 1 - k]};
}
