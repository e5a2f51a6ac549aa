// Process-wide lookup tables read by the compositing, blending, masking, fill
// and preview rows instead of dividing per pixel.
//
// Protocol: InitRowOpTables runs once at library start, before any row
// operation; afterwards the tables are read-only and may be read from any
// thread without a lock. FreeBlendTables runs at library stop. Neither the
// builders nor the release are guarded against concurrent calls.
//
// Tables (all flat arrays, row-major):
//   noise       128 x 128 bytes: rand() % 254 after srand(1), row by row. The
//               sequence is the C run-time's own, so it differs between run-times.
//   square root 256 bytes: entry i = trunc(sqrt(i * 0.00392156862745098) * 255).
//   reciprocal  256 x 256 uint32, index a * 256 + b: (a * 65536 + b / 2) / b,
//               a / b in 16.16 fixed point, rounded; column b = 0 holds 0.
//   multiply    65026 bytes: entry p = (p + 128) / 255, so entry x * y is the
//               product of two bytes scaled back to 0..255. This is not the
//               rounded product RoundedByteProduct of PixelMath.h: the two
//               differ for 152 byte pairs, and each caller keeps its own form.
//   division    256 x 256 bytes, index b * 256 + a: row 0 is 0, row 255 the
//               identity, other rows min(255, a * 255 / b). Static storage,
//               built on first request, never freed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kNoiseTableSide = 128;
constexpr size_t kNoiseTableSize = kNoiseTableSide * kNoiseTableSide;
constexpr size_t kSqrtTableSize = 256;
constexpr size_t kReciprocalTableSize = 256 * 256;  // uint32 entries
constexpr size_t kMultiplyTableSize = 65026;        // 0 .. 255 * 255
constexpr size_t kDivisionTableSize = 256 * 256;

// Argument of a table provider: which table it is asked for.
enum : int
{
    keTableMultiply = 0,
    keTableReciprocal = 1,
    keTableSqrt = 2,
    keTableNoise = 3,
};

// Supplies a ready-built table of the layout above; the library does not own
// or free it. Called for noise, square root, reciprocal, multiply in that order.
using RowOpTableProvider = const void* (*)(int which);

// Sets up the noise, square-root, reciprocal and multiply tables, then the
// division table. Without a provider the tables are allocated and built here
// (owned); with one, they are the provider's (not owned). Returns 0, or
// keErrOutOfMemory (102) when a table cannot be allocated or the provider gives
// none: then all four tables are left unset, never a partial set. Calling it
// again without a provider while owned tables stand is a no-op answering 0.
int InitRowOpTables(RowOpTableProvider provider = nullptr);

// Frees the four tables when the library built them; forgets provided ones.
// Always true; calling it again is harmless. The division table stays.
bool FreeBlendTables();

// The division table; built on the first call, unchanged afterwards.
const uint8_t* BuildDivisionTable();

// The current tables, or null before InitRowOpTables and after FreeBlendTables.
const uint8_t* GetNoiseTable();
const uint8_t* GetSqrtTable();
const uint32_t* GetReciprocalTable();
const uint8_t* GetMultiplyTable();
