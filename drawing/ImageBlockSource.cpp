/*
 * Turns an image's band calls, which report trouble as result codes, into calls that throw
 * CJException, so a sampler can lock, read and unlock without testing each step. The constructor
 * stores the image's size and counts its bands, while format, palette and band geometry are asked
 * of the image at each call. A caller pairs each LockBand with an UnlockBand at the same position.
 */
#include "drawing/ImageBlockSource.h"

#include <new>

namespace
{

void RaiseIfFailed(CJResult result)
{
    const int code = result.GetCode();
    if (code != keErrNone)
        CJException(code).Throw();
}

}  // namespace

CImageBlockSource::CImageBlockSource(const CRasterImage& image)
    : m_image(&image), m_width(image.GetWidth()), m_height(image.GetHeight()), m_bandColumns(0), m_bandRows(0)
{
    // Without pixels, or with a zero size, the grid stays 0 by 0 and the image is not asked for
    // its bands.
    if (image.HasPixels() && m_width > 0 && m_height > 0)
    {
        CBandPosition first;
        CBandPosition end;
        GetBandSpan(CIntRect{0, 0, m_width, m_height}, &first, &end);
        // The end position is one past the last band, so first column 0 and end column 3 make
        // three columns.
        m_bandColumns = end.column - first.column;
        m_bandRows = end.row - first.row;
    }
}

CImageBlockSource::~CImageBlockSource() = default;

int CImageBlockSource::GetWidth() const
{
    return m_width;
}

int CImageBlockSource::GetHeight() const
{
    return m_height;
}

int CImageBlockSource::GetPixelFormat() const
{
    return m_image->GetViewFormat();
}

void CImageBlockSource::LockBand(const CBandPosition& position, CBandDescriptor* band) const
{
    RaiseIfFailed(m_image->LockBand(position, band));
}

void CImageBlockSource::UnlockBand(const CBandPosition& position) const
{
    RaiseIfFailed(m_image->UnlockBand(position));
}

int CImageBlockSource::GetPaletteSize() const
{
    return m_image->GetEffectivePaletteSize();
}

const uint32_t* CImageBlockSource::GetPalette() const
{
    return m_image->GetEffectivePalette();
}

CBandPosition CImageBlockSource::GetBandPosition(int x, int y) const
{
    CBandPosition position;
    RaiseIfFailed(m_image->GetBandPosition(x, y, &position));
    return position;
}

void CImageBlockSource::GetBandSpan(const CIntRect& rect, CBandPosition* first, CBandPosition* end) const
{
    RaiseIfFailed(m_image->GetBandSpan(rect, first, end));
}

CIntRect CImageBlockSource::GetBandRect(const CBandPosition& position) const
{
    CIntRect rect;
    RaiseIfFailed(m_image->GetBandRect(position, &rect));
    return rect;
}

CImageBlockSource* CreateImageBlockSource(const CRasterImage& image)
{
    return new (std::nothrow) CImageBlockSource(image);
}
