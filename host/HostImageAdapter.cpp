/*
 * Moves pixels between a host's filter record and the working image that a filter edits. An import
 * checks the record, finds the selection's bounds from the mask, then attaches the host's buffer
 * or copies it with planes reordered and 16-bit samples reduced to bytes. An export first copies
 * the input over the output, then writes the working image at the place the import took it from.
 * The processing rectangle and the mask flag set by the import steer the export, so the import
 * must come first. Both run through Guarded, which turns exceptions into the last status.
 */
#include "host/HostImageAdapter.h"

#include "core/RowAccess.h"

#include <cstring>
#include <new>

namespace
{

// A failed library result raised as the library's exception.
void ThrowIfFailed(CJResult result)
{
    const int code = result.GetCode();
    if (code != 0)
        throw CJException(code);
}

// Modes other than the two 16-bit ones count as one byte per sample.
int SampleBytesOfMode(int mode)
{
    return mode == kModeGray16 || mode == kModeRGB48 ? 2 : 1;
}

int RectWidth(const Rect& r)
{
    return r.right - r.left;
}

int RectHeight(const Rect& r)
{
    return r.bottom - r.top;
}

// Right and bottom are exclusive, so they may equal the image size: in an image 100 wide, right =
// 100 is allowed and 101 is not.
bool InsideImage(const Rect& r, const FilterRecord& record)
{
    const Point size = record.imageSize;
    return !IsRectEmpty(r) && r.top >= 0 && r.left >= 0 && r.bottom <= size.v && r.right <= size.h;
}

// Bytes of one row of `width` pixels of the record's planes.
int64_t HostRowBytes(const FilterRecord& record, int width)
{
    // Widened to 64 bits before multiplying, so a large product cannot wrap and pass the row-size
    // checks. 100 pixels of 4 planes in a 16-bit mode need 800 bytes.
    return int64_t(width) * record.planes * SampleBytesOfMode(record.imageMode);
}

uint32_t ReadSample(const uint8_t* p, int sampleBytes)
{
    if (sampleBytes == 1)
        return *p;
    // Copied bytewise because p need not be aligned for a 16-bit read.
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void WriteSample(uint8_t* p, int sampleBytes, uint8_t b)
{
    if (sampleBytes == 1)
    {
        *p = b;
        return;
    }
    // The working image holds bytes, so a 16-bit host sample is made from the byte by conversion,
    // not by writing the byte alone.
    const uint16_t v = ByteToHostSample(b);
    std::memcpy(p, &v, sizeof(v));
}

// 8-bit samples between the host's interleaved planes and the working
// image's channels: channel k of a pixel is plane planeOf[k].
template <int kChannels>
void ImportRow8(const uint8_t* src, int planes, const int8_t* planeOf, uint8_t* dst, int count)
{
    // With one channel and one plane the layouts are identical, so the row is copied whole.
    if (kChannels == 1 && planes == 1)
    {
        std::memcpy(dst, src, static_cast<size_t>(count));
        return;
    }
    // Writes through dst cannot alter these local copies, so they need not be read again for each
    // pixel.
    int offset[kChannels];
    for (int k = 0; k < kChannels; ++k)
        offset[k] = planeOf[k];
    // With 4 planes and planeOf {2, 1, 0}, channel 0 of pixel 1 comes from byte 4 + 2 = 6 of the
    // row.
    for (int x = 0; x < count; ++x, src += planes, dst += kChannels)
        for (int k = 0; k < kChannels; ++k)
            dst[k] = src[offset[k]];
}

// The inverse of ImportRow8. Planes that planeOf does not name are skipped, so they keep what
// CopyInputToOutput put there.
template <int kChannels>
void ExportRow8(const uint8_t* src, int planes, const int8_t* planeOf, uint8_t* dst, int count)
{
    if (kChannels == 1 && planes == 1)
    {
        std::memcpy(dst, src, static_cast<size_t>(count));
        return;
    }
    int offset[kChannels];
    for (int k = 0; k < kChannels; ++k)
        offset[k] = planeOf[k];
    for (int x = 0; x < count; ++x, src += kChannels, dst += planes)
        for (int k = 0; k < kChannels; ++k)
            dst[offset[k]] = src[k];
}

using Row8Fn = void (*)(const uint8_t*, int, const int8_t*, uint8_t*, int);
// Indexed by channel count, with entry 0 unused; callers check for 1 to 4 before indexing.
constexpr Row8Fn kImportRows8[] = {nullptr, ImportRow8<1>, ImportRow8<2>, ImportRow8<3>, ImportRow8<4>};
constexpr Row8Fn kExportRows8[] = {nullptr, ExportRow8<1>, ExportRow8<2>, ExportRow8<3>, ExportRow8<4>};

// The format of an image's rows as a lock sees them (channel views included).
int RowFormat(const CRasterImage& image)
{
    // A view format takes precedence over the stored one, because it decides what a row lock
    // delivers.
    const int view = image.GetViewFormat();
    return view != keFormatNone ? view : image.GetStoredFormat();
}

// Views an image as Grey while it lives and restores its view format after,
// thrown or not.
class CGreyViewScope
{
public:
    explicit CGreyViewScope(CRasterImage& image)
        : m_image(image), m_format(image.GetViewFormat()), m_mode(image.GetRowCacheMode())
    {
        // Already grey: m_changed stays false and the destructor leaves the image alone.
        if (RowFormat(image) == keFormatGrey)
            return;
        ThrowIfFailed(image.SetViewFormat(keFormatGrey, keRowCacheReadOnly));
        m_changed = true;
    }
    ~CGreyViewScope()
    {
        // The code is read but not raised, since a destructor must not throw while another
        // exception unwinds.
        if (m_changed)
            m_image.SetViewFormat(m_format, m_mode).GetCode();
    }

    CGreyViewScope(const CGreyViewScope&) = delete;
    CGreyViewScope& operator=(const CGreyViewScope&) = delete;

private:
    CRasterImage& m_image;
    int m_format;
    int m_mode;
    bool m_changed = false;
};

}  // namespace

// Runs an import or export step; what it throws becomes the last status:
// the library's code, keErrOutOfMemory for a failed allocation, -1 else.
bool CHostImageAdapter::Guarded(bool (CHostImageAdapter::*step)())
{
    try
    {
        // A step that returns false without throwing leaves m_lastStatus as it or its caller set
        // it.
        return (this->*step)();
    }
    catch (const CJException& caught)
    {
        m_lastStatus = caught.GetCode() != keErrNone ? caught.GetCode() : -1;
    }
    catch (const std::bad_alloc&)
    {
        m_lastStatus = keErrOutOfMemory;
    }
    catch (...)
    {
        m_lastStatus = -1;
    }
    return false;
}

CHostImageAdapter::~CHostImageAdapter() = default;

// Checks everything the import will read through raw pointers: rectangle, buffer, row length and,
// when present, the mask. A negative row length fails too, as it is below the bytes needed.
bool CHostImageAdapter::IsInputUsable(const FilterRecord& record)
{
    const Rect in = record.inRect;
    const void* inData = record.inData;
    if (record.planes < 1 || !InsideImage(in, record) || !inData)
        return false;
    if (int64_t(record.inRowBytes) < HostRowBytes(record, RectWidth(in)))
        return false;
    const void* maskData = record.maskData;
    if (maskData && record.haveMask)
    {
        // The mask buffer holds maskRect; the import reads inRect's size of it.
        const Rect mask = record.maskRect;
        if (!InsideImage(mask, record) || RectWidth(mask) < RectWidth(in) || RectHeight(mask) < RectHeight(in) ||
            record.maskRowBytes < RectWidth(in))
            return false;
    }
    return true;
}

// Mirrors the input check for the output buffer; Export relies on it before writing through
// outData.
bool CHostImageAdapter::IsOutputUsable(const FilterRecord& record)
{
    const Rect out = record.outRect;
    const void* outData = record.outData;
    return record.planes >= 1 && InsideImage(out, record) && outData &&
           int64_t(record.outRowBytes) >= HostRowBytes(record, RectWidth(out));
}

// Smallest rectangle holding every pixel that differs from the unselected value, which is 0 when
// value is false and 255 when it is true. The result is empty when no such pixel exists or the
// image has no pixels.
CIntRect CHostImageAdapter::MaskBoundingRect(CRasterImage& image, bool value)
{
    CIntRect bounds = {0, 0, 0, 0};
    if (!image.HasPixels())
        return bounds;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const uint8_t unselected = value ? 255 : 0;
    // Start values lie outside the image on the opposite side, so the first hit replaces them all;
    // right staying -1 means there was no hit.
    int left = width, top = height, right = -1, bottom = -1;
    {
        CGreyViewScope grey(image);
        for (int y = 0; y < height; ++y)
        {
            CRowLock lock(image, y);
            const uint8_t* row = lock.GetPixels();
            if (!row)
                continue;
            for (int x = 0; x < width; ++x)
            {
                if (row[x] == unselected)
                    continue;
                left = x < left ? x : left;
                right = x > right ? x : right;
                top = y < top ? y : top;
                // Rows are visited downwards, so the latest hit is the lowest one.
                bottom = y;
            }
        }
    }
    if (right < 0)
        return bounds;
    // The maxima are inclusive and the rectangle's ends exclusive: hits in columns 3 to 5 of row 2
    // give {3, 2, 6, 3}.
    bounds = CIntRect{left, top, right + 1, bottom + 1};
    return bounds;
}

// Returns false when the record has no mask, which is not an error; a failed allocation throws
// instead.
bool CHostImageAdapter::ImportMask(const FilterRecord& record, int width, int height)
{
    const auto* maskData = static_cast<const uint8_t*>(record.maskData);
    if (!maskData || !record.haveMask)
        return false;
    // Sized after inRect, not maskRect; IsInputUsable has made sure that the mask buffer covers
    // this much.
    ThrowIfFailed(m_mask.Create(width, height, keFormatGrey));
    const ptrdiff_t rowBytes = record.maskRowBytes;
    for (int y = 0; y < height; ++y)
    {
        CRowLock lock(m_mask, y);
        std::memcpy(lock.GetPixels(), maskData + y * rowBytes, size_t(width));
    }
    return true;
}

void CHostImageAdapter::ImportRows(const FilterRecord& record, const CHostLayout& layout)
{
    const int w = m_processingRect.Width();
    const int h = m_processingRect.Height();
    const int s = layout.sampleBytes;
    const int planes = record.planes;
    const ptrdiff_t rowBytes = record.inRowBytes;
    // m_processingRect counts from inRect's corner, where inData starts. With top 5, left 10, 400
    // bytes per row and 3 byte planes, base lies 5 * 400 + 10 * 3 = 2030 bytes in.
    const uint8_t* base = static_cast<const uint8_t*>(record.inData) + ptrdiff_t(m_processingRect.top) * rowBytes +
                          ptrdiff_t(m_processingRect.left) * planes * s;
    ThrowIfFailed(m_working.Create(w, h, layout.format));
    const int channels = layout.channels;
    // The row functions handle bytes only; 16-bit samples and other channel counts take the loop
    // below.
    const Row8Fn row8 = s == 1 && channels >= 1 && channels <= 4 ? kImportRows8[channels] : nullptr;
    for (int y = 0; y < h; ++y)
    {
        CRowLock lock(m_working, y);
        uint8_t* dst = lock.GetPixels();
        const uint8_t* src = base + y * rowBytes;
        if (row8 != nullptr)
        {
            row8(src, planes, layout.planeOf, dst, w);
            continue;
        }
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* pixel = src + ptrdiff_t(x) * planes * s;
            for (int k = 0; k < channels; ++k)
            {
                const uint32_t v = ReadSample(pixel + layout.planeOf[k] * s, s);
                dst[x * channels + k] = s == 1 ? uint8_t(v) : HostSampleToByte(v);
            }
        }
    }
}

bool CHostImageAdapter::ImportHostData()
{
    // Set in advance, so that a plain false from Import reports an invalid argument unless Import
    // names another cause.
    m_lastStatus = keErrInvalidArgument;
    if (!m_record)
        return false;
    // Everything of an earlier import goes first; the working image may still be attached to the
    // buffer of an earlier call.
    m_working.Free();
    m_mask.Free();
    m_unfiltered.Free();
    m_hasMask = false;
    m_processingRect = CIntRect{0, 0, 0, 0};
    if (Guarded(&CHostImageAdapter::Import))
        return true;
    // Nothing half imported is left for the filter, whatever stopped it.
    m_working.Free();
    m_mask.Free();
    m_unfiltered.Free();
    m_hasMask = false;
    return false;
}

bool CHostImageAdapter::Import()
{
    const FilterRecord& record = *m_record;
    const CHostLayout* layout = FindHostLayout(record);
    if (!layout || !IsInputUsable(record))
        return false;
    const Rect in = record.inRect;
    const int width = RectWidth(in);
    const int height = RectHeight(in);

    CIntRect selected = {0, 0, 0, 0};
    m_hasMask = ImportMask(record, width, height);
    // Non-zero mask pixels count as selected, however weak.
    if (m_hasMask)
        selected = MaskBoundingRect(m_mask, false);
    // A floating selection is processed whole: its mask is read but then ignored, and freed
    // further down.
    const bool floating = record.isFloating != 0;
    if (floating)
        m_hasMask = false;
    m_processingRect = m_hasMask ? selected : CIntRect{0, 0, width, height};
    // IsInputUsable has already refused an empty inRect, so this means a mask with no selected
    // pixel.
    if (m_processingRect.IsEmpty())
    {
        m_lastStatus = keErrNoImage;
        return false;
    }

    if (layout->wrapsInput)
    {
        // The working image is the host's own buffer until the filter
        // replaces it.
        ThrowIfFailed(
            m_working.Attach(width, height, record.inData, record.inRowBytes, layout->format, &m_processingRect));
    }
    else
    {
        // The rows are copied into an image of the processing rectangle's size, so the filter
        // cannot touch the host's input.
        ImportRows(record, *layout);
    }

    // The mask is cut to the selection, so its pixel (0, 0) matches the processing rectangle's
    // corner. A 100 x 80 mask with selection {10, 20, 40, 60} becomes 30 x 40.
    if (m_hasMask)
    {
        CRasterImage cropped;
        ThrowIfFailed(cropped.Create(selected.Width(), selected.Height(), keFormatGrey));
        ThrowIfFailed(cropped.CopyRectFrom(m_mask, selected, CIntRect{0, 0, selected.Width(), selected.Height()}));
        m_mask.MoveFrom(cropped);
    }
    if (floating)
        m_mask.Free();
    if (m_working.HasPixels())
        m_unfiltered = m_working;
    m_lastStatus = keErrNone;
    return true;
}

// Gives the output the input's pixels wherever both rectangles overlap, so that pixels outside the
// selection and planes the export does not write hold the original values.
void CHostImageAdapter::CopyInputToOutput(const FilterRecord& record)
{
    const Rect in = record.inRect;
    const Rect out = record.outRect;
    // For input columns 0 to 100 and output columns 50 to 150, columns 50 to 99 are copied, from
    // 50 pixels into the input row to the start of the output row.
    const int left = in.left > out.left ? in.left : out.left;
    const int right = in.right < out.right ? in.right : out.right;
    const int top = in.top > out.top ? in.top : out.top;
    const int bottom = in.bottom < out.bottom ? in.bottom : out.bottom;
    if (right <= left || bottom <= top)
        return;
    // Rows are copied as raw bytes with all planes, so no layout is needed here.
    const ptrdiff_t pixelBytes = ptrdiff_t(record.planes) * SampleBytesOfMode(record.imageMode);
    const ptrdiff_t inRowBytes = record.inRowBytes;
    const ptrdiff_t outRowBytes = record.outRowBytes;
    const auto* src = static_cast<const uint8_t*>(record.inData);
    auto* dst = static_cast<uint8_t*>(record.outData);
    for (int y = top; y < bottom; ++y)
    {
        // memmove: a host may hand one buffer for both.
        std::memmove(dst + (y - out.top) * outRowBytes + (left - out.left) * pixelBytes,
                     src + (y - in.top) * inRowBytes + (left - in.left) * pixelBytes,
                     size_t((right - left) * pixelBytes));
    }
}

bool CHostImageAdapter::ExportHostData()
{
    m_lastStatus = keErrInvalidArgument;
    if (!m_record)
        return false;
    // Unlike a failed import, a failed export leaves the working image in place.
    return Guarded(&CHostImageAdapter::Export);
}

bool CHostImageAdapter::Export()
{
    const FilterRecord& record = *m_record;
    const CHostLayout* layout = FindHostLayout(record);
    // Tested before the layout, so a missing working image gets its own status rather than the
    // invalid-argument one.
    if (!m_working.HasPixels())
    {
        m_lastStatus = keErrNoImage;
        return false;
    }
    // The loops below step through each row by the layout's channel count, so a working image in
    // another format would be misread.
    if (!layout || !IsOutputUsable(record) || RowFormat(m_working) != layout->format)
        return false;
    // Must come before the write loop, or it would overwrite the filtered pixels. An input that is
    // no longer usable is skipped and the export goes on.
    if (IsInputUsable(record))
        CopyInputToOutput(record);

    const Rect out = record.outRect;
    // With a mask the working image covers only the selection and goes back to that offset;
    // without one it starts at the output's corner.
    const int x0 = m_hasMask ? m_processingRect.left : 0;
    const int y0 = m_hasMask ? m_processingRect.top : 0;
    int rows = m_hasMask ? m_processingRect.Height() : RectHeight(out);
    int columns = m_hasMask ? m_processingRect.Width() : RectWidth(out);
    // Never past the output buffer or the working image.
    rows = rows < RectHeight(out) - y0 ? rows : RectHeight(out) - y0;
    // With an output 100 pixels wide and x0 = 90, a selection of 30 columns is cut to 10.
    columns = columns < RectWidth(out) - x0 ? columns : RectWidth(out) - x0;
    rows = rows < m_working.GetHeight() ? rows : m_working.GetHeight();
    columns = columns < m_working.GetWidth() ? columns : m_working.GetWidth();

    const int s = layout->sampleBytes;
    const int planes = record.planes;
    const int channels = layout->channels;
    const ptrdiff_t rowBytes = record.outRowBytes;
    uint8_t* base = static_cast<uint8_t*>(record.outData) + ptrdiff_t(y0) * rowBytes + ptrdiff_t(x0) * planes * s;
    const Row8Fn row8 = s == 1 && channels >= 1 && channels <= 4 ? kExportRows8[channels] : nullptr;
    for (int y = 0; y < rows; ++y)
    {
        CRowLock lock(m_working, y);
        const uint8_t* src = lock.GetPixels();
        uint8_t* dst = base + y * rowBytes;
        if (row8 != nullptr)
        {
            row8(src, planes, layout->planeOf, dst, columns);
            continue;
        }
        for (int x = 0; x < columns; ++x)
        {
            // Steps by all of the record's planes, not just the layout's channels, so the unnamed
            // planes of each pixel are passed over.
            uint8_t* pixel = dst + ptrdiff_t(x) * planes * s;
            for (int k = 0; k < channels; ++k)
                WriteSample(pixel + layout->planeOf[k] * s, s, src[x * channels + k]);
        }
    }
    m_lastStatus = keErrNone;
    return true;
}
