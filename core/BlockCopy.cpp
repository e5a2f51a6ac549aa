/*
 * Holds the plain copy loop and picks, per whole copy, the routine that moves the rows. The choice
 * tests row size first, then the processor, then turns alignment and total size into an index of
 * the SSE table.
 */
#include "core/BlockCopy.h"

#include <cstring>

namespace
{
// SSE routines by (aligned, streaming): index = aligned * 2 + streaming.
constexpr BlockCopyFn kSseBlockCopies[4] = {
    BlockCopySseUnaligned,
    BlockCopySseUnalignedStream,
    BlockCopySseAligned,
    BlockCopySseAlignedStream,
};

bool IsMultipleOf16(uintptr_t v)
{
    return (v & 15u) == 0;
}
}  // namespace

void BlockCopyPlain(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows, size_t bytes)
{
    for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride)
    {
        size_t i = 0;
        for (; i + 4 <= bytes; i += 4)
        {
            // Going through memcpy and a local keeps the move legal at any address, since neither
            // row has to be 4-byte aligned.
            uint32_t v;
            std::memcpy(&v, src + i, 4);
            std::memcpy(dst + i, &v, 4);
        }
        for (; i < bytes; ++i)
            dst[i] = src[i];
    }
}

BlockCopyFn ChooseBlockCopy(size_t bytes, const void* dst, ptrdiff_t dstStride, const void* src, ptrdiff_t srcStride,
                            uint64_t totalBytes, const CCpuFeatures& features)
{
    if (bytes < kBlockCopyMinSimdBytes)
        return BlockCopyPlain;
    if (!features.sse)
        return features.mmx ? BlockCopyMmx : BlockCopyPlain;
    // A negative stride keeps its low four bits in the unsigned conversion, so -32 still passes as
    // a multiple of 16.
    const bool aligned = IsMultipleOf16(bytes) && IsMultipleOf16(reinterpret_cast<uintptr_t>(dst)) &&
                         IsMultipleOf16(reinterpret_cast<uintptr_t>(src)) &&
                         IsMultipleOf16(static_cast<uintptr_t>(dstStride)) &&
                         IsMultipleOf16(static_cast<uintptr_t>(srcStride));
    const bool streaming = totalBytes > kBlockCopyStreamingLimit;
    return kSseBlockCopies[(aligned ? 2 : 0) + (streaming ? 1 : 0)];
}
