#include "core/PngResource.h"

#include <windows.h>

#include "core/JResult.h"
#include "platform/ImagingKit.h"
#include "platform/win32/Framework.h"

int LoadPngResource(int id, CRasterImage& dest)
{
    // Integer resource names are 16 bits; anything else would be read as a
    // pointer to a name.
    if (id <= 0 || id > 0xFFFF)
        return keErrResourceMissing;
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), "PNG");
    if (resource == nullptr)
        return keErrResourceMissing;
    CKitImage kit(keKitTypeUnknown);
    if (!kit.LoadResource(resource, keKitTypePng, module))
        return keErrResourceMissing;
    return CxImageToImage(kit, dest);
}
