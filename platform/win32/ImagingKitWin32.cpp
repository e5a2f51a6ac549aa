#include "platform/ImagingKit.h"

#include <windows.h>

bool CKitImage::LoadResource(void* resource, int imageType, void* module) noexcept
{
    if (resource == nullptr)
        return false;
    HMODULE handle = module ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);
    HRSRC found = static_cast<HRSRC>(resource);
    // Module resources stay mapped with the module: nothing to unlock or free.
    const DWORD size = SizeofResource(handle, found);
    HGLOBAL loaded = ::LoadResource(handle, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0)
        return false;
    return Decode(data, size, imageType);
}
