// Planes of the sharpening engine and their exchange with image channels.
//
// A plane is an array of row pointers over one block of rows x columns cells,
// row r starting r x columns cells after the first. The pointers and the
// cells are one allocation, released by FreePlane.
#pragma once

#include <cstddef>
#include <cstdint>

class CRasterImage;

// Where the plane allocators take their memory: the heap by default; tests
// install a source that fails.
struct CPlaneMemory
{
    void* (*allocate)(size_t bytes);  // null when there is no memory
    void (*release)(void* block);
};

// Installs a memory source (null = the heap) and returns the previous one
// (null for the heap). Planes must be freed through the source that
// allocated them.
const CPlaneMemory* SetPlaneMemory(const CPlaneMemory* memory);

// A rows x columns plane of bytes (uninitialised); null when there is no
// memory, the size overflows, or rows or columns is below 1.
uint8_t** AllocBytePlane(int rows, int columns);
// The same with 4-byte float cells.
float** AllocFloatPlane(int rows, int columns);
// Frees a plane of either kind; null does nothing.
void FreePlane(uint8_t** plane);
void FreePlane(float** plane);

// Channels of the image's view format when it holds one byte per channel
// (Grey, GreyA, BGR, BGRA, BGRxA); 0 for any other format.
int ByteChannelCount(const CRasterImage& image);

// Byte `channel` of every pixel of every view row into the plane (pixel
// stride = the view format's channel count), or the reverse. The plane holds
// the view's height x width. 101 for a format that is not byte-per-channel or
// a channel outside the pixel; a row that cannot be locked gives its code and
// stops the copy.
int CopyChannelToPlane(uint8_t* const* plane, const CRasterImage& image, int channel);
int CopyPlaneToChannel(CRasterImage& image, const uint8_t* const* plane, int channel);
