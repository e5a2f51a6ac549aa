// Block copies behind whole-image copies: n rows of b bytes between two row
// addresses, each advancing by its own stride (bytes, may be negative).
//
// The routines never allocate or fail. Source and destination must not
// overlap. All give the bytes of memcpy per row; they differ only in the
// instructions used:
//   plain              4-byte moves, then single bytes
//   MMX                64-byte runs through the eight MMX registers, then
//                      8-byte moves, then bytes; EMMS at the end
//   SSE aligned        128-byte runs of aligned 16-byte loads and stores
//                      (b, both row addresses and both strides multiples of 16)
//   SSE unaligned      per row: one unaligned 16-byte copy that brings the
//                      destination to a 16-byte boundary, 128-byte runs of
//                      unaligned loads with aligned stores, 16-byte runs, and
//                      a last unaligned 16-byte copy ending at the row's end
//                      (b at least 16)
//   ... streaming      the SSE forms with non-temporal stores and a
//                      non-temporal prefetch ten 64-byte lines ahead
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CpuFeatures.h"

using BlockCopyFn = void (*)(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                             size_t bytes);

// Copies of more bytes than this in total use the streaming forms.
constexpr uint64_t kBlockCopyStreamingLimit = 0x1FFFF;
// Rows shorter than this always take the plain copy.
constexpr size_t kBlockCopyMinSimdBytes = 16;

void BlockCopyPlain(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows, size_t bytes);
void BlockCopyMmx(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows, size_t bytes);
void BlockCopySseAligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                         size_t bytes);
void BlockCopySseAlignedStream(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                               size_t bytes);
void BlockCopySseUnaligned(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                           size_t bytes);
void BlockCopySseUnalignedStream(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int rows,
                                 size_t bytes);

// The routine for one whole copy, chosen from the row size, the first row
// addresses, the strides, the total size (bytes x rows) and the processor:
// rows below 16 bytes or no SIMD: plain; MMX without SSE: MMX; with SSE the
// aligned form when bytes, addresses and strides are all multiples of 16,
// else the unaligned one, each streaming when the total exceeds the limit.
BlockCopyFn ChooseBlockCopy(size_t bytes, const void* dst, ptrdiff_t dstStride, const void* src, ptrdiff_t srcStride,
                            uint64_t totalBytes, const CCpuFeatures& features = GetCpuFeatures());
