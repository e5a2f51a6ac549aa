// Drawing raster images to a device context, band by band with StretchDIBits.
//
// Each band is handed to GDI as one bottom-up DIB of its padded row width
// (|stride| x 8 / bits per pixel) whose bits start at the band's lowest row
// in memory; the source rectangle of a band part is given in that DIB's
// coordinates (columns from the allocation's left edge, rows from the bottom
// of the band), so a view draws exactly what it shows.
#include <windows.h>

#include <cstring>

#include "core/RasterImage.h"

namespace
{
constexpr int kDrawFormats[] = {keFormatIndex1, keFormatIndex4, keFormatIndex8,
                                // clang-format off
                                keFormatGrey,   keFormatBGR,    keFormatBGRA};
// clang-format on

bool IsDrawableFormat(int format)
{
    for (int f : kDrawFormats)
    {
        if (f == format)
            return true;
    }
    return false;
}

struct CDrawBitmapInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};
}  // namespace

CJResult CRasterImage::Draw(void* deviceContext, const CIntRect& dest, const CIntRect& source, uint32_t rasterOp) const
{
    if (!HasPixels())
        return CJResult(keErrNoImage);
    if (dest.IsEmpty() || source.IsEmpty())
        return CJResult(keErrInvalidArgument);
    const int format = m_storage.storedFormat;
    if (!IsDrawableFormat(format))
        return CJResult(keErrNoImage);

    const int paletteSize = GetEffectivePaletteSize();
    const uint32_t* palette = GetEffectivePalette();
    CDrawBitmapInfo info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(m_bitsPerPixel);
    info.header.biCompression = BI_RGB;
    info.header.biSizeImage = 0;
    info.header.biXPelsPerMeter = 3600;
    info.header.biYPelsPerMeter = 3600;
    info.header.biClrUsed = static_cast<DWORD>(paletteSize);
    info.header.biClrImportant = static_cast<DWORD>(paletteSize);
    if (palette != nullptr && paletteSize > 0)
        std::memcpy(info.colors, palette, sizeof(uint32_t) * (paletteSize < 256 ? paletteSize : 256));

    // Source to destination: x' = dest.left + (x - source.left) x sx, likewise y.
    const double sx = static_cast<double>(dest.Width()) / source.Width();
    const double sy = static_cast<double>(dest.Height()) / source.Height();
    CMatrix3x3 matrix = {
        {{sx, 0.0, dest.left - source.left * sx}, {0.0, sy, dest.top - source.top * sy}, {0.0, 0.0, 1.0}}};
    const CProjectiveTransform transform(matrix);

    CBandPosition first, end;
    CJResult result = GetBandSpan(source, &first, &end);
    if (!result.IsEmpty())
        return result;
    HDC dc = static_cast<HDC>(deviceContext);
    for (int row = first.row; row < end.row; ++row)
    {
        for (int column = first.column; column < end.column; ++column)
        {
            const CBandPosition position = {column, row};
            CIntRect bandRect;
            result = GetBandRect(position, &bandRect);
            if (!result.IsEmpty())
                return result;
            CIntRect part;
            if (!IntersectRects(&part, &bandRect, &source))
                continue;
            CDoubleRect mapped = {static_cast<double>(part.left), static_cast<double>(part.top),
                                  static_cast<double>(part.right), static_cast<double>(part.bottom)};
            transform.MapRect(&mapped);
            CIntRect target;
            RoundOutRect(&target, &mapped);

            CBandDescriptor band;
            result = LockBand(position, &band);
            if (!result.IsEmpty())
                return result;
            const CImageBand& record = m_storage.bands[row];
            const int absStride = record.stride < 0 ? -record.stride : record.stride;
            // Rows of the part inside the band, counted from the band's top.
            const int topInBand = part.top + m_originY - row * kImageBandRows;
            const int bottomInBand = part.bottom + m_originY - row * kImageBandRows;
            const uint8_t* lowest = record.base + static_cast<ptrdiff_t>(record.rows - 1) * record.stride;
            info.header.biWidth = absStride * 8 / m_bitsPerPixel;
            info.header.biHeight = record.rows;
            StretchDIBits(dc, target.left, target.top, target.Width(), target.Height(), part.left + m_originX,
                          record.rows - bottomInBand, part.Width(), bottomInBand - topInBand, lowest,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, rasterOp);
            UnlockBand(position);
        }
    }
    return CJResult();
}

CJResult CRasterImage::DrawCopy(void* deviceContext, int destX, int destY, int destWidth, int destHeight, int sourceX,
                                int sourceY, int sourceWidth, int sourceHeight) const
{
    const int dw = destWidth != 0 ? destWidth : GetWidth();
    const int dh = destHeight != 0 ? destHeight : GetHeight();
    const int sw = sourceWidth != 0 ? sourceWidth : GetWidth();
    const int sh = sourceHeight != 0 ? sourceHeight : GetHeight();
    const CIntRect dest = {destX, destY, destX + dw, destY + dh};
    const CIntRect source = {sourceX, sourceY, sourceX + sw, sourceY + sh};
    return Draw(deviceContext, dest, source, SRCCOPY);
}
