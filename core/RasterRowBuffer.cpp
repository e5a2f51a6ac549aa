#include "core/RasterRowBuffer.h"

#include <cstdlib>

namespace
{
// Claimed by the rasterizer; nothing claims it before the rasterizer exists.
void* g_rowBuffer = nullptr;
}  // namespace

int FreeRasterRowBuffer()
{
    std::free(g_rowBuffer);
    g_rowBuffer = nullptr;
    return 0;
}
