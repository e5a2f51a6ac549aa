// Raw copies of one layout and the gathers of keRoRowCopyIndexed.
//
// Raw copies move count * bytes-per-pixel bytes in one block move (the
// halves may be the same row); packed rows go through CopyBits from the two
// halves' bit positions. Gathers move one element per destination pixel from
// the source position columns[i].
#include <cstring>

#include "core/BitOps.h"
#include "core/RowCopy.h"
#include "core/RowCopyRows.h"

namespace
{
void MoveBytes(const CRowPair* p, size_t bytesPerPixel)
{
    if (p->dst.count <= 0)
        return;
    std::memmove(p->dst.pixels, p->src.pixels, static_cast<size_t>(p->dst.count) * bytesPerPixel);
}

template <size_t Bytes>
void GatherBytes(const CRowOp* context, const CRowPair* p)
{
    const int* columns = context ? static_cast<const CRowOpCopyIndexed*>(context)->columns : nullptr;
    if (!columns)
        return;
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, d += Bytes)
        std::memcpy(d, s + static_cast<ptrdiff_t>(columns[i]) * static_cast<ptrdiff_t>(Bytes), Bytes);
}
}  // namespace

void RowCopy_Index1_Index1(const CRowOp*, const CRowPair* p)
{
    CopyBits(p->dst.pixels, p->dst.x & 7, p->src.pixels, p->src.x & 7, p->dst.count);
}

void RowCopy_Index4_Index4(const CRowOp*, const CRowPair* p)
{
    if (p->dst.count > 0)
        CopyBits(p->dst.pixels, (p->dst.x & 1) * 4, p->src.pixels, (p->src.x & 1) * 4, p->dst.count * 4);
}

// clang-format off
void RowCopy_Index8_Index8(const CRowOp*, const CRowPair* p) { MoveBytes(p, 1); }
void RowCopy_Index8A_Index8A(const CRowOp*, const CRowPair* p) { MoveBytes(p, 2); }
void RowCopy_Grey_Grey(const CRowOp*, const CRowPair* p) { MoveBytes(p, 1); }
void RowCopy_GreyA_GreyA(const CRowOp*, const CRowPair* p) { MoveBytes(p, 2); }
void RowCopy_BGR_BGR(const CRowOp*, const CRowPair* p) { MoveBytes(p, 3); }
void RowCopy_BGRA_BGRA(const CRowOp*, const CRowPair* p) { MoveBytes(p, 4); }
void RowCopy_BGRxA_BGRxA(const CRowOp*, const CRowPair* p) { MoveBytes(p, 4); }
void RowCopy_Grey16_Grey16(const CRowOp*, const CRowPair* p) { MoveBytes(p, 2); }
void RowCopy_GreyA16_GreyA16(const CRowOp*, const CRowPair* p) { MoveBytes(p, 4); }
void RowCopy_BGR16_BGR16(const CRowOp*, const CRowPair* p) { MoveBytes(p, 6); }
void RowCopy_BGRA16_BGRA16(const CRowOp*, const CRowPair* p) { MoveBytes(p, 8); }
void RowCopy_BGRxA16_BGRxA16(const CRowOp*, const CRowPair* p) { MoveBytes(p, 8); }
// clang-format on

// Source bit (7 - p % 8) of byte p / 8, written from the destination's bit position.
void RowCopyIndexed_Index1(const CRowOp* context, const CRowPair* p)
{
    const int* columns = context ? static_cast<const CRowOpCopyIndexed*>(context)->columns : nullptr;
    if (!columns)
        return;
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    int bit = p->dst.x & 7;
    for (int i = 0; i < p->dst.count; ++i, ++bit)
    {
        const int from = columns[i];
        const int v = (s[from >> 3] >> (7 - (from & 7))) & 1;
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit & 7));
        uint8_t& b = d[bit >> 3];
        b = v ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
    }
}

// Source byte p / 2, high nibble for even p; destination nibbles from its parity.
void RowCopyIndexed_Index4(const CRowOp* context, const CRowPair* p)
{
    const int* columns = context ? static_cast<const CRowOpCopyIndexed*>(context)->columns : nullptr;
    if (!columns)
        return;
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    int nibble = p->dst.x & 1;
    for (int i = 0; i < p->dst.count; ++i, ++nibble)
    {
        const int from = columns[i];
        const uint8_t v = (from & 1) ? (s[from >> 1] & 0x0F) : (s[from >> 1] >> 4);
        uint8_t& b = d[nibble >> 1];
        b = (nibble & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
    }
}

// clang-format off
void RowCopyIndexed_8(const CRowOp* c, const CRowPair* p) { GatherBytes<1>(c, p); }
void RowCopyIndexed_16(const CRowOp* c, const CRowPair* p) { GatherBytes<2>(c, p); }
void RowCopyIndexed_24(const CRowOp* c, const CRowPair* p) { GatherBytes<3>(c, p); }
void RowCopyIndexed_32(const CRowOp* c, const CRowPair* p) { GatherBytes<4>(c, p); }
void RowCopyIndexed_48(const CRowOp* c, const CRowPair* p) { GatherBytes<6>(c, p); }
void RowCopyIndexed_64(const CRowOp* c, const CRowPair* p) { GatherBytes<8>(c, p); }
// clang-format on
