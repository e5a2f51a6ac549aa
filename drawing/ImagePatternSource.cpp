/*
 * Paints an image through a matrix by preparing it once and then reading it row by row. Setup
 * stores a private, non-indexed version of the image together with the matrix that fits it. Begin
 * combines that matrix with the target's, inverts the product and makes a reader over the stored
 * image; RenderRow then hands the inverse and its class to that reader. A successful Setup must
 * come before Begin, and End drops the reader but keeps the image, so another Begin can follow.
 */
#include "drawing/ImagePatternSource.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/ResampleOp.h"
#include "core/RowAccess.h"

namespace
{

// Rounds half up and never goes below 1, so a tiny scale still leaves a pixel: 10 at 0.25 gives
// floor(3.0) = 3, while 100 at 0.004 gives 1.
int DownscaledSize(int size, double scale)
{
    const double v = std::floor(size * scale + 0.5);
    return v < 2 ? 1 : static_cast<int>(v);
}

}  // namespace

bool IsImageFullyOpaque(const CRasterImage& image)
{
    const int format = image.GetViewFormat();
    if (!CPixelFormat(format).HasAlpha())
        return true;
    // Offset and size locate the alpha bytes inside a pixel. A 16-bit alpha is at its maximum only
    // when both bytes are 0xFF, so testing single bytes works in either byte order.
    int offset = 0;
    int size = 1;
    switch (format)
    {
    case keFormatIndex8A:
    case keFormatGreyA: offset = 1; break;
    case keFormatBGRA: offset = 3; break;
    case keFormatGreyA_u16:
        offset = 2;
        size = 2;
        break;
    case keFormatBGRA_u16:
        offset = 6;
        size = 2;
        break;
    default: return false;
    }
    const int bpp = image.GetBitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        bool opaque = true;
        for (int x = 0; x < image.GetWidth() && opaque; ++x)
            for (int b = 0; b < size; ++b)
                opaque = opaque && row[x * bpp + offset + b] == 0xFF;
        // Unlocked before the early return, so a row with a transparent pixel is released too.
        image.UnlockRow(y);
        if (!opaque)
            return false;
    }
    return true;
}

CImagePatternSource::~CImagePatternSource() = default;

bool CImagePatternSource::Setup(const CRasterImage& image, bool copy, const CMatrix3x3* matrix,
                                const CImageReaderSettings* settings)
{
    m_settings = *GetImageReaderSettings(settings);
    MatrixCopy(&m_matrix, matrix);
    m_image.Free();
    if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    try
    {
        const CRasterImage* source = &image;
        CRasterImage converted;
        const CPixelFormat format(image.GetViewFormat());
        if (format.IsIndexed())
        {
            const int to = format.HasAlpha() ? keFormatBGRA : keFormatBGR;
            if (converted.Create(image.GetWidth(), image.GetHeight(), to).GetCode() != keErrNone ||
                !CopyImage(converted, image))
                return false;
            source = &converted;
        }
        bool ready = false;
        if (CPixelFormat(source->GetViewFormat()).Is8BitPerChannel() && MatrixIsDownscale(&m_matrix))
        {
            const int width = DownscaledSize(source->GetWidth(), m_matrix.m[0][0]);
            const int height = DownscaledSize(source->GetHeight(), m_matrix.m[1][1]);
            CRasterImage scaled;
            CResampleOp resample(keResampleAutoBicubic);
            if (scaled.Create(width, height, source->GetViewFormat()).GetCode() == keErrNone &&
                resample.ApplyToImage(&scaled, source).GetCode() == keErrNone)
            {
                // The resampled size is a whole number, so the scale left over goes back into the
                // matrix: 101 pixels at 0.5 become 51, and 0.5 * 101 / 51 = 0.990 still spans 50.5
                // units. The matrix changes only after resampling succeeded, so the fallback below
                // keeps the original one.
                m_matrix.m[0][0] *= static_cast<double>(source->GetWidth()) / width;
                m_matrix.m[1][1] *= static_cast<double>(source->GetHeight()) / height;
                m_image.MoveFrom(scaled);
                ready = true;
            }
        }
        if (!ready)
        {
            // The converted image is a local one, so it is moved whether or not a copy was asked
            // for.
            if (source == &converted)
                m_image.MoveFrom(converted);
            else if (copy)
            {
                if (m_image.CopyFrom(*source).GetCode() != keErrNone)
                    return false;
            }
            else if (m_image.ShareFrom(*source).GetCode() != keErrNone)
                return false;
        }
        m_opaque = IsImageFullyOpaque(m_image);
    }
    catch (const CJException&)
    {
        m_image.Free();
        return false;
    }
    return true;
}

bool CImagePatternSource::Begin(const CPaintTarget& target)
{
    if (!m_image.HasPixels() || !CPaintSource::Begin(target))
        return false;
    CMatrix3x3 forward;
    MatrixMultiply(&forward, &target.paintMatrix, &m_matrix);
    if (!MatrixInvert(&forward, &m_inverse))
    {
        // The base class has already begun here, so each later failure has to end it again.
        CPaintSource::End();
        return false;
    }
    m_inverseClass = MatrixClassify(&m_inverse);
    m_reader.reset(new (std::nothrow) CImageReader(m_image, &m_settings));
    if (m_reader == nullptr || !m_reader->IsReady())
    {
        m_reader.reset();
        CPaintSource::End();
        return false;
    }
    return true;
}

bool CImagePatternSource::End()
{
    m_reader.reset();
    return CPaintSource::End();
}

void CImagePatternSource::RenderRow(CRowSpan& row)
{
    if (row.count <= 0 || !UseOwnRow(row))
        return;
    if (m_reader == nullptr || m_reader->ReadRow(row, &m_inverse, m_inverseClass) != keErrNone)
    {
        // Computed in 64 bits and rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8
        // = 2.
        const int64_t bytes = (static_cast<int64_t>(row.count) * CPixelFormat(row.format).BitsPerPixel() + 7) / 8;
        std::memset(row.pixels, 0, static_cast<size_t>(bytes));
    }
}
