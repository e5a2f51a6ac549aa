/*
 * Builds or adopts the lookup tables that row code reads, and keeps them in one file-wide set.
 * InitRowOpTables fills a new set from a provider or from the local builders, publishes it, and
 * withdraws it again if a table is missing. The owned flag travels with the set and decides
 * whether ReleaseTables frees the memory or just forgets the pointers. The division table stands
 * apart in static storage and survives a release. Pointers from the getters must not be used after
 * a release or a replacing init.
 */
#include "core/SharedTables.h"

#include "core/JResult.h"

#include <cmath>
#include <cstdlib>

namespace
{

struct CTableSet
{
    const uint8_t* noise = nullptr;
    const uint8_t* sqrtTable = nullptr;
    const uint32_t* reciprocal = nullptr;
    const uint8_t* multiply = nullptr;
    bool owned = false;
};

CTableSet g_tables;

uint8_t g_division[kDivisionTableSize];
bool g_divisionBuilt = false;

uint8_t* BuildNoiseTable()
{
    auto* t = static_cast<uint8_t*>(std::malloc(kNoiseTableSize));
    if (t == nullptr)
        return nullptr;
    // Reseeds the process-wide rand sequence, so other users of rand are affected too. The modulo
    // keeps entries in 0 to 253.
    std::srand(1);
    for (size_t i = 0; i < kNoiseTableSize; ++i)
        t[i] = static_cast<uint8_t>(std::rand() % 254);
    return t;
}

uint8_t* BuildSqrtTable()
{
    auto* t = static_cast<uint8_t*>(std::malloc(kSqrtTableSize));
    if (t == nullptr)
        return nullptr;
    // The cast cuts the fraction off: entry 64 is sqrt(0.25098) * 255 = 127.75, stored as 127.
    for (size_t i = 0; i < kSqrtTableSize; ++i)
        t[i] = static_cast<uint8_t>(std::sqrt(static_cast<double>(i) * 0.00392156862745098) * 255.0);
    return t;
}

uint32_t* BuildReciprocalTable()
{
    auto* t = static_cast<uint32_t*>(std::malloc(kReciprocalTableSize * sizeof(uint32_t)));
    if (t == nullptr)
        return nullptr;
    for (uint32_t a = 0; a < 256; ++a)
    {
        uint32_t* row = t + a * 256;
        row[0] = 0;  // division by zero: no meaningful value
        // Adding b / 2 rounds to nearest: a = 2, b = 3 gives 131073 / 3 = 43691. The largest
        // numerator, 255 * 65536 + 127, fits in 32 bits.
        for (uint32_t b = 1; b < 256; ++b)
            row[b] = (a * 65536 + b / 2) / b;
    }
    return t;
}

uint8_t* BuildMultiplyTable()
{
    auto* t = static_cast<uint8_t*>(std::malloc(kMultiplyTableSize));
    if (t == nullptr)
        return nullptr;
    // The step to 1 comes at p = 127, since (127 + 128) / 255 = 1; the last entry, 65025, gives
    // 255.
    for (uint32_t p = 0; p < kMultiplyTableSize; ++p)
        t[p] = static_cast<uint8_t>((p + 128) / 255);
    return t;
}

void ReleaseTables()
{
    if (g_tables.owned)
    {
        std::free(const_cast<uint8_t*>(g_tables.noise));
        std::free(const_cast<uint8_t*>(g_tables.sqrtTable));
        std::free(const_cast<uint32_t*>(g_tables.reciprocal));
        std::free(const_cast<uint8_t*>(g_tables.multiply));
    }
    g_tables = CTableSet();
}

bool IsComplete(const CTableSet& s)
{
    return s.noise != nullptr && s.sqrtTable != nullptr && s.reciprocal != nullptr && s.multiply != nullptr;
}

}  // namespace

int InitRowOpTables(RowOpTableProvider provider)
{
    // Keeps pointers already handed out valid when init is repeated; a set from a provider does
    // not qualify and is replaced.
    if (provider == nullptr && g_tables.owned && IsComplete(g_tables))
    {
        BuildDivisionTable();
        return keErrNone;
    }
    ReleaseTables();

    CTableSet next;
    if (provider != nullptr)
    {
        next.noise = static_cast<const uint8_t*>(provider(keTableNoise));
        next.sqrtTable = static_cast<const uint8_t*>(provider(keTableSqrt));
        next.reciprocal = static_cast<const uint32_t*>(provider(keTableReciprocal));
        next.multiply = static_cast<const uint8_t*>(provider(keTableMultiply));
        next.owned = false;
    }
    else
    {
        next.noise = BuildNoiseTable();
        next.sqrtTable = BuildSqrtTable();
        next.reciprocal = BuildReciprocalTable();
        next.multiply = BuildMultiplyTable();
        // Set even if a builder returned null, so that ReleaseTables frees the tables that did
        // succeed.
        next.owned = true;
    }
    g_tables = next;
    BuildDivisionTable();

    if (!IsComplete(g_tables))
    {
        // A partial set would let rows read a null table: keep none.
        ReleaseTables();
        return keErrOutOfMemory;
    }
    return keErrNone;
}

bool FreeBlendTables()
{
    ReleaseTables();
    return true;
}

const uint8_t* BuildDivisionTable()
{
    // The flag has no lock; the call from InitRowOpTables builds the table early, and later calls
    // only read it.
    if (!g_divisionBuilt)
    {
        // Row 0 stays 0 (static storage); row 255 comes out as the identity.
        for (uint32_t b = 1; b < 256; ++b)
        {
            uint8_t* row = g_division + b * 256;
            for (uint32_t a = 0; a < 256; ++a)
            {
                // Examples: a = 64, b = 128 gives 127, while a = 200, b = 100 gives 510 and is
                // capped at 255.
                const uint32_t q = a * 255 / b;
                row[a] = static_cast<uint8_t>(q < 255 ? q : 255);
            }
        }
        g_divisionBuilt = true;
    }
    return g_division;
}

// clang-format off
const uint8_t* GetNoiseTable() { return g_tables.noise; }
const uint8_t* GetSqrtTable() { return g_tables.sqrtTable; }
const uint32_t* GetReciprocalTable() { return g_tables.reciprocal; }
const uint8_t* GetMultiplyTable() { return g_tables.multiply; }
// clang-format on
