// The scanline rasterizer's shared row buffer: one process-wide block that
// spares ordinary masks an allocation for their row records.
//
// Protocol: a rasterizer claims the block (ClaimRasterRowBuffer) and hands
// it back when destroyed (ReleaseRasterRowBuffer). The library stop frees it
// (FreeRasterRowBuffer); when a rasterizer still holds it then, the stop only
// marks it and the holder frees it on release. The state word is changed by
// atomic exchanges only, so a claim never races the stop into a double free.
#pragma once

#include <cstddef>

// The block of at least `bytes` bytes (allocated on first use), or null when
// another holder has it or it cannot be allocated.
void* ClaimRasterRowBuffer(size_t bytes);
// Gives back a block that ClaimRasterRowBuffer returned.
void ReleaseRasterRowBuffer(void* buffer);
// Frees the block unless it is held (it is then freed by its holder);
// returns 0.
int FreeRasterRowBuffer();
// Whether a block is currently allocated (tests).
bool HasRasterRowBuffer();
