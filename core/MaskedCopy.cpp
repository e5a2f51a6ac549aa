// Copying an image into a new image with alpha, the alpha taken from a mask.
#include "core/MaskedCopy.h"

#include <algorithm>

#include "core/RowAccess.h"

namespace
{
// Ends the child's range on every way out of the call.
class CChildProgress
{
public:
    // A null parent is passed on as it is; the tracker then starts a fresh root.
    explicit CChildProgress(CProgressTracker* parent) { m_child.BeginChild(parent); }
    ~CChildProgress() { m_child.EndChild(); }
    CChildProgress(const CChildProgress&) = delete;
    CChildProgress& operator=(const CChildProgress&) = delete;
    CProgressTracker& Get() { return m_child; }

private:
    CProgressTracker m_child;
};

// Bundles the arguments shared by the 8-bit and 16-bit entry points, so that one routine serves
// both. It only borrows its pointers, which must outlive the call.
struct CCopyRequest
{
    const CRasterImage* source;
    CRasterImage* destination;
    int target;
    const CRasterImage* mask;
    const uint8_t* table;  // null: alpha from the mask (8-bit path only)
    const CMaskOffset* maskOffset;
    bool wide;  // the 16-bit path
};

bool IsPathTarget(int target, bool wide)
{
    // Each path refuses the other's targets, so calling MaskedConvertCopy8 directly with
    // keFormatBGRA_u16 gives 101.
    return wide ? (target == keFormatGreyA_u16 || target == keFormatBGRA_u16)
                : (target == keFormatIndex8A || target == keFormatGreyA || target == keFormatBGRA);
}

// The palette an Index8A destination gets: the grey ramp for a grey source,
// else the source's own (null when it has none).
void ChoosePalette(const CRasterImage& source, int target, const uint32_t** palette, int* size)
{
    *palette = nullptr;
    *size = -1;
    // Other targets keep the null palette and size -1 set above, and these go to Create unchanged.
    if (target != keFormatIndex8A)
        return;
    // Grey values serve as palette indices, so the ramp has to map each index to its own grey
    // level.
    const int format = source.GetViewFormat();
    if (format == keFormatGrey || format == keFormatGreyA)
    {
        *palette = GreyRampPalette;
        *size = 256;
        return;
    }
    *palette = source.GetPalette();
    *size = source.GetPaletteSize();
}

// Locks one row span of each image (mask optional) and runs the row.
CJResult CopyOneRow(const CCopyRequest& request, MaskCopyRowFn row, int sourceY, int maskY, int x, int maskX, int width)
{
    uint8_t* dst = nullptr;
    uint8_t* src = nullptr;
    uint8_t* weights = nullptr;
    // The source is locked first; if that fails nothing is held yet and the call can return at
    // once.
    CJResult result = request.source->LockRow(&src, sourceY, x, width);
    if (!result.IsEmpty())
        return result;
    result = request.destination->LockRow(&dst, sourceY, x, width);
    if (result.IsEmpty() && request.mask != nullptr)
        result = request.mask->LockRow(&weights, maskY, maskX, width);
    if (result.IsEmpty())
    {
        // Without a mask, weights is still null here. That is sound only because the caller then
        // passes the colorOnly row, which reads neither the mask nor the table.
        row(dst, src, weights, request.table, width);
        if (request.mask != nullptr)
            request.mask->UnlockRow(maskY);
    }
    request.destination->UnlockRow(sourceY);
    request.source->UnlockRow(sourceY);
    return result;
}

// Checks everything first, then creates the destination, then copies row by row. The order
// matters: Create discards what the destination held, so each argument error has to be found
// before it.
CJResult RunMaskedCopy(CProgressTracker* parent, const CCopyRequest& request, bool useTable)
{
    CChildProgress progress(parent);
    const CRasterImage* source = request.source;
    CRasterImage* destination = request.destination;
    const CRasterImage* mask = request.mask;
    // The destination may not be the source or the mask, since creating it anew would destroy the
    // pixels still to be read.
    if (source == nullptr || !source->HasPixels() || destination == nullptr || destination == source ||
        destination == mask || !IsPathTarget(request.target, request.wide))
        return CJResult(keErrInvalidArgument);
    const CMaskCopyRow* rows = FindMaskCopyRow(request.target, source->GetViewFormat());
    if (rows == nullptr)
        return CJResult(keErrInvalidArgument);
    // The test is on the pixel size, not on one format, because the kernels just read one byte per
    // pixel as the weight.
    if (mask != nullptr && (!mask->HasPixels() || CPixelFormat(mask->GetViewFormat()).BitsPerPixel() != 8))
        return CJResult(keErrInvalidArgument);
    const uint32_t* palette = nullptr;
    int paletteSize = -1;
    ChoosePalette(*source, request.target, &palette, &paletteSize);
    // An indexed source may come without a palette; refusing it here keeps the destination
    // untouched.
    if (request.target == keFormatIndex8A && (palette == nullptr || paletteSize <= 0))
        return CJResult(keErrInvalidArgument);

    const CIntRect& sourceRect = source->GetViewRect();
    CJResult result =
        destination->Create(source->GetWidth(), source->GetHeight(), request.target, nullptr, palette, paletteSize);
    if (!result.IsEmpty())
        return result;
    // Gives the copy the source's position. Rows are still addressed relative to the view, so the
    // same row and column numbers fit both images.
    destination->MoveViewTo(sourceRect.left, sourceRect.top);

    if (mask == nullptr)
    {
        for (int y = 0; y < source->GetHeight(); ++y)
        {
            result = CopyOneRow(request, rows->colorOnly, y, 0, 0, 0, source->GetWidth());
            if (!result.IsEmpty())
                return result;
        }
        return result;
    }

    // The placed mask and the source, in 64 bits so that no offset overflows.
    const CIntRect& maskView = mask->GetViewRect();
    // Worked example for the columns: a source view from 10 to 110 and a mask view from 0 to 50
    // moved by -20 give maskLeft -20, left 10 and right 30. So width is 20, x is 0 and maskX is
    // 30: the mask's first 30 columns fall outside the source.
    const int64_t dx = request.maskOffset != nullptr ? request.maskOffset->x : 0;
    const int64_t dy = request.maskOffset != nullptr ? request.maskOffset->y : 0;
    const int64_t maskLeft = maskView.left + dx;
    const int64_t maskTop = maskView.top + dy;
    const int64_t left = std::max<int64_t>(maskLeft, sourceRect.left);
    const int64_t top = std::max<int64_t>(maskTop, sourceRect.top);
    const int64_t right = std::min<int64_t>(maskView.right + dx, sourceRect.right);
    const int64_t bottom = std::min<int64_t>(maskView.bottom + dy, sourceRect.bottom);
    // Rectangles that merely touch give right == left and count as empty. The destination then
    // stays as created, without even the colours copied.
    if (right <= left || bottom <= top)
        return result;

    // alphaScaled is null for a source without alpha, whose alpha then comes from the mask alone.
    const MaskCopyRowFn row = useTable && rows->alphaScaled != nullptr ? rows->alphaScaled : rows->alphaFromMask;
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    const int x = static_cast<int>(left - sourceRect.left);
    const int maskX = static_cast<int>(left - maskLeft);
    progress.Get().SetTotal(height);
    for (int i = 0; i < height; ++i)
    {
        // Reports i finished rows before row i is copied, so a cancel at i = 0 stops before any
        // pixel is written.
        if (progress.Get().SetDone(i) != 0)
        {
            // A cancelled copy leaves no half-filled image behind; the child range is ended by the
            // destructor of progress.
            destination->Free();
            return CJResult(keErrStopped);
        }
        // y is in image coordinates. Subtracting each view's top gives the row within that view,
        // and the intersection keeps both differences in range.
        const int64_t y = top + i;
        result = CopyOneRow(request, row, static_cast<int>(y - sourceRect.top), static_cast<int>(y - maskTop), x, maskX,
                            width);
        if (!result.IsEmpty())
            return result;
    }
    return result;
}
}  // namespace

CJResult MaskedConvertCopy(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                           int targetFormat, const CRasterImage* mask, const uint8_t* multiplyTable, bool useTable,
                           const CMaskOffset* maskOffset)
{
    // The range test needs the 16-bit formats to be numbered consecutively. It also takes in those
    // without alpha, which IsPathTarget then refuses with 101.
    if (targetFormat >= keFormatGrey_u16 && targetFormat <= keFormatBGRxA_u16)
        return MaskedConvertCopy16(parent, source, destination, targetFormat, mask, maskOffset);
    return MaskedConvertCopy8(parent, source, destination, targetFormat, mask, multiplyTable, useTable, maskOffset);
}

CJResult MaskedConvertCopy8(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                            int targetFormat, const CRasterImage* mask, const uint8_t* multiplyTable, bool useTable,
                            const CMaskOffset* maskOffset)
{
    const CCopyRequest request = {source, destination, targetFormat, mask, multiplyTable, maskOffset, false};
    // useTable alone is not enough: the scaled 8-bit row indexes the table, so a null one must
    // fall back to the plain mask alpha.
    return RunMaskedCopy(parent, request, useTable && multiplyTable != nullptr);
}

CJResult MaskedConvertCopy16(CProgressTracker* parent, const CRasterImage* source, CRasterImage* destination,
                             int targetFormat, const CRasterImage* mask, const CMaskOffset* maskOffset)
{
    const CCopyRequest request = {source, destination, targetFormat, mask, nullptr, maskOffset, true};
    // Passing true selects the scaled row whenever the source has alpha; the 16-bit row computes
    // the product itself, so the null table is never read.
    return RunMaskedCopy(parent, request, true);
}
