// The fixed cone table of the antialias resolve (factor 4): a cone of
// height 3912 and radius 4 sub-samples, stored as a 5 x 5 quadrant Q.
//
// T[r][k] = (Q[r][k], Q[r][4 - k]): the first weight goes to the pixel a
// sub-sample lies in, the second to its right neighbour. A sub-sample in
// sub-row s, column k of its pixel adds T[s][k] to its pixel row and
// T[4 - s][k] to the row below, so a fully covered pixel gathers 65512.
// Built at module load with the library's ordered globals.
#pragma once

#include <cstdint>

constexpr int kFixedConeSize = 5;

constexpr uint16_t kFixedConeQuadrant[kFixedConeSize][kFixedConeSize] = {
    {3912, 2934, 1956, 978, 0},
    {2934, 2529, 1725, 819, 0},
    {1956, 1725, 1145, 385, 0},
    {978, 819, 385, 0, 0},
    {0, 0, 0, 0, 0},
};

struct CFixedConePair
{
    uint16_t pixel;  // weight for the sub-sample's own pixel
    uint16_t right;  // weight for its right neighbour
};

struct CFixedConeTable
{
    CFixedConePair pairs[kFixedConeSize][kFixedConeSize];
};

void BuildFixedConeTable(CFixedConeTable* table);
