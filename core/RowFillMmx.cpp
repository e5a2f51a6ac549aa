// MMX BGR fill: the bytes of FillPattern24 written with aligned 8-byte
// stores. The row's bytes split at the destination address (alignment 8,
// unit 24 bytes = 8 pixels): the head and tail are copied from a nine-pixel
// pattern, the body is written as groups of three 8-byte words taken from
// the pattern at the phase that continues the head.
#include <mmintrin.h>

#include <cstring>

#include "core/BitOps.h"
#include "core/RowFill.h"

namespace
{
constexpr int kPatternBytes = 27;  // nine pixels
}  // namespace

void FillPattern24Mmx(uint8_t* dst, uint32_t color, int count)
{
    if (count <= 0)
        return;
    uint8_t pattern[kPatternBytes];
    MakePattern24(pattern, color, 0, kPatternBytes);

    int head = 0;
    int body = 0;
    int tail = 0;
    SplitAlignedRun(head, body, tail, static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst)), 3 * count, 8, 24);
    std::memcpy(dst, pattern, static_cast<size_t>(head));
    uint8_t* d = dst + head;

    const int phase = head % 3;
    __m64 q0, q1, q2;
    std::memcpy(&q0, pattern + phase, 8);
    std::memcpy(&q1, pattern + phase + 8, 8);
    std::memcpy(&q2, pattern + phase + 16, 8);
    int left = body;
    // Two groups per step while at least 16 pixels remain, then one.
    for (; left >= 48; left -= 48, d += 48)
    {
        std::memcpy(d, &q0, 8);
        std::memcpy(d + 8, &q1, 8);
        std::memcpy(d + 16, &q2, 8);
        std::memcpy(d + 24, &q0, 8);
        std::memcpy(d + 32, &q1, 8);
        std::memcpy(d + 40, &q2, 8);
    }
    for (; left >= 24; left -= 24, d += 24)
    {
        std::memcpy(d, &q0, 8);
        std::memcpy(d + 8, &q1, 8);
        std::memcpy(d + 16, &q2, 8);
    }
    std::memcpy(d, pattern + phase, static_cast<size_t>(tail));
    _mm_empty();
}

void RowFill_BGR_Mmx(const CRowOp* context, const CRowPair* p)
{
    FillPattern24Mmx(p->dst.pixels, static_cast<const CRowOpFill*>(context)->color, p->dst.count);
}
