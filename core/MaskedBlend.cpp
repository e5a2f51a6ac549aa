// Blending a processed image into an unfiltered one through a selection mask.
#include "core/MaskedBlend.h"

#include "core/RowAccess.h"

namespace
{
// The mask placed at (x, y) lies inside the image's view.
bool MaskInside(const CRasterImage& mask, int64_t x, int64_t y, const CRasterImage& image)
{
    // The sums are taken in 64 bits, so an offset near the int limit cannot wrap and pass. At x =
    // 90 a mask 20 wide needs 110 columns and is refused by an image 100 wide.
    return x >= 0 && y >= 0 && x + mask.GetWidth() <= image.GetWidth() && y + mask.GetHeight() <= image.GetHeight();
}
}  // namespace

CJResult BlendThroughMask(const CRasterImage* unfiltered, const CRasterImage* processed, CRasterImage* resultImage,
                          const CRasterImage* mask, const void* reserved, uint8_t hard, const CMaskOffset* offset)
{
    const int x = offset != nullptr ? offset->x : 0;
    const int y = offset != nullptr ? offset->y : 0;
    if (unfiltered == nullptr || !unfiltered->HasPixels() || processed == nullptr || !processed->HasPixels() ||
        mask == nullptr || !mask->HasPixels() || mask->GetViewFormat() != keFormatGrey ||
        unfiltered->GetViewFormat() != processed->GetViewFormat())
        return CJResult(keErrInvalidArgument);
    // Writing the copy into the processed image or the mask would destroy an input.
    if (resultImage == nullptr || resultImage == processed || resultImage == mask)
        return CJResult(keErrInvalidArgument);
    // Both images are tested because their sizes may differ; the row spans locked below rely on
    // this check.
    if (!MaskInside(*mask, x, y, *unfiltered) || !MaskInside(*mask, x, y, *processed))
        return CJResult(keErrInvalidArgument);

    CJResult result =
        resultImage->HasPixels() ? CopyImagePixels(*resultImage, *unfiltered) : resultImage->CopyFrom(*unfiltered);
    // IsEmpty leaves the error unread, so the caller receives it still pending.
    if (!result.IsEmpty())
        return result;
    const CMaskBlendRow* kernel = FindMaskBlendRow(resultImage->GetViewFormat());
    // The result is empty here, so a format without kernels ends as a successful plain copy.
    if (kernel == nullptr)
        return result;
    const MaskBlendRowFn blendRow = hard != 0 ? kernel->hard : kernel->soft;

    const int width = mask->GetWidth();
    const int height = mask->GetHeight();
    for (int i = 0; i < height; ++i)
    {
        uint8_t* target = nullptr;
        uint8_t* source = nullptr;
        uint8_t* weights = nullptr;
        result = resultImage->LockRow(&target, y + i, x, width);
        if (!result.IsEmpty())
            return result;
        // The locks nest so that a failure at any level releases just the rows taken before it, in
        // reverse order. The target and source spans start at column x and the mask span at 0, so
        // index 0 is the same pixel in all three.
        result = processed->LockRow(&source, y + i, x, width);
        if (result.IsEmpty())
        {
            result = mask->LockRow(&weights, i, 0, width);
            if (result.IsEmpty())
            {
                blendRow(target, source, weights, width);
                mask->UnlockRow(i);
            }
            processed->UnlockRow(y + i);
        }
        // The write lock stores the row.
        resultImage->UnlockRow(y + i);
        // Tested only after the unlocks. Rows blended before a failing one stay blended.
        if (!result.IsEmpty())
            return result;
    }
    return result;
}
