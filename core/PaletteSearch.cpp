#include "core/PaletteSearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{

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

// One registered palette: an index byte and a known bit per colour cell;
// bit (128 >> (cell & 7)) of byte (cell >> 3) is set once the cell's index
// is stored.
struct SPaletteCacheRecord
{
    static constexpr int kCells = 65536;

    const uint8_t* palette;
    int count;
    uint8_t index[kCells];
    uint8_t known[kCells / 8];
};

SPaletteCacheRecord* g_paletteCaches[kPaletteCacheSlots] = {};
int g_registeredPaletteCount = 0;

SPaletteCacheRecord** FindPaletteCacheSlot(const void* palette)
{
    for (SPaletteCacheRecord*& slot : g_paletteCaches)
    {
        if (slot != nullptr && slot->palette == palette)
            return &slot;
    }
    return nullptr;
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

uint16_t FindNearestColor(uint8_t r, uint8_t g, uint8_t b, const uint8_t* palette, int count, int stride,
                          CNearestColorCache* cache)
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

int NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b, const void* palette, int count)
{
    if (palette == nullptr)
        return -1;
    const uint8_t* entries = static_cast<const uint8_t*>(palette);
    SPaletteCacheRecord** slot = FindPaletteCacheSlot(palette);
    // A count other than the registered one would let the cache answer
    // indices the caller's palette does not have: search instead.
    if (slot == nullptr || (*slot)->count != count)
        return FindNearestColor(r, g, b, entries, count, 4);

    SPaletteCacheRecord& record = **slot;
    const int cell = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    uint8_t& known = record.known[cell >> 3];
    const uint8_t bit = static_cast<uint8_t>(128 >> (cell & 7));
    if ((known & bit) == 0)
    {
        known = static_cast<uint8_t>(known | bit);
        record.index[cell] = static_cast<uint8_t>(FindNearestColor(r, g, b, entries, count, 4));
    }
    return record.index[cell];
}

void RegisterPaletteCache(const void* palette, int count)
{
    // Indices are stored as bytes: larger palettes are always searched.
    if (palette == nullptr || count < 1 || count > 256 || FindPaletteCacheSlot(palette) != nullptr)
        return;
    for (SPaletteCacheRecord*& slot : g_paletteCaches)
    {
        if (slot != nullptr)
            continue;
        SPaletteCacheRecord* record = new (std::nothrow) SPaletteCacheRecord;
        if (record == nullptr)
            return;
        record->palette = static_cast<const uint8_t*>(palette);
        record->count = count;
        std::memset(record->known, 0, sizeof record->known);
        slot = record;
        ++g_registeredPaletteCount;
        return;
    }
}

int UnregisterPaletteCache(const void* palette)
{
    if (palette == nullptr)
        return 0;
    SPaletteCacheRecord** slot = FindPaletteCacheSlot(palette);
    if (slot == nullptr)
        return -1;
    delete *slot;
    *slot = nullptr;
    return --g_registeredPaletteCount;
}
