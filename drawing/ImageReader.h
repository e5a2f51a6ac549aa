// The image reader: reads a source image as seen through a 3 x 3 matrix,
// span by span, in the source's format or converted into another one.
//
// Protocol: made once per drawing operation over one image with reader
// settings (sampler kind, wrap mode, background colour, invert), then
// ReadSpan / ReadRow per destination span. The matrix maps destination to
// source coordinates. An integer translation copies whole runs with the
// outside fill; anything else builds 24.8 sample positions, wraps them and
// hands them to the sampler.
//
// Sources of 1 and 4 bits per pixel are expanded to 8-bit indices (with
// their palette) when the reader is made, and an image shown in another view
// format is copied in that format first, so readers and samplers only see
// whole-byte pixels in the bands; the reader's format is then that of the
// prepared image.
#pragma once

#include <cstdint>

#include "core/ImageReaderSettings.h"
#include "core/RasterImage.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "core/RowPipe.h"
#include "drawing/SamplePoints.h"
#include "drawing/Sampler.h"

class CImageBlockSource;

class CImageReader
{
public:
    // Settings null: the defaults of GetImageReaderSettings. An image without
    // pixels, a sampler kind other than 0..2 or a failed allocation leaves the
    // reader without a sampler (IsReady false).
    CImageReader(const CRasterImage& source, const CImageReaderSettings* settings);
    ~CImageReader();

    CImageReader(const CImageReader&) = delete;
    CImageReader& operator=(const CImageReader&) = delete;

    // Takes the block source (owned from here, also on failure); prepares the
    // background pixel for wrap mode 2 and creates the sampler. False when
    // there is no source or the sampler cannot be made.
    bool Init(CImageBlockSource* source, int kind, int wrapMode, uint32_t color, uint8_t invert);
    // Unbinds the converter, deletes the sampler and the block source and
    // frees the buffers; kind and wrap mode become -1.
    void Release();

    bool IsReady() const { return m_sampler != nullptr && m_source != nullptr; }

    // Fills count pixels of the reader's format at destination pixels
    // (x .. x + count - 1, y). The class is MatrixClassify's, or 0xFFFF to
    // have it computed. 0 (also for count <= 0, writing nothing); 101 for a
    // reader that is not ready and 102 when the position buffer cannot grow,
    // writing nothing. Band errors are raised as CJException.
    int ReadSpan(uint8_t* pixels, int x, int y, int count, const CMatrix3x3* matrix, int matrixClass);
    // Reads span.count pixels at (span.x, span.y) into span.pixels,
    // converting into the span's format when it differs from the reader's.
    // 0, 102 when a buffer cannot be had, or ReadSpan's code.
    int ReadRow(const CRowSpan& span, const CMatrix3x3* matrix, int matrixClass);

    int GetPixelFormat() const;
    int GetSamplerKind() const { return m_samplerKind; }
    int GetWrapMode() const { return m_wrapMode; }
    // The colour word in force: matched to the palette for palette formats.
    uint32_t GetBackground() const { return m_background; }
    const uint8_t* GetBackgroundPixel() const { return m_backgroundPixel; }
    // Times the converter of ReadRow was bound.
    int GetConverterBindCount() const { return m_bindCount; }

private:
    bool GrowPoints(int count);

    CSampler* m_sampler = nullptr;
    CImageBlockSource* m_source = nullptr;
    int m_channels = 0;
    int m_bytesPerPixel = 0;
    int m_samplerKind = -1;
    uint8_t m_invert = 0;
    int m_wrapMode = -1;
    uint32_t m_background = 0;
    uint8_t m_backgroundPixel[kMaxSamplePixelBytes] = {};
    const uint32_t* m_palette = nullptr;
    CSamplePoint* m_points = nullptr;
    int m_pointCapacity = 0;
    CByteBuffer m_rowBuffer;
    CRowOpCopy m_copyOp;
    CRowPair m_pair{};
    CRowOpExecutor m_executor;
    int m_boundFormat = keFormatNone;
    int m_bindCount = 0;
    CRasterImage m_prepared;  // the expanded or converted source, when one was needed
};
