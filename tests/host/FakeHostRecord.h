// A filter record at Continue as a host fills it, with buffers of its own:
// interleaved samples, rows padded past their pixels, the output buffer
// zeroed (a host told not to copy the source).
#pragma once

#include "host/PluginInterface.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Builds one consistent record over buffers it owns: the constructor sizes and fills them and
// points the record at them, and the accessors reach samples through one shared offset formula.
// Tests then change fields of the public record to extend or spoil it. The record holds raw
// pointers into the vectors, so a buffer must not be resized once its pointer is stored.
class CFakeHostRecord
{
public:
    static constexpr int kRowPadding = 5;  // bytes after each row's pixels

    CFakeHostRecord(int mode, int planes, int width, int height)
        : m_mode(mode), m_planes(planes), m_width(width), m_height(height)
    {
        // Fields not set below stay zero, so there is no mask, no floating selection and no layer
        // information until a test asks for them.
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        m_sampleBytes = (mode == kModeGray16 || mode == kModeRGB48) ? 2 : 1;
        // Seven RGB48 pixels give 7 * 3 * 2 + 5 = 47 bytes. The odd stride exposes code that
        // derives it from the width, and puts 16-bit samples at odd offsets in odd rows.
        m_rowBytes = width * planes * m_sampleBytes + kRowPadding;
        in.assign(size_t(m_rowBytes) * size_t(height), 0);
        out.assign(in.size(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < planes; ++p)
                    SetIn(x, y, p, Pattern(x, y, p));
        // Height comes before width: the order is top, left, bottom, right.
        const Rect whole{0, 0, int16_t(height), int16_t(width)};
        record.imageSize = Point{int16_t(height), int16_t(width)};
        record.planes = int16_t(planes);
        record.imageMode = int16_t(mode);
        record.inRect = record.outRect = record.maskRect = whole;
        record.inLoPlane = record.outLoPlane = 0;
        record.inHiPlane = record.outHiPlane = int16_t(planes - 1);
        record.inData = in.data();
        record.inRowBytes = m_rowBytes;
        record.outData = out.data();
        record.outRowBytes = m_rowBytes;
    }

    // A copy's record would still point into the buffers of the object it came from.
    CFakeHostRecord(const CFakeHostRecord&) = delete;
    CFakeHostRecord& operator=(const CFakeHostRecord&) = delete;

    // A selection mask of the image's size, maskRowBytes = width + 3.
    void SetMask(const std::vector<uint8_t>& values)
    {
        const int rowBytes = m_width + 3;
        // The non-zero padding would widen the bounding box if a scan ran past the width.
        mask.assign(size_t(rowBytes) * size_t(m_height), 0xEE);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(mask.data() + size_t(y) * rowBytes, values.data() + size_t(y) * m_width, size_t(m_width));
        record.maskData = mask.data();
        record.maskRowBytes = rowBytes;
        record.haveMask = 1;
    }

    void SetLayers(int layerPlanes, int transparency, int layerMasks)
    {
        record.inLayerPlanes = int16_t(layerPlanes);
        record.inTransparencyMask = int16_t(transparency);
        record.inLayerMasks = int16_t(layerMasks);
    }

    // Full range of host values, edges included, for every plane.
    uint32_t Pattern(int x, int y, int p) const
    {
        if (m_sampleBytes == 1)
            return uint32_t(x * 31 + y * 17 + p * 59 + 7) & 255u;
        return uint32_t(x * 4099 + y * 7919 + p * 15401) % 32769u;
    }

    uint32_t In(int x, int y, int p) const { return Get(in, x, y, p); }
    uint32_t Out(int x, int y, int p) const { return Get(out, x, y, p); }
    void SetIn(int x, int y, int p, uint32_t v) { Set(in, x, y, p, v); }
    // A padding byte after row y of the output.
    uint8_t OutPadding(int y) const { return out[size_t(y) * m_rowBytes + size_t(m_rowBytes - 1)]; }

    int SampleBytes() const { return m_sampleBytes; }
    int RowBytes() const { return m_rowBytes; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Planes() const { return m_planes; }

    FilterRecord record;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    std::vector<uint8_t> mask;

private:
    size_t Offset(int x, int y, int p) const
    {
        // With 7 RGB pixels of one byte a row takes 26 bytes, so (2, 1, 1) is at 26 + (2 * 3 + 1)
        // * 1 = 33.
        return size_t(y) * m_rowBytes + (size_t(x) * m_planes + size_t(p)) * m_sampleBytes;
    }
    uint32_t Get(const std::vector<uint8_t>& buffer, int x, int y, int p) const
    {
        if (m_sampleBytes == 1)
            return buffer[Offset(x, y, p)];
        // Copied as bytes because the sample may be unaligned.
        uint16_t v;
        std::memcpy(&v, buffer.data() + Offset(x, y, p), 2);
        return v;
    }
    void Set(std::vector<uint8_t>& buffer, int x, int y, int p, uint32_t v)
    {
        if (m_sampleBytes == 1)
        {
            buffer[Offset(x, y, p)] = uint8_t(v);
            return;
        }
        const uint16_t w = uint16_t(v);
        std::memcpy(buffer.data() + Offset(x, y, p), &w, 2);
    }

    int m_mode;
    int m_planes;
    int m_width;
    int m_height;
    int m_sampleBytes = 1;
    int m_rowBytes = 0;
};
