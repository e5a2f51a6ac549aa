// SSE block copies (128-bit moves of the SSE1 instruction set; bytes pass
// through the float registers unchanged because no arithmetic touches them).
#include "core/BlockCopy.h"

#include <xmmintrin.h>

#define BLOCK_COPY_SSE __attribute__((target("sse")))

namespace
{
// Lines of 64 bytes prefetched ahead of the read position.
constexpr size_t kPrefetchAhead = 10 * 64;

BLOCK_COPY_SSE inline __m128 LoadU(const uint8_t* p)
{
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
}

BLOCK_COPY_SSE inline __m128 LoadA(const uint8_t* p)
{
    return _mm_load_ps(reinterpret_cast<const float*>(p));
}

template <bool kStream>
BLOCK_COPY_SSE inline void StoreA(uint8_t* p, __m128 v)
{
    if (kStream)
        _mm_stream_ps(reinterpret_cast<float*>(p), v);
    else
        _mm_store_ps(reinterpret_cast<float*>(p), v);
}

// 128 bytes from s to a 16-byte aligned d; s aligned when kAlignedSource.
template <bool kAlignedSource, bool kStream>
BLOCK_COPY_SSE inline void CopyRun128(uint8_t* d, const uint8_t* s)
{
    if (kStream)
        _mm_prefetch(reinterpret_cast<const char*>(s) + kPrefetchAhead, _MM_HINT_NTA);
    __m128 v[8];
    for (int k = 0; k < 8; ++k)
        v[k] = kAlignedSource ? LoadA(s + 16 * k) : LoadU(s + 16 * k);
    for (int k = 0; k < 8; ++k)
        StoreA<kStream>(d + 16 * k, v[k]);
}

template <bool kStream>
BLOCK_COPY_SSE void CopyAligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                                size_t bytes)
{
    for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    {
        size_t i = 0;
        for (; i + 128 <= bytes; i += 128)
            CopyRun128<true, kStream>(dst + i, src + i);
        for (; i + 16 <= bytes; i += 16)
            StoreA<false>(dst + i, LoadA(src + i));
    }
    if (kStream)
        _mm_sfence();
}

template <bool kStream>
BLOCK_COPY_SSE void CopyUnaligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                                  size_t bytes)
{
    if (bytes < 16)
    {
        BlockCopyPlain(dst, dstStride, src, srcStride, rows, bytes);
        return;
    }
    for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    {
        // Head: 16 bytes as they are, then continue from the first 16-byte
        // boundary of the destination inside them.
        _mm_storeu_ps(reinterpret_cast<float*>(dst), LoadU(src));
        size_t i = (16u - (reinterpret_cast<uintptr_t>(dst) & 15u)) & 15u;
        for (; i + 128 <= bytes; i += 128)
            CopyRun128<false, kStream>(dst + i, src + i);
        for (; i + 16 <= bytes; i += 16)
            StoreA<false>(dst + i, LoadU(src + i));
        // Tail: the last 16 bytes of the row, overlapping what is done.
        if (i < bytes)
            _mm_storeu_ps(reinterpret_cast<float*>(dst + bytes - 16), LoadU(src + bytes - 16));
    }
    if (kStream)
        _mm_sfence();
}
}  // namespace

void BlockCopySseAligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                         size_t bytes)
{
    CopyAligned<false>(dst, dstStride, src, srcStride, rows, bytes);
}

void BlockCopySseAlignedStream(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                               size_t bytes)
{
    CopyAligned<true>(dst, dstStride, src, srcStride, rows, bytes);
}

void BlockCopySseUnaligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                           size_t bytes)
{
    CopyUnaligned<false>(dst, dstStride, src, srcStride, rows, bytes);
}

void BlockCopySseUnalignedStream(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                                 size_t bytes)
{
    CopyUnaligned<true>(dst, dstStride, src, srcStride, rows, bytes);
}
