/*
 * Allocates and frees byte and float planes through one replaceable pair of functions. Both
 * allocators share AllocPlane, which checks the sizes before it asks Memory() for a block.
 * FreePlane looks up Memory() again at release, so a source must stay installed until its planes
 * are freed.
 */
#include "filter/SharpenPlanes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void* HeapAllocate(size_t bytes)
{
    return std::malloc(bytes);
}

void HeapRelease(void* block)
{
    std::free(block);
}

constexpr CPlaneMemory kHeapMemory = {HeapAllocate, HeapRelease};
const CPlaneMemory* g_memory = nullptr;  // null: the heap

const CPlaneMemory& Memory()
{
    return g_memory != nullptr ? *g_memory : kHeapMemory;
}

// Row pointers first, then the cells, in one allocation.
template <class T>
T** AllocPlane(int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return nullptr;
    const size_t r = static_cast<size_t>(rows);
    const size_t c = static_cast<size_t>(columns);
    // The first test keeps r * (pointer + cell) within size_t, so the products inside the second
    // test cannot wrap and its divisor is sound.
    if (r > SIZE_MAX / (sizeof(T*) + sizeof(T)) || c > (SIZE_MAX - r * sizeof(T*)) / (r * sizeof(T)))
        return nullptr;
    void* block = Memory().allocate(r * sizeof(T*) + r * c * sizeof(T));
    if (block == nullptr)
        return nullptr;
    T** plane = static_cast<T**>(block);
    // The cells need no padding, since pointers are aligned at least as strictly as bytes and
    // floats.
    T* cells = reinterpret_cast<T*>(plane + r);
    for (size_t y = 0; y < r; ++y)
        plane[y] = cells + y * c;
    return plane;
}

}  // namespace

const CPlaneMemory* SetPlaneMemory(const CPlaneMemory* memory)
{
    const CPlaneMemory* previous = g_memory;
    g_memory = memory;
    return previous;
}

uint8_t** AllocBytePlane(int rows, int columns)
{
    return AllocPlane<uint8_t>(rows, columns);
}

float** AllocFloatPlane(int rows, int columns)
{
    return AllocPlane<float>(rows, columns);
}

void FreePlane(uint8_t** plane)
{
    if (plane != nullptr)
        Memory().release(plane);
}

void FreePlane(float** plane)
{
    if (plane != nullptr)
        Memory().release(plane);
}
