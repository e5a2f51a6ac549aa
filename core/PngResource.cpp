#include "core/PngResource.h"

#include <cstring>

#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "platform/ImagingKit.h"

namespace
{
// Throws the error of a failed result (marked read first, so the result's
// own release does not throw it again).
void ThrowOnError(CJResult result)
{
    const int code = result.GetCode();
    if (code == keErrNone)
        return;
    CJException(*result.PeekError()).Throw();
}

// Copies `bytes` bytes of every stored kit row (colour rows from GetBits(0)
// at GetEffWidth() apart, or alpha rows) into the image rows of the channel
// view, row i from stored row i.
void CopyStoredRows(CRasterImage& image, int channel, const CKitImage& kit, bool alpha, int bytes)
{
    ThrowOnError(image.SetChannelView(channel, keRowCacheWriteOnly));
    const uint8_t* bits = kit.GetBits(0);
    for (int i = 0; i < kit.GetHeight(); ++i)
    {
        const uint8_t* src = alpha ? kit.AlphaGetPointer(0, i) : bits + static_cast<size_t>(kit.GetEffWidth()) * i;
        CRowLock lock(image, i);
        std::memcpy(lock.GetPixels(), src, static_cast<size_t>(bytes));
    }
}
}  // namespace

int CxImageToImage(CKitImage& kitImage, CRasterImage& dest)
{
    // Built aside, so that a failure leaves dest as it was.
    CRasterImage image;
    const int bpp = kitImage.GetBpp();
    const int width = kitImage.GetWidth();
    const int height = kitImage.GetHeight();
    if (kitImage.AlphaIsValid() && (bpp == 24 || bpp == 8))
    {
        const bool colour = bpp == 24;
        ThrowOnError(colour ? image.CreateBGRA(width, height) : image.CreateGreyA(width, height));
        CopyStoredRows(image, colour ? int(keChannelViewColor) : int(keChannelGrey), kitImage, false,
                       colour ? 3 * width : width);
        CopyStoredRows(image, keChannelAlpha, kitImage, true, width);
        ThrowOnError(image.SetChannelView(keChannelViewNone));
    }
    else
    {
        ThrowOnError(image.CreateFromDIB(kitImage.GetDIB(), keFormatNone, kitImage.GetDIBSize()));
    }
    dest.MoveFrom(image);
    kitImage.Destroy();
    return 0;
}
