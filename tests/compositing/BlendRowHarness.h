// Test support for blend rows: format descriptions, channel access, rows
// with guard bytes, seeded test values and a row runner.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "compositing/BlendRanges.h"
#include "compositing/LayerBlend.h"
#include "core/PixelFormat.h"
#include "core/RowOp.h"
#include "support/Fnv1a.h"

namespace blendrow
{

// A direct format as the reference code sees it.
struct SFormat
{
    int code;
    int colours;  // 1 grey, 3 blue-green-red
    bool wide;    // 16-bit channels
    bool alpha;

    int Channels() const { return colours + (alpha ? 1 : 0); }
    int PixelBytes() const { return Channels() * (wide ? 2 : 1); }
    uint32_t Max() const { return wide ? 65535u : 255u; }
};

inline SFormat FormatOf(int code)
{
    switch (code)
    {
    case keFormatGrey: return {code, 1, false, false};
    case keFormatGreyA: return {code, 1, false, true};
    case keFormatBGR: return {code, 3, false, false};
    case keFormatBGRA: return {code, 3, false, true};
    case keFormatGrey_u16: return {code, 1, true, false};
    case keFormatGreyA_u16: return {code, 1, true, true};
    case keFormatBGR_u16: return {code, 3, true, false};
    case keFormatBGRA_u16: return {code, 3, true, true};
    case keFormatIndex8: return {code, 1, false, false};
    default: ADD_FAILURE() << "no test layout for format " << code; return {code, 1, false, false};
    }
}

// Channel ch of pixel i (ch = colours is the alpha).
inline uint32_t Get(const uint8_t* row, const SFormat& f, int i, int ch)
{
    const uint8_t* p = row + i * f.PixelBytes();
    if (!f.wide)
        return p[ch];
    uint16_t v;
    std::memcpy(&v, p + 2 * ch, 2);
    return v;
}

inline void Set(uint8_t* row, const SFormat& f, int i, int ch, uint32_t v)
{
    uint8_t* p = row + i * f.PixelBytes();
    if (!f.wide)
    {
        p[ch] = static_cast<uint8_t>(v);
        return;
    }
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p + 2 * ch, &w, 2);
}

// Alpha of pixel i, full when the format has none.
inline uint32_t Alpha(const uint8_t* row, const SFormat& f, int i)
{
    return f.alpha ? Get(row, f, i, f.colours) : f.Max();
}

// Seeded values that favour the edges of the range.
class CTestRng
{
public:
    explicit CTestRng(uint32_t seed) : m_state(seed) {}

    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

    // A channel or alpha value of 0..max: a quarter at 0 or max, some next to
    // them or at the middle, the rest uniform.
    uint32_t Value(uint32_t max)
    {
        switch (Below(10))
        {
        case 0: return 0;
        case 1: return max;
        case 2: return 1 + Below(3);
        case 3: return max - 1 - Below(3);
        case 4: return (max + 1) / 2 - 1 + Below(3);
        default: return Below(max + 1);
        }
    }

private:
    uint32_t m_state;
};

inline void FillRow(uint8_t* row, const SFormat& f, int count, CTestRng& rng)
{
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < f.Channels(); ++ch)
            Set(row, f, i, ch, rng.Value(f.Max()));
}

// A row inside a buffer with guard bytes before and after it. The row starts
// `offset` bytes into the buffer (odd offsets for 8-bit rows).
class CGuardedRow
{
public:
    static constexpr int kGuard = 16;
    static constexpr uint8_t kPattern = 0xA5;

    CGuardedRow(int bytes, int offset)
        : m_bytes(bytes), m_offset(offset), m_buffer(static_cast<size_t>(bytes + offset + kGuard), kPattern)
    {
    }

    uint8_t* Data() { return m_buffer.data() + m_offset; }
    int Bytes() const { return m_bytes; }

    bool GuardsIntact() const
    {
        for (int i = 0; i < m_offset; ++i)
            if (m_buffer[static_cast<size_t>(i)] != kPattern)
                return false;
        for (size_t i = static_cast<size_t>(m_offset + m_bytes); i < m_buffer.size(); ++i)
            if (m_buffer[i] != kPattern)
                return false;
        return true;
    }

private:
    int m_bytes;
    int m_offset;
    std::vector<uint8_t> m_buffer;
};

// Runs a row function on one destination and source row.
inline void RunRow(RowOpFn fn, const CRowOpLayerBlend& op, int dstFormat, uint8_t* dst, int srcFormat,
                   const uint8_t* src, int count, const uint8_t* palette = nullptr, int paletteCount = 0)
{
    CRowPair pair{};
    pair.dst.format = dstFormat;
    pair.dst.count = count;
    pair.dst.pixels = dst;
    pair.dst.palette = palette;
    pair.dst.paletteCount = paletteCount;
    pair.src.format = srcFormat;
    pair.src.count = count;
    pair.src.pixels = const_cast<uint8_t*>(src);
    fn(&op, &pair);
}

// A table of random weights. Some arrays are all 255 so that the weight does
// not vanish too often; the luma flags are set as asked.
inline BlendRangeTable RandomRanges(CTestRng& rng, int32_t count, bool layerLumaOff, bool underlyingLumaOff)
{
    BlendRangeTable t;
    std::memset(&t, 0, sizeof t);
    t.count = count;
    t.layerLumaOff = layerLumaOff ? 1 : 0;
    t.underlyingLumaOff = underlyingLumaOff ? 1 : 0;
    // clang-format off
    uint8_t* arrays[] = {t.layerLuma,      t.layerRed,       t.layerGreen,      t.layerBlue,
                         t.underlyingLuma, t.underlyingRed,  t.underlyingGreen, t.underlyingBlue};
    // clang-format on
    for (uint8_t* a : arrays)
    {
        const bool flat = rng.Below(3) == 0;
        for (int i = 0; i < 256; ++i)
            a[i] = static_cast<uint8_t>(flat ? 255u : 128u + rng.Below(128));
        a[rng.Below(256)] = 0;
    }
    return t;
}

// Parameters of one pass over a row.
struct SBlendParams
{
    int opacity;
    bool keepDestAlpha;
    int rangesCount;  // 0: no table; otherwise the table's count
    bool layerLumaOff;
    bool underlyingLumaOff;
};

// Passes every row test walks: opacities, keepDestAlpha, and ranges absent,
// in force (count 1 and -1) and present but off (count 0).
inline const std::vector<SBlendParams>& StandardParams()
{
    static const std::vector<SBlendParams> params = {
        {255, false, 0, false, false},
        {128, false, 0, false, false},
        {0, false, 0, false, false},
        // clang-format off
        {1, false, 0, false, false},   {254, true, 0, false, false},  {255, true, 0, false, false},
        // clang-format on
        {255, false, 1, false, false},
        {200, false, -1, true, false},
        {255, true, -1, false, true},
        // clang-format off
        {77, false, 1, true, true},    {255, false, 2, false, false},
        // clang-format on
    };
    return params;
}

// Sets up an operation from params; the table lives in `table`.
inline void ApplyParams(CRowOpLayerBlend& op, const SBlendParams& p, BlendRangeTable& table, CTestRng& rng)
{
    op.opacity = p.opacity;
    op.keepDestAlpha = p.keepDestAlpha;
    op.ranges = nullptr;
    if (p.rangesCount == 2)
    {
        // A table that is present but not in force.
        table = RandomRanges(rng, 0, false, false);
        op.ranges = &table;
    }
    else if (p.rangesCount != 0)
    {
        table = RandomRanges(rng, p.rangesCount, p.layerLumaOff, p.underlyingLumaOff);
        op.ranges = &table;
    }
}

inline bool RangesInForce(const CRowOpLayerBlend& op)
{
    return op.ranges != nullptr && op.ranges->count != 0;
}

// FNV-1a over bytes, 32 bits.
inline uint32_t Digest(uint32_t h, const uint8_t* p, int n)
{
    return test_support::Fnv1a(h, p, static_cast<size_t>(n));
}

constexpr uint32_t kDigestBasis = test_support::kFnvBasis;

// A pinned digest and the case it belongs to (mode, formats, ...).
struct SGoldenDigest
{
    std::vector<int> key;
    uint32_t digest;
};

// Walks a table of pinned digests in the order the cases run: each case must
// meet its own row with the same digest; a missing or differing row prints
// the row that belongs there. Every row must be met by the end.
class CGoldenDigests
{
public:
    explicit CGoldenDigests(std::vector<SGoldenDigest> rows) : m_rows(std::move(rows)) {}
    ~CGoldenDigests() { EXPECT_EQ(m_next, m_rows.size()) << "golden rows left over"; }
    CGoldenDigests(const CGoldenDigests&) = delete;
    CGoldenDigests& operator=(const CGoldenDigests&) = delete;

    void Check(const std::vector<int>& key, uint32_t digest)
    {
        std::ostringstream row;
        row << "{{";
        for (size_t i = 0; i < key.size(); ++i)
            row << (i ? ", " : "") << key[i];
        row << "}, 0x" << std::hex << digest << "u},";
        if (m_next >= m_rows.size())
        {
            ADD_FAILURE() << "no golden: " << row.str();
            return;
        }
        const SGoldenDigest& golden = m_rows[m_next++];
        EXPECT_EQ(golden.key, key) << row.str();
        EXPECT_EQ(golden.digest, digest) << row.str();
    }

private:
    std::vector<SGoldenDigest> m_rows;
    size_t m_next = 0;
};

}  // namespace blendrow
