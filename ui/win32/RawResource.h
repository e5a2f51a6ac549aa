// "RAW" resources: skin pixels stored in the module as 4 bytes per pixel
// (blue, green, red, straight alpha), rows from the top, no header. The size
// is fixed by the code that loads them; the pixels are used in place, for
// as long as the module stays loaded.
#pragma once

#include <windows.h>

#include <cstdint>

class CDibSurface;

// The pixels of "RAW" resource `id` in `module` (null: the framework's
// resource handle) when it holds exactly width x height pixels; null when it
// is missing or of another size, so a short resource is never read past.
const uint32_t* FindRawPixels(HINSTANCE module, int id, int width, int height);

// Points a surface at those pixels (not owned; they must not be written).
// False, with the surface left alone, when FindRawPixels finds none.
bool AttachRawPixels(CDibSurface& surface, HINSTANCE module, int id, int width, int height);
