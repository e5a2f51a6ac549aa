/*
 * Repeats, swaps and reverses runs of raw bytes in place; the two reversing functions walk from
 * opposite ends and exchange elements through SwapBytes.
 */
#include "drawing/ByteHelpers.h"

#include <cstring>

uint8_t* RepeatBytes(uint8_t* dst, const uint8_t* src, int length, int times)
{
    if (length <= 0 || times <= 0)
        return dst;
    // Widening before the multiplication keeps the total out of int range limits.
    const size_t run = static_cast<size_t>(length);
    const size_t total = run * static_cast<size_t>(times);
    if (dst != src)
        std::memcpy(dst, src, run);
    size_t done = run;
    while (done < total)
    {
        // The last copy is cut to what remains: length 3 and times 5 fill 3, 6, 12, then 15 bytes.
        const size_t chunk = done <= total - done ? done : total - done;
        std::memcpy(dst + done, dst, chunk);
        done += chunk;
    }
    return dst + total;
}

void SwapBytes(uint8_t* a, uint8_t* b, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void ReverseElements(uint8_t* data, int count, int step)
{
    if (count < 2 || step <= 0)
        return;
    uint8_t* lo = data;
    uint8_t* hi = data + static_cast<size_t>(count - 1) * static_cast<size_t>(step);
    // With an odd count the pointers meet on the middle element, which stays put.
    while (lo < hi)
    {
        SwapBytes(lo, hi, step);
        lo += step;
        hi -= step;
    }
}

void SwapReversed(uint8_t* a, uint8_t* b, int count, int step)
{
    if (count < 1 || step <= 0 || a == b)
        return;
    uint8_t* hi = b + static_cast<size_t>(count - 1) * static_cast<size_t>(step);
    for (int i = 0; i < count; ++i)
    {
        SwapBytes(a, hi, step);
        a += step;
        hi -= step;
    }
}
