// Interpolar: the value at the window's centre of the least-squares surface
// a + b1 u + b2 v + c1 u^2 + c2 v^2 fitted to the b x b window (b odd, >= 3;
// u, v the column and row offsets 0 .. b - 1 from the window's top-left).
#pragma once

#include "filter/RowGraph.h"

// With the window totals S = sum p, Su = sum u p, Sv = sum v p,
// Suu = sum u^2 p and Svv = sum v^2 p, the output is
//   ((((Su + Sv - Suu - Svv) / (b - 2)) + Su + Sv + S) * 15 / (b + 2) - 4 S) / (b * b)
// with every division truncating toward zero in that order, clamped to 0..255.
// The totals run incrementally down the columns and along the row (lag 1).
void GraphRowInterpolar(CRowGraphNode* node);
