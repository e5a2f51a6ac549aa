// The imaging kit's PNG decoder, and the decoded picture into a raster image
// as the PNG resources are imported.
#include "fuzz/FuzzSupport.h"

#include "core/JResult.h"
#include "core/PngResource.h"
#include "core/RasterImage.h"
#include "platform/ImagingKit.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLibraryOnce();
    CKitImage kit;
    if (!kit.Decode(data, size, keKitTypePng))
    {
        if (kit.IsValid())
            std::abort();  // a refused picture leaves nothing behind
        return 0;
    }
    if (kit.GetWidth() < 1 || kit.GetHeight() < 1 || (kit.GetBpp() != 8 && kit.GetBpp() != 24))
        std::abort();
    // Every stored row and alpha byte is readable.
    volatile uint8_t sink = 0;
    for (int row = 0; row < kit.GetHeight(); ++row)
    {
        const uint8_t* bits = kit.GetBits(row);
        sink = sink + bits[0] + bits[kit.GetEffWidth() - 1];
        if (kit.AlphaIsValid())
            sink = sink + *kit.AlphaGetPointer(kit.GetWidth() - 1, row);
    }
    CRasterImage image;
    try
    {
        if (CxImageToImage(kit, image) != 0)
            std::abort();
    }
    catch (const CJException&)
    {
        return 0;  // no memory for the image
    }
    if (image.GetWidth() < 1 || image.GetHeight() < 1)
        std::abort();
    return 0;
}
