// Byte-run helpers of the image reader's outside fill and block flips.
// Lengths and counts are signed; a non-positive one does nothing.
#pragma once

#include <cstdint>

// Writes length bytes of src to dst and repeats them until length * times
// bytes are written, doubling the run already written. src may equal dst
// (the first run is then already in place) but must not otherwise overlap the
// destination. Returns dst + length * times (dst when that is 0 or less).
uint8_t* RepeatBytes(uint8_t* dst, const uint8_t* src, int length, int times);

// Exchanges length bytes of two non-overlapping buffers.
void SwapBytes(uint8_t* a, uint8_t* b, int length);

// Reverses the order of count elements of step bytes in place.
void ReverseElements(uint8_t* data, int count, int step);

// Exchanges element i of a with element count - 1 - i of b, for every i;
// elements are step bytes. a and b must not overlap (a == b leaves them as
// they are).
void SwapReversed(uint8_t* a, uint8_t* b, int count, int step);
