// Per-sample row functions of the row graph (window 1): copy, difference,
// absolute value, mean of two, and channel extraction and merging.
#pragma once

#include "filter/RowGraph.h"

#include <cstdint>
#include <cstring>

// Signed 32-bit samples, read and written without alignment assumptions.
inline int32_t LoadGraphSample32(const uint8_t* row, int32_t x)
{
    int32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
}
inline void StoreGraphSample32(uint8_t* row, int32_t x, int32_t v)
{
    std::memcpy(row + 4 * x, &v, 4);
}

// v / 2^s rounded toward minus infinity (an arithmetic right shift).
inline int32_t GraphShiftFloor(int32_t v, int s)
{
    return v >= 0 ? v >> s : -((-v + (1 << s) - 1) >> s);
}

// v * 2^s for 0 <= s <= 30 without shifting a negative value.
inline int32_t GraphShiftUp(int32_t v, int s)
{
    return v * (int32_t(1) << s);
}

// The input row, output bytes x width bytes.
void GraphRowCopy(CRowGraphNode* node);

// Signed 32-bit output = input 0 - input 1 (byte inputs).
void GraphRowDifference(CRowGraphNode* node);

// Byte = (|x| << parameter 4) kept to 8 bits, x a signed 32-bit input (or a
// byte, when the input carries bytes).
void GraphRowAbsolute(CRowGraphNode* node);

// (input 0 + input 1) >> 1.
void GraphRowMeanOfTwo(CRowGraphNode* node);

// One byte per pixel from whole pixels (selector = parameter 3, pixel size =
// parameter 4 bits):
//   24/32, 0..2: byte 0 (B), 1 (G) or 2 (R)
//   24/32, 3 or 6: (150 G + 77 R + 29 B) >> 8
//   24/32, 4 or 7: ((128 B - 85 G - 43 R) >> 8) + 128, kept to 8 bits
//   24/32, 5 or 8: ((128 R - 107 G - 21 B) >> 8) + 128, kept to 8 bits
//   32, 10: byte 3;  16, 9 or 10: byte 0 or 1;  anything else: error 3.
void GraphRowExtractChannel(CRowGraphNode* node);

// Whole pixels of the output row from channel streams (colour model =
// parameter 2, pixel size = parameter 4 bits):
//   24/32, model 0: bytes 0..2 from inputs 0..2 (exactly three)
//   24/32, model 1 or 2: Y, Cb, Cr = inputs 0..2,
//     R = (128 Y + 179 Cr - 22912) >> 7, G = (128 Y - 44 Cb - 92 Cr + 17408) >> 7,
//     B = (128 Y + 227 Cb - 29056) >> 7, each clamped to 0..255
//   16, model 3: input 0 into byte 0, input 1 (when present) into byte 1
//   anything else: error 3. Bytes not named are left as they are.
void GraphRowMergeChannels(CRowGraphNode* node);
