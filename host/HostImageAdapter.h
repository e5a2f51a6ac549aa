// The exchange of pixels between the host's Continue buffers and the
// library's 8-bit raster images.
//
// Protocol: the application sets the record of the current Continue call,
// calls ImportHostData, lets the filter replace the working image with its
// result, then calls ExportHostData. Between imports the images keep what
// the last import (or the filter) left.
//
// Coordinates: the processing rectangle is in the coordinates of the host's
// inRect (0, 0 is its top-left pixel). A selection mask crops the work to
// the smallest rectangle holding every selected pixel; a floating selection
// drops the mask and works on all of inRect.
//
// Host samples: 8-bit bytes or native-order 16-bit words in 0..32768,
// `planes` samples to a pixel, pixels consecutive, rows inRowBytes (or
// outRowBytes) apart.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/RasterImage.h"
#include "host/PluginInterface.h"

// A 16-bit host sample (0..32768) as a byte: b = (v >> 7) - (v >> 15).
// Samples above 32768 are taken as 32768.
constexpr uint8_t HostSampleToByte(uint32_t v)
{
    if (v >= uint32_t(kMax16BitSample))
        return 255;
    return static_cast<uint8_t>((v >> 7) - (v >> 15));
}

// A byte as a 16-bit host sample: v = (b * 32896 + 128) >> 8.
constexpr uint16_t ByteToHostSample(uint32_t b)
{
    return static_cast<uint16_t>((b * 32896u + 128u) >> 8);
}

// Which layer counts a layout requires of the record.
enum : uint8_t
{
    keLayoutAnyLayers = 0,
    keLayoutGreyLayer = 1,    // inLayerPlanes 1 with a transparency mask or a layer mask
    keLayoutColourLayer = 2,  // the same with inLayerPlanes 3
};

// One row of the mode and plane table: the host layouts taken, the working
// image they become and, per channel of the working image in memory order,
// the host plane it comes from and goes back to. Rows are tried in order;
// the table ends with a row of mode -1.
struct CHostLayout
{
    int16_t imageMode;
    int16_t minPlanes;
    int16_t maxPlanes;    // 0: no upper bound
    uint8_t condition;    // keLayout*
    uint8_t sampleBytes;  // 1 or 2
    int32_t format;       // keFormatGrey, keFormatGreyA, keFormatBGR or keFormatBGRA
    int8_t channels;
    int8_t planeOf[4];
    bool wrapsInput;  // imported as a view of the input buffer, without a copy
};

// The table row for the record's mode, plane count and layer counts; null
// when the layout is not taken.
const CHostLayout* FindHostLayout(const FilterRecord& record);
// The table itself, for walking its rows (ended by mode -1).
const CHostLayout* GetHostLayoutTable();

class CHostImageAdapter
{
public:
    CHostImageAdapter() = default;
    virtual ~CHostImageAdapter();

    CHostImageAdapter(const CHostImageAdapter&) = delete;
    CHostImageAdapter& operator=(const CHostImageAdapter&) = delete;

    virtual CRasterImage* GetSourceImage() { return &m_working; }
    virtual CRasterImage* GetMaskImage() { return &m_mask; }
    virtual CRasterImage* GetOriginalImage() { return &m_unfiltered; }

    void SetFilterRecord(FilterRecord* record) { m_record = record; }
    FilterRecord* GetFilterRecord() const { return m_record; }
    bool HasMask() const { return m_hasMask; }
    const CIntRect& GetProcessingRect() const { return m_processingRect; }

    // Empties the images, then reads the host's input (and mask) into the
    // working image. False without a record, for a layout that is not taken,
    // a record whose input does not hold its rectangle, an empty selection,
    // or when the images cannot be made; the images are then left empty.
    bool ImportHostData();
    // Copies the input rows into the output buffer, then writes the working
    // image over the processing rectangle. False, writing nothing, for a
    // layout it does not write, an output that does not hold its rectangle
    // or a working image of another format; false too when the working
    // image's rows cannot be read (the output may then be partly written).
    bool ExportHostData();
    // Why the last import or export failed, keErrNone after one that
    // succeeded: keErrOutOfMemory when memory ran out, keErrInvalidArgument
    // for a record or layout refused, keErrNoImage for nothing to work on or
    // to write, else the library's error code.
    int32_t GetLastStatus() const { return m_lastStatus; }

    // The smallest rectangle (view coordinates) holding every pixel whose
    // grey value differs from 0, or from 255 with `value` set; empty when
    // the image has no pixels or no pixel differs. The image is viewed as
    // Grey for the scan; its view format is restored afterwards.
    static CIntRect MaskBoundingRect(CRasterImage& image, bool value);

    // The checks on the record's buffers: rectangles inside the image, the
    // buffers present, their row bytes enough for their rectangles.
    static bool IsInputUsable(const FilterRecord& record);
    static bool IsOutputUsable(const FilterRecord& record);

private:
    bool Guarded(bool (CHostImageAdapter::*step)());
    bool Import();
    bool Export();
    bool ImportMask(const FilterRecord& record, int width, int height);
    void ImportRows(const FilterRecord& record, const CHostLayout& layout);
    void CopyInputToOutput(const FilterRecord& record);

    CRasterImage m_working;
    FilterRecord* m_record = nullptr;
    CRasterImage m_mask;
    bool m_hasMask = false;
    CRasterImage m_unfiltered;
    CIntRect m_processingRect = {0, 0, 0, 0};
    int32_t m_lastStatus = 0;
};
