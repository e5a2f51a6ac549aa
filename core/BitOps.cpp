/*
 * Sets, clears, copies and fills runs of packed bits or nibbles, inverts bytes, and computes how a
 * run divides around an alignment boundary. Bit 0 is the highest bit of a byte and the even nibble
 * is the high half. Partial bytes at the ends of a run are merged under masks so that neighbouring
 * bits survive, while the middle is handled in whole bytes.
 */
#include "core/BitOps.h"

#include <cstring>

namespace
{
// Sets (value 1) or clears (value 0) count bits from position p: the first
// partial byte bit by bit, whole bytes at once, then the leading bits of the
// last byte.
int WriteBitRun(uint8_t* row, int p, int capacity, int count, bool value)
{
    // An empty or invalid run returns 0, the same result as a completed write.
    if (count <= 0 || !row || p < 0)
        return 0;
    // Bytes needed from the start of row, not from p: p = 6 with count = 5 needs 2. The 64-bit sum
    // cannot overflow, and a short buffer returns this size with nothing written.
    const long long needed = (static_cast<long long>(p) + count + 7) / 8;
    if (capacity < needed)
        return static_cast<int>(needed);

    uint8_t* byte = row + p / 8;
    int bit = p % 8;
    while (bit != 0 && count > 0)
    {
        const uint8_t mask = static_cast<uint8_t>(0x80u >> bit);
        *byte = value ? static_cast<uint8_t>(*byte | mask) : static_cast<uint8_t>(*byte & ~mask);
        --count;
        if (++bit == 8)
        {
            bit = 0;
            ++byte;
        }
    }
    const int whole = count / 8;
    std::memset(byte, value ? 0xFF : 0x00, static_cast<size_t>(whole));
    byte += whole;
    count -= whole * 8;
    if (count > 0)
    {
        // The low byte of the shifted value holds the leading bits: count = 3 gives 0xE0.
        const uint8_t mask = static_cast<uint8_t>(0xFF00u >> count);
        *byte = value ? static_cast<uint8_t>(*byte | mask) : static_cast<uint8_t>(*byte & ~mask);
    }
    return 0;
}

inline int GetBit(const uint8_t* bytes, int p)
{
    return (bytes[p >> 3] >> (7 - (p & 7))) & 1;
}

inline void PutBit(uint8_t* bytes, int p, int v)
{
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (p & 7));
    uint8_t& b = bytes[p >> 3];
    b = v ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
}
}  // namespace

int ClearBits(uint8_t* row, int bitPosition, int capacity, int count)
{
    return WriteBitRun(row, bitPosition, capacity, count, false);
}

int SetBits(uint8_t* row, int bitPosition, int capacity, int count)
{
    return WriteBitRun(row, bitPosition, capacity, count, true);
}

// There is no capacity argument, so the caller must ensure both buffers cover their runs.
void CopyBits(uint8_t* dst, int dstBit, const uint8_t* src, int srcBit, int count)
{
    if (count <= 0 || !dst || !src || dstBit < 0 || srcBit < 0)
        return;
    dst += dstBit >> 3;
    src += srcBit >> 3;
    int d = dstBit & 7;
    int s = srcBit & 7;

    if (d == 0 && s == 0 && count >= 8)
    {
        const int whole = count >> 3;
        std::memmove(dst, src, static_cast<size_t>(whole));
        for (int i = whole * 8; i < count; ++i)
            PutBit(dst, i, GetBit(src, i));
        return;
    }

    // Eight bits at a time: assembled from two source bytes, merged into two
    // destination bytes. While at least 9 bits remain, both source bytes and
    // both destination bytes touched lie inside the runs.
    while (count >= 9)
    {
        // With s = 3, v takes the low five bits of src[0] and the top three of src[1].
        const unsigned v = s ? ((static_cast<unsigned>(src[0]) << s) | (src[1] >> (8 - s))) & 0xFFu : src[0];
        if (d == 0)
        {
            dst[0] = static_cast<uint8_t>(v);
        }
        else
        {
            const unsigned keepHigh = 0xFF00u >> d;  // bits of dst[0] before the run
            dst[0] = static_cast<uint8_t>((dst[0] & keepHigh) | (v >> d));
            // With d = 3, the low three bits of v land on top and the low five bits of dst[1] are
            // kept.
            dst[1] = static_cast<uint8_t>((dst[1] & (0xFFu >> d)) | ((v << (8 - d)) & 0xFFu));
        }
        ++src;
        ++dst;
        count -= 8;
    }
    // At most 8 bits remain; going bit by bit touches no byte outside either run.
    for (int i = 0; i < count; ++i)
        PutBit(dst, d + i, GetBit(src, s + i));
}

void FillNibbles(int value, uint8_t* dst, int parity, int count)
{
    if (count <= 0 || !dst)
        return;
    const uint8_t v = static_cast<uint8_t>(value & 0x0F);
    // An odd parity starts in the low nibble, so that half is written first to reach a byte
    // boundary.
    if (parity & 1)
    {
        *dst = static_cast<uint8_t>((*dst & 0xF0) | v);
        ++dst;
        --count;
    }
    const int whole = count / 2;
    std::memset(dst, v * 0x11, static_cast<size_t>(whole));
    dst += whole;
    if (count & 1)
        *dst = static_cast<uint8_t>((*dst & 0x0F) | (v << 4));
}

// For count of at least 1 the three parts add up to count. Phase 3, count 20, alignment 8 and unit
// 4 give head 5, body 12, tail 3.
void SplitAlignedRun(int& head, int& body, int& tail, unsigned phase, int count, int alignment, int unit)
{
    head = body = tail = 0;
    if (count < 1)
        return;
    if (alignment >= 1)
    {
        const unsigned misalign = phase % static_cast<unsigned>(alignment);
        if (misalign != 0)
        {
            const int toBoundary = alignment - static_cast<int>(misalign);
            // A run ending before the boundary is all head.
            head = toBoundary < count ? toBoundary : count;
        }
    }
    const int rest = count - head;
    // A unit below 1 leaves everything after the head in the tail.
    body = unit >= 1 ? rest - rest % unit : 0;
    tail = rest - body;
}

void InvertBytes(uint8_t* bytes, int count)
{
    if (!bytes)
        return;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        uint32_t w;
        // memcpy allows any alignment of bytes, and byte order is irrelevant to a bitwise NOT.
        std::memcpy(&w, bytes + i, 4);
        w = ~w;
        std::memcpy(bytes + i, &w, 4);
    }
    for (; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(~bytes[i]);
}
