// Portable entries of the 16-bit vector tables and the four tables.
//
// Each entry is a template over the element type; the signed and unsigned
// tables take their own instantiation. Arithmetic runs in 32-bit unsigned
// words and keeps the low 16 bits, which is the same for both element types.
#include "core/VectorOps16.h"

#include <cstring>
#include <type_traits>

#include "core/PixelMath.h"
#include "core/RowOp.h"

namespace
{
// The constant is converted once, then reduced to its low 16 bits: 65537.0 fills with 1.
template <class T>
void VecFill(T* a, double v, int count)
{
    const T k = VecLow16<T>(static_cast<uint32_t>(TruncateToInt(v)));
    for (int i = 0; i < count; ++i)
        a[i] = k;
}

template <class T>
void VecPackToBytes(uint8_t* out, const T* a, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = ClampToByte(a[i]);
}

// Each byte value 0 to 255 fits both element types, so no clamping is needed.
template <class T>
void VecUnpackBytes(T* a, const uint8_t* in, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = in[i];
}

// Only negative values change, to 0; there is no upper limit, so 300 stays 300.
template <class T>
void VecCopyClamped(T* a, const T* b, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = b[i] < 0 ? T(0) : b[i];
}

template <class T>
void VecCopyWords(T* a, const T* b, int count)
{
    // The test keeps a negative count from turning into a huge size_t. With memmove the two ranges
    // may overlap.
    if (count > 0)
        std::memmove(a, b, static_cast<size_t>(count) * sizeof(T));
}

// Wraps instead of saturating: 30000 + 10000 is stored as 40000 in uint16_t and as -25536 in
// int16_t.
template <class T>
void VecAdd(T* a, const T* b, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + VecBits(b[i]));
}

template <class T>
void VecAnd(T* a, const T* b, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) & VecBits(b[i]));
}

// Wraps below zero as well: 3 - 5 gives -2 in int16_t and 65534 in uint16_t.
template <class T>
void VecSubtract(T* a, const T* b, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) - VecBits(b[i]));
}

template <class T>
void VecAddConstant(T* a, double v, int count)
{
    // A negative constant becomes its two's complement word, so adding it subtracts modulo 65536.
    const uint32_t k = static_cast<uint32_t>(TruncateToInt(v));
    if (k == 0)
        return;
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + k);
}

template <class T>
void VecSum(T* a, const T* b, const T* c, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(b[i]) + VecBits(c[i]));
}

// Accumulates into a and keeps the low half of each product: 300 * 300 = 90000 adds 24464.
// Unsigned words keep large products free of signed overflow.
template <class T>
void VecMultiplyAdd(T* a, const T* b, const T* c, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + VecBits(b[i]) * VecBits(c[i]));
}

template <class T>
void VecAddScaled(T* a, const T* b, double v, int count)
{
    const int k = TruncateToInt(v);
    if (k == 0)
        return;
    if (k == 1)
    {
        VecAdd(a, b, count);
        return;
    }
    // The low 16 bits of the factor are enough for a 16-bit result. With k = -1, m is 65535, so a
    // = 10 and b = 3 give 196615, whose low word is 7.
    const uint32_t m = static_cast<uint16_t>(k);
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + m * VecBits(b[i]));
}

// Divides by the constant after its conversion to int. A divisor of 0 leaves the array unchanged,
// just as 1 does, so there is no division by zero.
template <class T>
void VecDivideByConstant(T* a, double v, int count)
{
    const int k = TruncateToInt(v);
    if (k == 0 || k == 1)
        return;
    // A power of two has a single bit set: 8 & 7 is 0, but 6 & 5 is 4. Negative divisors go to the
    // general loop.
    if (k > 0 && (k & (k - 1)) == 0)
    {
        int s = 0;
        while ((1 << s) != k)
            ++s;
        // A shift rounds negative values down, so -3 divided by 2 gives -2, whereas the general
        // loop rounds toward zero and gives -2 for -7 / 3.
        for (int i = 0; i < count; ++i)
            a[i] = static_cast<T>(a[i] >> s);  // arithmetic for int16_t, logical for uint16_t
        return;
    }
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(static_cast<uint32_t>(static_cast<long long>(a[i]) / k));
}

template <class T>
void VecMinMax(T* outMin, T* outMax, const T* a, int count)
{
    // Both outputs are written even without input, so the caller can read them for a count of 0 or
    // less.
    if (count < 1)
    {
        *outMin = 0;
        *outMax = 0;
        return;
    }
    // Both limits start from the same element, so lo never exceeds hi and a value below lo cannot
    // also be above hi; the else is therefore enough.
    T lo = a[0];
    T hi = a[0];
    for (int i = 0; i < count; ++i)
    {
        if (a[i] < lo)
            lo = a[i];
        else if (a[i] > hi)
            hi = a[i];
    }
    *outMin = lo;
    *outMax = hi;
}

template <class T>
void VecOr(T* a, const T* b, const T* c, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(b[i]) | VecBits(c[i]));
}

template <class T>
void VecShiftRight(T* a, int s, int count)
{
    if (s <= 0)
        return;
    // Limits the shift to one that is defined for a promoted int. At 16 a uint16_t becomes 0, and
    // an int16_t becomes 0 or -1 by its sign.
    if (s > 16)
        s = 16;
    for (int i = 0; i < count; ++i)
        a[i] = static_cast<T>(a[i] >> s);
}

template <class T>
void VecShiftLeft(T* a, int s, int count)
{
    if (s < 0)
        return;
    // From 16 up, every low bit is shifted out and the result is 0; the limit also avoids an
    // undefined shift of 32 or more.
    if (s > 16)
        s = 16;
    for (int i = 0; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) << s);
}

template <class T>
void VecConvolve(T* out, int outCount, const T* in, int inCount, const double* taps, int tapCount)
{
    // Only positions where all taps lie inside the input count: 10 inputs and 3 taps need outCount
    // 8. Any other combination returns with out untouched.
    if (outCount <= 0 || outCount != inCount - tapCount + 1)
        return;
    // The output is cleared and then accumulated tap by tap, so out must not overlap in.
    for (int j = 0; j < outCount; ++j)
        out[j] = 0;
    for (int t = 0; t < tapCount; ++t)
    {
        // Taps are applied in order, not reversed, and no scaling follows: tap words 1, 1 over 1,
        // 2, 3 give 3, 5. A negative tap works through its low word, modulo 65536.
        const uint32_t k = static_cast<uint16_t>(RoundTap(taps[t]));
        for (int j = 0; j < outCount; ++j)
            out[j] = VecLow16<T>(VecBits(out[j]) + k * VecBits(in[t + j]));
    }
}

// Takes an int directly, unlike VecFill, and keeps its low word: 70000 fills with 4464.
template <class T>
void VecFillWord(T* a, int v, int count)
{
    const T k = VecLow16<T>(static_cast<uint32_t>(v));
    for (int i = 0; i < count; ++i)
        a[i] = k;
}

// Copies by field name from the table it is given, so the subset keeps that table's choice of MMX
// or portable functions.
template <class T>
void VecCopySubset(CVectorOpsSubset<T>* out, const CVectorOps<T>* table)
{
    out->Fill = table->Fill;
    out->PackToBytes = table->PackToBytes;
    out->UnpackBytes = table->UnpackBytes;
    out->CopyClamped = table->CopyClamped;
    out->CopyWords = table->CopyWords;
    out->Add = table->Add;
    out->Subtract = table->Subtract;
    out->AddConstant = table->AddConstant;
    out->Sum = table->Sum;
    out->MultiplyAdd = table->MultiplyAdd;
    out->AddScaled = table->AddScaled;
    out->DivideByConstant = table->DivideByConstant;
    out->Convolve = table->Convolve;
}
}  // namespace

// Entries in slot order 0..19.
constexpr CVectorOps16 VectorOps16Portable = {
    VecFill<int16_t>,
    VecPackToBytes<int16_t>,
    VecUnpackBytes<int16_t>,
    VecCopyClamped<int16_t>,
    VecCopyWords<int16_t>,
    VecAdd<int16_t>,
    VecAnd<int16_t>,
    VecSubtract<int16_t>,
    VecAddConstant<int16_t>,
    VecSum<int16_t>,
    VecMultiplyAdd<int16_t>,
    VecAddScaled<int16_t>,
    VecDivideByConstant<int16_t>,
    VecMinMax<int16_t>,
    VecOr<int16_t>,
    VecShiftRight<int16_t>,
    VecShiftLeft<int16_t>,
    VecConvolve<int16_t>,
    VecFillWord<int16_t>,
    VecCopySubset<int16_t>,
};

// Initialized by position, so the order must match the struct: Add, And and Subtract share a
// signature, and swapping them would still compile. Slots without an MMX function take the
// portable template.
constexpr CVectorOps16 VectorOps16Mmx = {
    VecFill<int16_t>,
    Vec16_PackToBytes_Mmx,
    Vec16_UnpackBytes_Mmx,
    VecCopyClamped<int16_t>,
    VecCopyWords<int16_t>,
    Vec16_Add_Mmx,
    VecAnd<int16_t>,
    VecSubtract<int16_t>,
    VecAddConstant<int16_t>,
    VecSum<int16_t>,
    Vec16_MultiplyAdd_Mmx,
    Vec16_AddScaled_Mmx,
    VecDivideByConstant<int16_t>,
    VecMinMax<int16_t>,
    Vec16_Or_Mmx,
    VecShiftRight<int16_t>,
    VecShiftLeft<int16_t>,
    Vec16_Convolve_Mmx,
    VecFillWord<int16_t>,
    VecCopySubset<int16_t>,
};

// The unsigned PackToBytes and CopyClamped: values above 255 give 255, and
// there is nothing negative to clamp.
namespace
{
void VecU16_PackToBytes(uint8_t* out, const uint16_t* a, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(a[i] > 255 ? 255 : a[i]);
}

// Stands in for the clamping copy with a plain memmove, so overlapping ranges work here too.
void VecU16_CopyClamped(uint16_t* a, const uint16_t* b, int count)
{
    VecCopyWords(a, b, count);
}
}  // namespace

constexpr CVectorOpsU16 VectorOpsU16Portable = {
    VecFill<uint16_t>,
    VecU16_PackToBytes,
    VecUnpackBytes<uint16_t>,
    VecU16_CopyClamped,
    VecCopyWords<uint16_t>,
    VecAdd<uint16_t>,
    VecAnd<uint16_t>,
    VecSubtract<uint16_t>,
    VecAddConstant<uint16_t>,
    VecSum<uint16_t>,
    VecMultiplyAdd<uint16_t>,
    VecAddScaled<uint16_t>,
    VecDivideByConstant<uint16_t>,
    VecMinMax<uint16_t>,
    VecOr<uint16_t>,
    VecShiftRight<uint16_t>,
    VecShiftLeft<uint16_t>,
    VecConvolve<uint16_t>,
    VecFillWord<uint16_t>,
    VecCopySubset<uint16_t>,
};

// Not the same choice of slots as the signed table: And has an MMX function here, while AddScaled
// stays portable.
constexpr CVectorOpsU16 VectorOpsU16Mmx = {
    VecFill<uint16_t>,
    VecU16_PackToBytes_Mmx,
    VecU16_UnpackBytes_Mmx,
    VecU16_CopyClamped,
    VecCopyWords<uint16_t>,
    VecU16_Add_Mmx,
    VecU16_And_Mmx,
    VecSubtract<uint16_t>,
    VecAddConstant<uint16_t>,
    VecSum<uint16_t>,
    VecU16_MultiplyAdd_Mmx,
    VecAddScaled<uint16_t>,
    VecDivideByConstant<uint16_t>,
    VecMinMax<uint16_t>,
    VecU16_Or_Mmx,
    VecShiftRight<uint16_t>,
    VecShiftLeft<uint16_t>,
    VecU16_Convolve_Mmx,
    VecFillWord<uint16_t>,
    VecCopySubset<uint16_t>,
};

// The processor test runs at each call, and the result points to a static table that the caller
// must not free. Fetch it once before a loop, not per row.
const CVectorOps16* GetVectorOps16()
{
    return IsMmxUsable() ? &VectorOps16Mmx : &VectorOps16Portable;
}

// Makes the same choice as GetVectorOps16, so both getters follow one test and differ just in
// element type.
const CVectorOpsU16* GetVectorOpsU16()
{
    return IsMmxUsable() ? &VectorOpsU16Mmx : &VectorOpsU16Portable;
}
