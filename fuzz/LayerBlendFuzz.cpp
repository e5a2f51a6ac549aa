// The layer blend over image pairs: formats, modes, opacity, blend ranges,
// the kept destination alpha and the dissolve and tone fields.
#include "fuzz/FuzzSupport.h"

#include "compositing/BlendRanges.h"
#include "compositing/LayerBlend.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "core/RowPipe.h"

#include <cstring>

namespace
{

// Builds one side of a blend pair. False means that Create refused the size or format, and the
// caller then ends the run without blending.
bool FillImage(FuzzedDataProvider& in, CRasterImage& image, int width, int height, int format)
{
    if (image.Create(width, height, format).GetCode() != keErrNone)
        return false;
    // Bits are rounded up to whole bytes, so a partly used last byte is filled too: 9 pixels at 1
    // bit give (9 + 7) / 8 = 2.
    const int bytes = (width * CPixelFormat(format).BitsPerPixel() + 7) / 8;
    for (int y = 0; y < height; ++y)
    {
        CRowLock row(image, y);
        for (int i = 0; i < bytes; ++i)
            row.GetPixels()[i] = in.ConsumeIntegral<uint8_t>();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLibraryOnce();
    FuzzedDataProvider in(data, size);
    // clang-format off
    static const int kModes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12, 13,
                                 // clang-format on
                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 253, 254};
    CRowOpLayerBlend op(PickOrAny(in, kModes));
    // One draw in sixteen takes any int, negative and huge values included; the others stay within
    // 0 to 255.
    op.opacity =
        in.ConsumeIntegralInRange<int>(0, 15) == 0 ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(0, 255);
    op.keepDestAlpha = in.ConsumeBool();
    op.noiseStep = in.ConsumeIntegralInRange<int16_t>(-2, 8);
    op.noiseOffsetX = in.ConsumeIntegralInRange<int>(-1000, 1000);
    op.noiseOffsetY = in.ConsumeIntegralInRange<int>(-1000, 1000);
    op.toneRange = in.ConsumeIntegralInRange<int>(-1, 4);
    BlendRangeTable ranges;
    std::memset(&ranges, 0, sizeof ranges);
    if (in.ConsumeBool())
    {
        // The provider may hand back fewer bytes than asked for. The table was zeroed first, so
        // its tail stays zero, and an empty vector is not copied from.
        const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(sizeof ranges);
        if (!bytes.empty())
            std::memcpy(&ranges, bytes.data(), bytes.size());
        // The op is given the table's address, so the table has to live until ApplyRowOp returns.
        op.ranges = &ranges;
    }
    const int dstFormat = in.ConsumeIntegralInRange<int>(1, 19);
    const int srcFormat = in.ConsumeIntegralInRange<int>(1, 19);
    const int width = in.ConsumeIntegralInRange<int>(1, 24);
    const int height = in.ConsumeIntegralInRange<int>(1, 6);
    CRasterImage dst;
    CRasterImage src;
    try
    {
        // Both images share one size while their formats are drawn separately. The destination is
        // filled first, so with short input the source is the first to run into zero bytes.
        if (!FillImage(in, dst, width, height, dstFormat) || !FillImage(in, src, width, height, srcFormat))
            return 0;
        ApplyRowOp(&op, &dst, &src, nullptr, nullptr, nullptr);
    }
    catch (const CJException&)
    {
    }
    return 0;
}
