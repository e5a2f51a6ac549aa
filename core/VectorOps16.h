// Vector kernels on arrays of 16-bit elements: two tables of twenty
// functions, one for signed (CVectorOps16) and one for unsigned elements
// (CVectorOpsU16), each in a portable and an MMX form.
//
// Arguments a, b, c are arrays of count elements; a result keeps the low 16
// bits of the integer arithmetic. A real argument v is truncated toward zero
// (TruncateToInt) before use. Entries whose effect does not depend on
// signedness compute the same bits in both tables; PackToBytes, CopyClamped,
// DivideByConstant, MinMax and ShiftRight have a signed and an unsigned form.
//
// The MMX tables replace seven entries each (signed: PackToBytes,
// UnpackBytes, Add, MultiplyAdd, AddScaled, Or, Convolve; unsigned:
// PackToBytes, UnpackBytes, Add, And, MultiplyAdd, Or, Convolve). They work
// in blocks of 32 elements held in 64-bit registers, finish the rest element
// by element and clear the MMX state before returning; every MMX entry gives
// exactly the bits of the portable entry it replaces.
//
// The four tables are constant data, initialised before any code runs, so
// they are read from any thread without a lock and never change.
#pragma once

#include <cmath>
#include <cstdint>

template <class T>
struct CVectorOpsSubset;

template <class T>
struct CVectorOps
{
    // 0: a[i] = v truncated.
    void (*Fill)(T* a, double v, int count);
    // 1: out[i] = a[i] clamped to 0..255.
    void (*PackToBytes)(uint8_t* out, const T* a, int count);
    // 2: a[i] = in[i].
    void (*UnpackBytes)(T* a, const uint8_t* in, int count);
    // 3: a[i] = b[i]; negative values give 0 (signed); a plain copy (unsigned).
    void (*CopyClamped)(T* a, const T* b, int count);
    // 4: a[i] = b[i] (a block move).
    void (*CopyWords)(T* a, const T* b, int count);
    // 5: a[i] += b[i].
    void (*Add)(T* a, const T* b, int count);
    // 6: a[i] &= b[i].
    void (*And)(T* a, const T* b, int count);
    // 7: a[i] -= b[i].
    void (*Subtract)(T* a, const T* b, int count);
    // 8: k = v truncated; a[i] += k when k is not 0.
    void (*AddConstant)(T* a, double v, int count);
    // 9: a[i] = b[i] + c[i].
    void (*Sum)(T* a, const T* b, const T* c, int count);
    // 10: a[i] += b[i] * c[i].
    void (*MultiplyAdd)(T* a, const T* b, const T* c, int count);
    // 11: k = v truncated; 0: nothing; 1: Add; else a[i] += k * b[i].
    void (*AddScaled)(T* a, const T* b, double v, int count);
    // 12: k = v truncated; 2^s with s > 0: a[i] >>= s (arithmetic signed,
    // logical unsigned); 1: nothing; otherwise a[i] / k toward zero. A v
    // strictly between -1 and 1 (k = 0) changes nothing.
    void (*DivideByConstant)(T* a, double v, int count);
    // 13: the smallest and largest element. Both start at a[0]; count below
    // 1 writes 0 to both.
    void (*MinMax)(T* outMin, T* outMax, const T* a, int count);
    // 14: a[i] = b[i] | c[i].
    void (*Or)(T* a, const T* b, const T* c, int count);
    // 15: s 0 (or negative): nothing; else a[i] >>= s (arithmetic signed,
    // logical unsigned); s above 15 acts as 16.
    void (*ShiftRight)(T* a, int s, int count);
    // 16: a[i] <<= s; negative s: nothing; s above 15 gives 0.
    void (*ShiftLeft)(T* a, int s, int count);
    // 17: when outCount = inCount - tapCount + 1 (and outCount > 0): out is
    // cleared, then out[j] += RoundTap(taps[t]) * in[t + j] for every tap t
    // and output j; otherwise nothing changes.
    void (*Convolve)(T* out, int outCount, const T* in, int inCount, const double* taps, int tapCount);
    // 18: a[i] = v (low 16 bits).
    void (*FillWord)(T* a, int v, int count);
    // 19: copies entries 0..5, 7..12 and 17 of the table into the subset.
    void (*CopySubset)(CVectorOpsSubset<T>* out, const CVectorOps<T>* table);
};

// Thirteen entries of a table, in this order.
template <class T>
struct CVectorOpsSubset
{
    void (*Fill)(T* a, double v, int count);
    void (*PackToBytes)(uint8_t* out, const T* a, int count);
    void (*UnpackBytes)(T* a, const uint8_t* in, int count);
    void (*CopyClamped)(T* a, const T* b, int count);
    void (*CopyWords)(T* a, const T* b, int count);
    void (*Add)(T* a, const T* b, int count);
    void (*Subtract)(T* a, const T* b, int count);
    void (*AddConstant)(T* a, double v, int count);
    void (*Sum)(T* a, const T* b, const T* c, int count);
    void (*MultiplyAdd)(T* a, const T* b, const T* c, int count);
    void (*AddScaled)(T* a, const T* b, double v, int count);
    void (*DivideByConstant)(T* a, double v, int count);
    void (*Convolve)(T* out, int outCount, const T* in, int inCount, const double* taps, int tapCount);
};

using CVectorOps16 = CVectorOps<int16_t>;
using CVectorOpsU16 = CVectorOps<uint16_t>;
using CVectorOpsSubset16 = CVectorOpsSubset<int16_t>;
using CVectorOpsSubsetU16 = CVectorOpsSubset<uint16_t>;

// The MMX table of the element type when IsMmxUsable (asked at every call),
// else the portable table.
const CVectorOps16* GetVectorOps16();
const CVectorOpsU16* GetVectorOpsU16();

// The four tables themselves (tests compare them entry by entry).
extern const CVectorOps16 VectorOps16Portable;
extern const CVectorOps16 VectorOps16Mmx;
extern const CVectorOpsU16 VectorOpsU16Portable;
extern const CVectorOpsU16 VectorOpsU16Mmx;

// A real value truncated toward zero; NaN gives 0 and values beyond the int
// range give its ends.
inline int TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// A convolution tap rounded to the nearest integer, halves away from zero.
inline int RoundTap(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0 || v <= -2147483648.0)
        return TruncateToInt(v);
    return static_cast<int>(std::lround(v));
}

// The low 16 bits of a 32-bit result as an element, and an element's 16 bits
// as an unsigned word: the arithmetic of every entry.
template <class T>
inline T VecLow16(uint32_t v)
{
    return static_cast<T>(static_cast<uint16_t>(v));
}

template <class T>
inline uint32_t VecBits(T v)
{
    return static_cast<uint16_t>(v);
}

// ---- MMX entries (VectorOps16Mmx.cpp) -----------------------------------------

void Vec16_PackToBytes_Mmx(uint8_t* out, const int16_t* a, int count);
void VecU16_PackToBytes_Mmx(uint8_t* out, const uint16_t* a, int count);
void Vec16_UnpackBytes_Mmx(int16_t* a, const uint8_t* in, int count);
void VecU16_UnpackBytes_Mmx(uint16_t* a, const uint8_t* in, int count);
void Vec16_Add_Mmx(int16_t* a, const int16_t* b, int count);
void VecU16_Add_Mmx(uint16_t* a, const uint16_t* b, int count);
void VecU16_And_Mmx(uint16_t* a, const uint16_t* b, int count);
void Vec16_MultiplyAdd_Mmx(int16_t* a, const int16_t* b, const int16_t* c, int count);
void VecU16_MultiplyAdd_Mmx(uint16_t* a, const uint16_t* b, const uint16_t* c, int count);
void Vec16_AddScaled_Mmx(int16_t* a, const int16_t* b, double v, int count);
void Vec16_Or_Mmx(int16_t* a, const int16_t* b, const int16_t* c, int count);
void VecU16_Or_Mmx(uint16_t* a, const uint16_t* b, const uint16_t* c, int count);
void Vec16_Convolve_Mmx(int16_t* out, int outCount, const int16_t* in, int inCount, const double* taps, int tapCount);
void VecU16_Convolve_Mmx(uint16_t* out, int outCount, const uint16_t* in, int inCount, const double* taps,
                         int tapCount);
