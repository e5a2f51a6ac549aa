// A filter record at Continue built from fuzzer bytes: modes, planes,
// layer counts, rectangles and row bytes mostly plausible, sometimes any
// value; every buffer is exactly rows x row bytes long, so a read or write
// past what the record describes is caught.
#pragma once

#include "fuzz/FuzzSupport.h"

#include "host/PluginInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Owns the record together with the buffers it points into. Copying the object would leave the
// copy's data pointers on the original's vectors, and resizing a vector after construction could
// leave them dangling.
class CFuzzRecord
{
public:
    explicit CFuzzRecord(FuzzedDataProvider& in)
    {
        // Clears everything first, so that fields not drawn below are zero or null.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        static const int kModes[] = {kModeGrayScale, kModeRGB, kModeGray16, kModeRGB48, kModeIndexed, 0, 9};
        record.imageMode = int16_t(PickOrAny(in, kModes));
        const bool wide = record.imageMode == kModeGray16 || record.imageMode == kModeRGB48;
        // One record in eight gets any depth at all, which may contradict the mode; otherwise the
        // depth follows it.
        record.depth = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? in.ConsumeIntegral<int32_t>() : wide ? 16 : 8;
        const int colour = record.imageMode == kModeRGB || record.imageMode == kModeRGB48 ? 3 : 1;
        // Usually the colour planes plus up to two extra, so RGB gives 3 to 5; one record in
        // sixteen draws from -2 to 40 instead.
        record.planes =
            int16_t(in.ConsumeIntegralInRange<int>(0, 15) == 0 ? in.ConsumeIntegralInRange<int>(-2, 40)
                                                               : colour + in.ConsumeIntegralInRange<int>(0, 2));
        const int16_t width = int16_t(in.ConsumeIntegralInRange<int>(1, 40));
        const int16_t height = int16_t(in.ConsumeIntegralInRange<int>(1, 40));
        // Must be set before the first ConsumeRect, which reads the size from the record.
        record.imageSize = Point{height, width};
        record.filterRect = Rect{0, 0, height, width};
        record.inLayerPlanes = int16_t(in.ConsumeIntegralInRange<int>(0, 4));
        record.inTransparencyMask = int16_t(in.ConsumeIntegralInRange<int>(0, 1));
        record.inLayerMasks = int16_t(in.ConsumeIntegralInRange<int>(0, 1));
        record.inNonLayerPlanes = int16_t(in.ConsumeIntegralInRange<int>(0, 2));
        record.isFloating = in.ConsumeBool();
        record.autoMask = in.ConsumeBool();

        record.inRect = ConsumeRect(in);
        record.outRect = in.ConsumeBool() ? record.inRect : ConsumeRect(in);
        // Two of the three possible draws give plane 0 and one gives plane 1.
        record.inLoPlane = int16_t(in.ConsumeIntegralInRange<int>(-1, 1) == 1 ? 1 : 0);
        // With 3 planes the last index is 2, and the offset makes it 1, 2 or 3, where 3 lies past
        // the last plane. A false bool cancels the offset.
        record.inHiPlane = int16_t(record.planes - 1 + in.ConsumeIntegralInRange<int>(-1, 1) * in.ConsumeBool());
        record.outLoPlane = record.inLoPlane;
        record.outHiPlane = record.inHiPlane;
        // Follows the depth and not the mode, so any depth other than 16 counts one byte per
        // sample.
        const int sampleBytes = record.depth == 16 ? 2 : 1;
        record.inRowBytes = ConsumeRowBytes(in, record.inRect, record.inHiPlane - record.inLoPlane + 1, sampleBytes);
        record.outRowBytes =
            ConsumeRowBytes(in, record.outRect, record.outHiPlane - record.outLoPlane + 1, sampleBytes);
        record.inData = Buffer(in, input, record.inRect, record.inRowBytes);
        record.outData = Buffer(in, output, record.outRect, record.outRowBytes);
        if (in.ConsumeBool())
        {
            record.haveMask = 1;
            record.maskRect = in.ConsumeBool() ? record.inRect : ConsumeRect(in);
            record.maskRowBytes = ConsumeRowBytes(in, record.maskRect, 1, 1);
            record.maskData = Buffer(in, mask, record.maskRect, record.maskRowBytes);
        }
        // Fills the buffers last, after all the fields have been drawn. Once the fuzzer's data
        // runs out the remaining bytes are 0. The output buffer is left out and keeps the zeros
        // from Buffer.
        for (std::vector<uint8_t>* buffer : {&input, &mask})
            for (uint8_t& byte : *buffer)
                byte = in.ConsumeIntegral<uint8_t>();
    }

    FilterRecord record;
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    std::vector<uint8_t> mask;

private:
    // An empty or inverted rectangle counts as 0 rows, so the size computed from it is never
    // negative.
    static int Rows(const Rect& r) { return r.bottom > r.top ? r.bottom - r.top : 0; }
    static int Columns(const Rect& r) { return r.right > r.left ? r.right - r.left : 0; }

    Rect ConsumeRect(FuzzedDataProvider& in) const
    {
        const Point size = record.imageSize;
        // Of eight draws, one gives any four coordinates, two give a rectangle near the image and
        // five give the whole image.
        switch (in.ConsumeIntegralInRange<int>(0, 7))
        {
        case 0:
            return Rect{in.ConsumeIntegral<int16_t>(), in.ConsumeIntegral<int16_t>(), in.ConsumeIntegral<int16_t>(),
                        in.ConsumeIntegral<int16_t>()};
        case 1:
        case 2:
        {
            const int16_t top = int16_t(in.ConsumeIntegralInRange<int>(0, size.v));
            const int16_t left = int16_t(in.ConsumeIntegralInRange<int>(0, size.h));
            // Bottom starts at top, so the rectangle may be empty, and it may end one past the
            // image: 41 for a height of 40.
            return Rect{top, left, int16_t(in.ConsumeIntegralInRange<int>(top, size.v + 1)),
                        int16_t(in.ConsumeIntegralInRange<int>(left, size.h + 1))};
        }
        default: return Rect{0, 0, size.v, size.h};
        }
    }

    static int32_t ConsumeRowBytes(FuzzedDataProvider& in, const Rect& r, int planes, int sampleBytes)
    {
        // For 40 columns, 3 planes and 2-byte samples this is 240, and the usual result lies in
        // 238 to 246, so a row can also be too short. An inverted plane range counts as 0 planes.
        const int32_t needed = int32_t(Columns(r)) * std::max(planes, 0) * sampleBytes;
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
            return in.ConsumeIntegral<int32_t>();
        return std::max(0, needed + in.ConsumeIntegralInRange<int32_t>(-2, 6));
    }

    // Exactly rows x row bytes, or none now and then and for huge rectangles.
    static void* Buffer(FuzzedDataProvider& in, std::vector<uint8_t>& bytes, const Rect& r, int32_t rowBytes)
    {
        // Non-positive row bytes are refused before the cast to size_t, which would turn a
        // negative value into a huge one. The limits are 65536 bytes a row and 4194304 in total.
        if (in.ConsumeIntegralInRange<int>(0, 31) == 0 || rowBytes <= 0 || rowBytes > (1 << 16) ||
            size_t(Rows(r)) * size_t(rowBytes) > (size_t(1) << 22))
            return nullptr;
        bytes.assign(size_t(Rows(r)) * size_t(rowBytes), 0);
        // A rectangle without rows gives an empty vector, reported as null.
        return bytes.empty() ? nullptr : bytes.data();
    }
};
