// Box and line blurs of the row graph, averaging through a shared cache of
// division tables.
//
// A division table for a divisor n has shift s (one less than the bit length
// of n) and 512 entries, entry i = trunc(clamp(i * 2^s / n + 0.9, 0, 255)); a
// window total S of n byte samples averages as table[S >> s].
#pragma once

#include "filter/RowGraph.h"

#include <cstdint>

constexpr int kDivisionTableCount = 32;
constexpr int kDivisionTableSize = 512;

struct CDivisionTable
{
    int32_t divisor;
    int32_t shift;
    int32_t users;
    uint8_t* table;  // kDivisionTableSize entries
};

// Shift s of a divisor n >= 1: the smallest c >= 1 with 2^c > n, less one.
int32_t DivisionTableShift(int32_t divisor);

// An entry for the divisor with one more user: an entry with the same divisor
// whatever its users, else the first unused entry from a rotating index,
// rebuilt. Null (cache unchanged) when all 32 have users or the divisor < 1.
CDivisionTable* AcquireDivisionTable(int32_t divisor);
void ReleaseDivisionTable(CDivisionTable* entry);

// Line directions of the line blur (parameter 10).
enum : int
{
    keLineVertical = 0,     // rows y - h .. y + h in column x
    keLineDiagonal = 1,     // row y + i, column x + i
    keLineHorizontal = 2,   // columns x - h .. x + h of row y
    keLineAntiDiagonal = 3  // row y + i, column x - i
};

// Square box mean of the window (forced odd, b = 2h + 1), divisor b * b.
// Column sums and the row total run incrementally (lag 1).
void GraphRowBlur(CRowGraphNode* node);

// Mean of the b samples along the direction of parameter 10, divisor b;
// running sums per column or per diagonal (lag 1). Another direction: error 3.
void GraphRowLineBlur(CRowGraphNode* node);
