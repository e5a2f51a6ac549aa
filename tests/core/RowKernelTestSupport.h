// Helpers of the row-kernel tests: rows with guard bytes at chosen
// alignments, a scoped MMX mode and the x87 tag word after MMX code.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/RowOp.h"

namespace row_kernel_test
{
constexpr int kGuardBytes = 16;
constexpr uint8_t kGuardValue = 0xA5;

// A row of `bytes` bytes starting `offset` bytes past an 8-byte boundary,
// followed by guard bytes.
class CGuardedRow
{
public:
    CGuardedRow(size_t bytes, int offset)
        : m_store((bytes + offset + kGuardBytes + 15) / 8 + 1), m_offset(offset), m_bytes(bytes)
    {
        std::memset(Base(), 0, m_store.size() * 8);
        std::memset(Row() + bytes, kGuardValue, kGuardBytes);
    }

    uint8_t* Row() { return Base() + m_offset; }
    const uint8_t* Row() const { return reinterpret_cast<const uint8_t*>(m_store.data()) + m_offset; }
    size_t Size() const { return m_bytes; }

    void Randomize(std::mt19937& rng)
    {
        for (size_t i = 0; i < m_bytes; ++i)
            Row()[i] = static_cast<uint8_t>(rng());
    }
    void CopyFrom(const std::vector<uint8_t>& v)
    {
        if (m_bytes)
            std::memcpy(Row(), v.data(), m_bytes);
    }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(Row(), Row() + m_bytes); }

    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuardBytes; ++i)
            if (Row()[m_bytes + i] != kGuardValue)
                return false;
        return true;
    }

private:
    uint8_t* Base() { return reinterpret_cast<uint8_t*>(m_store.data()); }

    std::vector<uint64_t> m_store;  // 8-byte aligned
    int m_offset;
    size_t m_bytes;
};

// Sets the MMX mode word for the scope (1: usable, 0: not).
class CMmxModeScope
{
public:
    explicit CMmxModeScope(int mode) : m_previous(SetMmxUsableMode(mode)) {}
    ~CMmxModeScope() { SetMmxUsableMode(m_previous); }
    CMmxModeScope(const CMmxModeScope&) = delete;
    CMmxModeScope& operator=(const CMmxModeScope&) = delete;

private:
    int m_previous;
};

// The x87 tag word: 0xFFFF when every register is empty, as after EMMS.
inline uint16_t X87TagWord()
{
#if defined(__i386__) || defined(__x86_64__)
    uint8_t env[28];
    // fnstenv masks exceptions as it stores; fldenv puts the state back.
    asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(env));
    return static_cast<uint16_t>(env[8] | (env[9] << 8));
#else
    return 0xFFFF;
#endif
}

// A row pair without a source.
inline CRowPair DestOnly(int format, int count, uint8_t* pixels, int x = 0)
{
    CRowPair pair{};
    pair.dst.format = format;
    pair.dst.count = count;
    pair.dst.pixels = pixels;
    pair.dst.x = x;
    pair.src.count = count;
    return pair;
}

inline CRowPair WithSource(int dstFormat, int count, uint8_t* dst, int srcFormat, uint8_t* src)
{
    CRowPair pair = DestOnly(dstFormat, count, dst);
    pair.src.format = srcFormat;
    pair.src.pixels = src;
    return pair;
}
}  // namespace row_kernel_test
