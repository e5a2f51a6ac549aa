// The scanline rasterizer's shared row buffer, released at library stop.
#pragma once

// Frees the shared row buffer when one was made; 0 when nothing was held.
int FreeRasterRowBuffer();
