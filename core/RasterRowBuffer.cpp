/*
 * Keeps one malloc block alive between claims, with a three-state atomic word deciding who may
 * touch it. A claim moves the state from free to held, and a release moves it back without freeing
 * the block. When the stop finds the block held it only changes the state, which makes the
 * holder's release take the freeing path.
 */
#include "core/RasterRowBuffer.h"

#include <atomic>
#include <cstdlib>

namespace
{
enum : int
{
    keBufferFree = 0,
    keBufferHeld = 1,
    keBufferHeldFreeLater = 2,  // the library stopped while it was held
};

std::atomic<int> g_state{keBufferFree};
// Touched only by whoever moved the state away from free.
void* g_buffer = nullptr;
size_t g_bufferSize = 0;
// Atomic so that HasRasterRowBuffer can read it without claiming the block.
std::atomic<bool> g_allocated{false};

void FreeBlock()
{
    std::free(g_buffer);
    g_buffer = nullptr;
    g_bufferSize = 0;
    g_allocated.store(false);
}
}  // namespace

void* ClaimRasterRowBuffer(size_t bytes)
{
    int expected = keBufferFree;
    if (!g_state.compare_exchange_strong(expected, keBufferHeld))
        return nullptr;
    // Old contents are not preserved, so a block that is too small is replaced rather than
    // resized. A larger one is reused as it is.
    if (g_buffer != nullptr && g_bufferSize < bytes)
        FreeBlock();
    if (g_buffer == nullptr)
    {
        g_buffer = std::malloc(bytes);
        if (g_buffer == nullptr)
        {
            // Without this the state would stay held and later claims would fail.
            g_state.store(keBufferFree);
            return nullptr;
        }
        g_bufferSize = bytes;
        g_allocated.store(true);
    }
    return g_buffer;
}

void ReleaseRasterRowBuffer(void* buffer)
{
    if (buffer == nullptr || buffer != g_buffer)
        return;
    int expected = keBufferHeld;
    if (g_state.compare_exchange_strong(expected, keBufferFree))
        return;
    // The stop came while we held it: we are the last holder.
    FreeBlock();
    g_state.store(keBufferFree);
}

int FreeRasterRowBuffer()
{
    for (;;)
    {
        int expected = keBufferFree;
        if (g_state.compare_exchange_strong(expected, keBufferHeld))
        {
            FreeBlock();
            g_state.store(keBufferFree);
            return 0;
        }
        // The failed exchange stored the current state in expected, so beyond this test it is
        // keBufferHeld.
        if (expected == keBufferHeldFreeLater)
            return 0;
        if (g_state.compare_exchange_strong(expected, keBufferHeldFreeLater))
            return 0;
        // Released meanwhile: try again.
    }
}

bool HasRasterRowBuffer()
{
    return g_allocated.load();
}
