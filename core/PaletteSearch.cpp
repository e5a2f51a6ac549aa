#include "core/PaletteSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Hash terms Tk[i] = (k * i) & 4095; slot = T25[g] ^ T61[r] ^ T42[b].
constexpr std::array<uint16_t, 256> HashTerms(uint32_t k)
{
    std::array<uint16_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i)
        t[i] = static_cast<uint16_t>((k * i) & 4095u);
    return t;
}
constexpr std::array<uint16_t, 256> kT25 = HashTerms(25);
constexpr std::array<uint16_t, 256> kT61 = HashTerms(61);
constexpr std::array<uint16_t, 256> kT42 = HashTerms(42);

inline uint32_t SquaredDistance(const uint8_t* entry, int r, int g, int b)
{
    const int db = entry[0] - b;
    const int dg = entry[1] - g;
    const int dr = entry[2] - r;
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Squared distance from v to the interval [lo, lo + 63].
inline uint32_t AxisBound(int v, int lo)
{
    const int d = v < lo ? lo - v : (v > lo + 63 ? v - (lo + 63) : 0);
    return static_cast<uint32_t>(d * d);
}

}  // namespace

CNearestColorCache::CNearestColorCache()
{
    Invalidate();
}

void CNearestColorCache::Invalidate()
{
    for (SBucket& bucket : m_buckets)
        bucket.dirty = true;
    std::fill(std::begin(m_hashKey), std::end(m_hashKey), -1);  // no colour has a negative key
    std::fill(std::begin(m_hashIndex), std::end(m_hashIndex), uint16_t{0});
}

void CNearestColorCache::Follow(const uint8_t* palette, int count, int stride)
{
    if (palette == m_palette && count == m_count && stride == m_stride)
        return;
    m_palette = palette;
    m_count = count;
    m_stride = stride;
    Invalidate();
}

void CNearestColorCache::Build(SBucket& bucket, int bucketIndex)
{
    const int loR = (bucketIndex >> 4) << 6;
    const int loG = ((bucketIndex >> 2) & 3) << 6;
    const int loB = (bucketIndex & 3) << 6;
    bucket.list.resize(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i)
    {
        const uint8_t* e = m_palette + static_cast<std::ptrdiff_t>(i) * m_stride;
        const uint32_t bound = AxisBound(e[2], loR) + AxisBound(e[1], loG) + AxisBound(e[0], loB);
        bucket.list[static_cast<size_t>(i)] = SCandidate{bound, static_cast<uint16_t>(i)};
    }
    std::sort(bucket.list.begin(), bucket.list.end(), [](const SCandidate& a, const SCandidate& c) {
        return a.bound != c.bound ? a.bound < c.bound : a.index < c.index;
    });
    bucket.dirty = false;
}

uint16_t FindNearestColor(uint8_t r, uint8_t g, uint8_t b, const uint8_t* palette, int count,
                          int stride, CNearestColorCache* cache)
{
    if (palette == nullptr || count < 1)
        return 0;

    uint32_t bestDistance = UINT32_MAX;
    uint16_t best = 0;

    if (cache == nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            const uint32_t t = SquaredDistance(palette + static_cast<std::ptrdiff_t>(i) * stride, r, g, b);
            if (t == 0)
                return static_cast<uint16_t>(i);
            if (t < bestDistance)
            {
                bestDistance = t;
                best = static_cast<uint16_t>(i);
            }
        }
        return best;
    }

    cache->Follow(palette, count, stride);
    const int32_t key = static_cast<int32_t>(r) << 16 | static_cast<int32_t>(g) << 8 | b;
    const int slot = kT25[g] ^ kT61[r] ^ kT42[b];
    if (cache->m_hashKey[slot] == key)
        return cache->m_hashIndex[slot];

    const int bucketIndex = (r >> 6) << 4 | (g >> 6) << 2 | (b >> 6);
    CNearestColorCache::SBucket& bucket = cache->m_buckets[bucketIndex];
    if (bucket.dirty)
        cache->Build(bucket, bucketIndex);

    // The list is in bound order, not index order: an equally near entry
    // replaces the best only when its index is lower.
    for (const CNearestColorCache::SCandidate& c : bucket.list)
    {
        if (c.bound > bestDistance)
            break;
        const uint32_t t = SquaredDistance(palette + static_cast<std::ptrdiff_t>(c.index) * stride, r, g, b);
        if (t < bestDistance || (t == bestDistance && c.index < best))
        {
            bestDistance = t;
            best = c.index;
            if (t == 0)
                break;
        }
    }
    cache->m_hashKey[slot] = key;
    cache->m_hashIndex[slot] = best;
    return best;
}
