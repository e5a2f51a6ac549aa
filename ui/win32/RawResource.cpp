/*
 * Finds pixel data embedded in a module and hands it to a surface without copying.
 */
#include "ui/win32/RawResource.h"

#include "platform/win32/Framework.h"
#include "ui/DibSurface.h"

const uint32_t* FindRawPixels(HINSTANCE module, int id, int width, int height)
{
    // MAKEINTRESOURCE keeps only 16 bits, so a larger id would name another resource.
    if (width <= 0 || height <= 0 || id <= 0 || id > 0xFFFF)
        return nullptr;
    if (module == nullptr)
        module = AfxGetResourceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "RAW");
    if (found == nullptr)
        return nullptr;
    // The product is formed in 64 bits so that it cannot wrap for large sizes; 16 x 8 pixels need
    // exactly 512 bytes.
    const uint64_t expected = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (SizeofResource(module, found) != expected)
        return nullptr;
    // Module resources stay mapped with the module: nothing to unlock or free.
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return static_cast<const uint32_t*>(data);
}

bool AttachRawPixels(CDibSurface& surface, HINSTANCE module, int id, int width, int height)
{
    const uint32_t* pixels = FindRawPixels(module, id, width, height);
    if (pixels == nullptr)
        return false;
    surface.Init(const_cast<uint32_t*>(pixels), width, height, 0, 0, false);
    return true;
}
