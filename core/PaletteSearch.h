// Nearest palette colour: the exhaustive search with its optional candidate
// cache, and the per-palette caches of NearestPaletteIndex.
#pragma once

#include <cstdint>
#include <vector>

// Candidate cache for FindNearestColor on one palette.
//
// 64 buckets, one per cube of the colour space given by the top two bits of
// each channel (bucket = (r >> 6) << 4 | (g >> 6) << 2 | (b >> 6)). A bucket
// lists every palette entry with its lower-bound squared distance to the
// bucket's cube, sorted by bound, then index; it is built on first use. A
// 4096-slot hash keeps recent results, keyed by r << 16 | g << 8 | b.
//
// The cache follows the palette pointer, count and stride it is used with and
// starts over when they change; the owner calls Invalidate after changing
// the entries of the same palette in place.
class CNearestColorCache
{
public:
    static constexpr int kBucketCount = 64;
    static constexpr int kHashSize = 4096;

    CNearestColorCache();

    // Marks every bucket dirty and empties the hash.
    void Invalidate();

private:
    friend uint16_t FindNearestColor(uint8_t, uint8_t, uint8_t, const uint8_t*, int, int, CNearestColorCache*);

    struct SCandidate
    {
        uint32_t bound;  // lower-bound squared distance to the bucket's cube
        uint16_t index;
    };

    struct SBucket
    {
        bool dirty = true;
        std::vector<SCandidate> list;
    };

    void Follow(const uint8_t* palette, int count, int stride);
    void Build(SBucket& bucket, int bucketIndex);

    const uint8_t* m_palette = nullptr;
    int m_count = 0;
    int m_stride = 0;
    SBucket m_buckets[kBucketCount];
    int32_t m_hashKey[kHashSize];
    uint16_t m_hashIndex[kHashSize];
};

// Index of the palette entry nearest to (r, g, b) in squared RGB distance;
// of equally near entries the first. Entries are `stride` bytes apart, their
// bytes 0, 1, 2 blue, green, red. An exact match returns at once. Without a
// cache every entry is searched; with one the colour's bucket list is walked
// until the lower bound exceeds the best distance. A null palette or a count
// below 1 gives 0.
uint16_t FindNearestColor(uint8_t r, uint8_t g, uint8_t b, const uint8_t* palette, int count, int stride,
                          CNearestColorCache* cache = nullptr);

// ---- Registered palette caches ----------------------------------------------
//
// Up to four palettes (entries of four bytes: blue, green, red, reserved) may
// be registered at a time, process-wide and without a lock: registration,
// unregistration and lookups must come from one thread at a time. A
// registered palette answers each colour cell (5-6-5 packing:
// (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)) with the index searched for the
// first colour of the cell asked, so drawing many pixels costs one search
// per cell. Its entries must not change while it is registered.

constexpr int kPaletteCacheSlots = 4;

// The palette index nearest to (r, g, b): -1 for a null palette; from the
// cache when the palette is registered with this count, else by
// FindNearestColor (stride 4, no candidate cache).
int NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b, const void* palette, int count);

// Registers a palette of 1..256 entries in the first free slot with every
// cell unknown. Nothing for a null palette, a count outside 1..256, a palette
// already registered, all slots used or a failed allocation.
void RegisterPaletteCache(const void* palette, int count);

// Frees the palette's cache: the number of palettes still registered; 0 for
// a null palette, -1 for one not registered.
int UnregisterPaletteCache(const void* palette);
