// The networks of the two most common windows, 3 and 5, as tables the
// SSE2 rows unroll at compile time so that every slot lives in a register:
// exactly the operations, slots, inputs and outputs CSharpenNetwork builds
// for BuildSort(a) and BuildWindowSelect(a, a * a / 2).
#pragma once

#include <cstdint>

// One compare step on numbered slots; a table's steps must run in order, since later ones read
// what earlier ones left. The sort tables put a values in ascending order, and the select tables
// merge a ascending runs of a values into their smallest, median and largest. Inputs give each
// value's starting slot and Outputs the slots where the results end, so the three tables of a
// network only make sense together.
struct CSharpenFixedOp
{
    uint8_t a;
    uint8_t b;
    // Takes the smaller value, usually in place of an operand, so both operands must be read
    // before either result is written.
    uint8_t low;
    uint8_t high;
    // Kind 1 writes only low and kind 2 only high; the other field is then a filler 0, not a
    // destination. In the 3 window, {4, 6, 0, 6, 2} must leave slot 0 alone because {7, 0, 0, 0,
    // 2} still reads it.
    uint8_t kind;  // CSharpenNetwork's keOpMinMax, keOpMin or keOpMax
};

inline constexpr int kSharpenSort3Slots = 3;
inline constexpr CSharpenFixedOp kSharpenSort3Ops[] = {{0, 1, 1, 0, 0}, {1, 2, 2, 1, 0}, {0, 1, 1, 0, 0}};
inline constexpr uint8_t kSharpenSort3Inputs[] = {0, 1, 2};
// Smallest first: 5, 9, 2 end as 9, 5, 2 in slots 0 to 2, read back as 2, 5, 9.
inline constexpr uint8_t kSharpenSort3Outputs[] = {2, 1, 0};

inline constexpr int kSharpenSelect3Slots = 9;
// Slots 0-2, 3-5 and 6-8 must each hold an ascending run: the smallest is sought only among slots
// 0, 3 and 6.
inline constexpr CSharpenFixedOp kSharpenSelect3Ops[] = {
    {0, 3, 3, 0, 0}, {2, 5, 5, 2, 0}, {5, 0, 0, 5, 0}, {1, 4, 4, 1, 0}, {4, 0, 0, 4, 0}, {1, 5, 5, 1, 0},
    {6, 3, 3, 6, 0}, {1, 6, 6, 1, 0}, {8, 4, 4, 8, 0}, {4, 6, 0, 6, 2}, {8, 1, 0, 1, 2}, {7, 0, 0, 0, 2},
    {2, 0, 0, 2, 0}, {5, 0, 0, 0, 1}, {0, 6, 0, 6, 2}, {2, 1, 0, 1, 2},
};
inline constexpr uint8_t kSharpenSelect3Inputs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// Smallest, median, largest: runs 1 4 9, 2 5 7 and 3 6 8 give 1, 5, 9.
inline constexpr uint8_t kSharpenSelect3Outputs[] = {3, 6, 1};

inline constexpr int kSharpenSort5Slots = 5;
inline constexpr CSharpenFixedOp kSharpenSort5Ops[] = {
    {0, 1, 1, 0, 0}, {2, 3, 3, 2, 0}, {1, 3, 3, 1, 0}, {0, 2, 2, 0, 0}, {2, 1, 1, 2, 0},
    {3, 4, 4, 3, 0}, {2, 3, 3, 2, 0}, {1, 3, 3, 1, 0}, {0, 2, 2, 0, 0},
};
inline constexpr uint8_t kSharpenSort5Inputs[] = {0, 1, 2, 3, 4};
// Ascending order again, though the slots are not: 7, 1, 9, 3, 5 leave 5 in slot 1 and 7 in slot
// 2.
inline constexpr uint8_t kSharpenSort5Outputs[] = {4, 3, 1, 2, 0};

inline constexpr int kSharpenSelect5Slots = 25;
inline constexpr CSharpenFixedOp kSharpenSelect5Ops[] = {
    {0, 5, 5, 0, 0},     {4, 9, 9, 4, 0},     {9, 0, 0, 9, 0},     {2, 7, 7, 2, 0},     {7, 0, 0, 7, 0},
    {2, 9, 9, 2, 0},     {1, 6, 6, 1, 0},     {3, 8, 8, 3, 0},     {8, 1, 1, 8, 0},     {6, 0, 0, 6, 0},
    {1, 7, 7, 1, 0},     {8, 9, 9, 8, 0},     {3, 2, 2, 3, 0},     {10, 15, 15, 10, 0}, {14, 19, 19, 14, 0},
    {19, 10, 10, 19, 0}, {12, 17, 17, 12, 0}, {17, 10, 10, 17, 0}, {12, 19, 19, 12, 0}, {11, 16, 16, 11, 0},
    {13, 18, 18, 13, 0}, {18, 11, 11, 18, 0}, {16, 10, 10, 16, 0}, {11, 17, 17, 11, 0}, {18, 19, 19, 18, 0},
    {13, 12, 12, 13, 0}, {20, 5, 5, 20, 0},   {3, 20, 20, 3, 0},   {24, 1, 1, 24, 0},   {1, 20, 20, 1, 0},
    {24, 3, 3, 24, 0},   {22, 6, 6, 22, 0},   {8, 22, 22, 8, 0},   {6, 20, 20, 6, 0},   {22, 1, 1, 22, 0},
    {8, 3, 3, 8, 0},     {21, 0, 0, 21, 0},   {4, 21, 21, 4, 0},   {9, 21, 21, 9, 0},   {23, 7, 7, 23, 0},
    {2, 23, 23, 2, 0},   {7, 21, 21, 7, 0},   {23, 9, 9, 23, 0},   {2, 4, 4, 2, 0},     {0, 20, 20, 0, 0},
    {21, 6, 6, 21, 0},   {7, 1, 1, 7, 0},     {9, 22, 22, 9, 0},   {23, 3, 3, 23, 0},   {4, 8, 8, 4, 0},
    {2, 24, 24, 2, 0},   {15, 5, 5, 15, 0},   {13, 9, 9, 13, 0},   {9, 15, 0, 15, 2},   {11, 21, 0, 21, 2},
    {4, 21, 21, 4, 0},   {21, 15, 15, 0, 1},  {4, 13, 0, 13, 2},   {16, 0, 0, 0, 2},    {23, 0, 0, 0, 1},
    {18, 7, 7, 18, 0},   {2, 18, 0, 18, 2},   {7, 0, 0, 0, 2},     {0, 15, 0, 15, 2},   {18, 13, 0, 13, 2},
    {10, 20, 0, 20, 2},  {14, 3, 3, 14, 0},   {3, 20, 0, 20, 2},   {19, 1, 0, 1, 2},    {24, 1, 1, 24, 0},
    {1, 20, 20, 0, 1},   {24, 14, 0, 14, 2},  {17, 6, 0, 6, 2},    {8, 6, 6, 0, 1},     {12, 22, 22, 0, 1},
    {22, 6, 0, 6, 2},    {6, 20, 20, 0, 1},   {20, 15, 0, 15, 2},  {14, 13, 0, 13, 2},
};
inline constexpr uint8_t kSharpenSelect5Inputs[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
};
// Smallest, median and largest of the 25, given five ascending runs of five.
inline constexpr uint8_t kSharpenSelect5Outputs[] = {5, 15, 13};
