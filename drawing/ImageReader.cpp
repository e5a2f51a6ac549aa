/*
 * Reads spans of an image through a destination-to-source matrix. The constructor picks the image
 * itself or a prepared copy and passes a block source over it to Init, which also makes the
 * sampler; a failure on the way shows only as IsReady being false. ReadSpan produces pixels in the
 * reader's format, by direct copy for integer translations and through sample positions otherwise.
 * ReadRow builds on it and converts through a row buffer when the span wants another format. The
 * buffers and the bound converter are kept between calls, so a reader serves one caller at a time.
 */
#include "drawing/ImageReader.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/BitOps.h"
#include "core/RowAccess.h"
#include "drawing/ImageBlockSource.h"
#include "drawing/OutsideFill.h"

namespace
{

// An Index8 copy of a 1- or 4-bit image with its palette.
bool ExpandPackedIndices(CRasterImage& out, const CRasterImage& source)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bits = source.GetBitsPerPixel();
    CJResult result = out.Create(width, height, keFormatIndex8, nullptr, source.GetPalette(), source.GetPaletteSize());
    if (result.GetCode() != keErrNone)
        return false;
    const int mask = (1 << bits) - 1;
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = source.GetRowPtr(y);
        uint8_t* dst = out.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
        {
            // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and x =
            // 1 by 0; with 1 bit, x = 10 reads byte 1 shifted by 8 - (2 + 1) = 5.
            const int shift = 8 - bits * (x % perByte + 1);
            dst[x] = static_cast<uint8_t>((src[x / perByte] >> shift) & mask);
        }
        source.UnlockRow(y);
        out.UnlockRow(y);
    }
    return true;
}

int64_t RoundTranslation(double t)
{
    // Clamped so that far translations stay far without overflowing.
    constexpr double kLimit = 1e15;
    // Written as a negated comparison so that NaN also ends up at the lower limit instead of
    // reaching llround.
    if (!(t > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (t > kLimit)
        return static_cast<int64_t>(kLimit);
    return std::llround(t);
}

}  // namespace

CImageReader::CImageReader(const CRasterImage& source, const CImageReaderSettings* settings)
{
    const CImageReaderSettings& s = *GetImageReaderSettings(settings);
    const CRasterImage* image = &source;
    if (!source.HasPixels() || source.GetWidth() <= 0 || source.GetHeight() <= 0)
        return;
    try
    {
        const int bits = source.GetBitsPerPixel();
        if (source.GetViewFormat() != source.GetStoredFormat() || source.GetChannelView() != keChannelViewNone)
        {
            CJResult result = m_prepared.CopyFrom(source);
            if (result.GetCode() != keErrNone)
                return;
            image = &m_prepared;
        }
        else if (bits == 1 || bits == 4)
        {
            if (!ExpandPackedIndices(m_prepared, source))
                return;
            image = &m_prepared;
        }
    }
    catch (const CJException&)
    {
        m_prepared.Free();
        return;
    }
    // The result can be ignored because IsReady reports the same outcome.
    Init(CreateImageBlockSource(*image), s.samplerKind, s.wrapMode, s.background, s.invert);
}

CImageReader::~CImageReader()
{
    // Runs before the members are destroyed, so the block source is gone before the prepared image
    // it may have been made over.
    Release();
}

bool CImageReader::Init(CImageBlockSource* source, int kind, int wrapMode, uint32_t color, uint8_t invert)
{
    // Deletes the block source held so far, so the one passed in must not be that same object.
    Release();
    m_source = source;
    if (source == nullptr)
        return false;
    const int format = source->GetPixelFormat();
    m_samplerKind = kind;
    m_wrapMode = wrapMode;
    m_invert = invert;
    m_background = color;
    if (wrapMode == keWrapBackground)
    {
        // For palette formats the stored colour word can differ from the one requested, and the
        // sampler below is created with the stored one. The pixel bytes serve the direct copy path
        // in ReadSpan.
        m_background =
            StoreBackgroundPixel(format, source->GetPaletteSize(), source->GetPalette(), color, m_backgroundPixel);
        if (UsesPaletteBackground(format))
            m_palette = source->GetPalette();
    }
    m_sampler = CreateSampler(kind, format, wrapMode, m_background);
    m_channels = CPixelFormat(format).ChannelCount();
    m_bytesPerPixel = BlockBytesPerPixel(format);
    return m_sampler != nullptr;
}

void CImageReader::Release()
{
    m_executor.Reset();
    // Forgetting the bound format makes the next converting ReadRow bind again, since a reader set
    // up anew may have another source format.
    m_boundFormat = keFormatNone;
    delete m_sampler;
    m_sampler = nullptr;
    delete m_source;
    m_source = nullptr;
    delete[] m_points;
    m_points = nullptr;
    m_pointCapacity = 0;
    m_rowBuffer.Free();
    m_channels = 0;
    m_bytesPerPixel = 0;
    m_samplerKind = -1;
    m_wrapMode = -1;
    m_invert = 0;
    m_background = 0;
    m_palette = nullptr;
}

int CImageReader::GetPixelFormat() const
{
    return m_source != nullptr ? m_source->GetPixelFormat() : keFormatNone;
}

bool CImageReader::GrowPoints(int count)
{
    if (count <= m_pointCapacity)
        return true;
    // Allocated before the old array is deleted, so a failure leaves the previous buffer and
    // capacity usable. Old positions are not carried over, because ReadSpan rebuilds them for
    // every span.
    CSamplePoint* points = new (std::nothrow) CSamplePoint[static_cast<size_t>(count)];
    if (points == nullptr)
        return false;
    delete[] m_points;
    m_points = points;
    m_pointCapacity = count;
    return true;
}

int CImageReader::ReadSpan(uint8_t* pixels, int x, int y, int count, const CMatrix3x3* matrix, int matrixClass)
{
    if (count <= 0)
        return keErrNone;
    if (!IsReady() || pixels == nullptr)
        return keErrInvalidArgument;
    const int format = m_source->GetPixelFormat();
    if (IsIntegerTranslation(matrix, matrixClass))
    {
        // 64-bit positions leave room for the clamped translation of up to 1e15. Destination x =
        // 10 with a translation of -3 starts reading at source x = 7; without a matrix both
        // positions are equal.
        int64_t sx = x;
        int64_t sy = y;
        if (matrix != nullptr)
        {
            sx += RoundTranslation(matrix->m[0][2]);
            sy += RoundTranslation(matrix->m[1][2]);
        }
        const CBandDescriptor block = {format, count, 1, pixels, 0, 0, nullptr};
        FillOutside(block, CIntRect{0, 0, count, 1}, *m_source, sx, sy, m_wrapMode, m_backgroundPixel);
    }
    else
    {
        if (!GrowPoints(count))
            return keErrOutOfMemory;
        BuildSamplePoints(m_points, count, x, y, matrix);
        // Wrapping has to follow building and precede sampling, as it adjusts the positions in
        // place to the source's size and the wrap mode.
        WrapSamplePoints(m_points, count, m_wrapMode, m_source->GetWidth(), m_source->GetHeight());
        const CBandDescriptor job = {format, count, 1, pixels, 0, 0, nullptr};
        m_sampler->SampleSpan(job, m_points, count, *m_source);
    }
    // Applied after both paths, so background pixels are inverted as well. It covers whole pixels
    // in the reader's format, and therefore comes before any conversion in ReadRow.
    if (m_invert != 0)
        InvertBytes(pixels, count * m_bytesPerPixel);
    return keErrNone;
}

int CImageReader::ReadRow(const CRowSpan& span, const CMatrix3x3* matrix, int matrixClass)
{
    if (span.count <= 0)
        return keErrNone;
    if (!IsReady())
        return keErrInvalidArgument;
    const int format = m_source->GetPixelFormat();
    if (span.format == format)
        return ReadSpan(span.pixels, span.x, span.y, span.count, matrix, matrixClass);
    const int64_t bytes = (static_cast<int64_t>(span.count) * CPixelFormat(format).BitsPerPixel() + 7) / 8;
    // Reserve takes an int, so a larger byte count is refused before the cast could truncate it.
    if (bytes > INT32_MAX || m_rowBuffer.Reserve(static_cast<int>(bytes)) != 0)
        return keErrOutOfMemory;
    const int code = ReadSpan(m_rowBuffer.data, span.x, span.y, span.count, matrix, matrixClass);
    if (code != keErrNone)
        return code;
    // The executor is bound to the address of this member, so each row refreshes the pair in place
    // and an existing binding can be reused.
    m_pair.dst = span;
    m_pair.src = {format,
                  span.count,
                  m_rowBuffer.data,
                  m_source->GetPaletteSize(),
                  reinterpret_cast<const uint8_t*>(m_source->GetPalette()),
                  0,
                  span.y,
                  m_source->GetWidth(),
                  m_source->GetHeight()};
    // Only the destination format needs checking, since the source format stays fixed until
    // Release. Three rows in one format bind once; alternating between two formats binds on every
    // row.
    if (span.format != m_boundFormat)
    {
        m_executor.Reset();
        // Cleared before binding, so that after a failed Bind the next row tries again instead of
        // running an unbound executor.
        m_boundFormat = keFormatNone;
        if (!m_executor.Bind(&m_copyOp, &m_pair, keRowFnAuto))
            return keErrInvalidArgument;
        m_boundFormat = span.format;
        ++m_bindCount;
    }
    return m_executor.RunRow(&m_pair) ? keErrNone : keErrOutOfMemory;
}
