// Median of the b x b window (b odd, h = b / 2): the smallest value v whose
// count of samples at or below v exceeds b * b / 2.
#pragma once

#include "filter/RowGraph.h"

// A 256-bin histogram of the window at column 0 is kept in the scratch and
// moved down one row per call (lag 1); along the row a working copy slides
// one column at a time while the median bin and the count below it follow.
void GraphRowMedian(CRowGraphNode* node);
