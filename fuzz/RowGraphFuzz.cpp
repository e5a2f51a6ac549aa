// The row graph through its request: keys, windows, shifts, borders,
// channels, colour models, pixel sizes, rectangles and both row layouts.
#include "fuzz/FuzzSupport.h"

#include "filter/RowGraph.h"
#include "filter/RowGraphOpsBuilders.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const int kBits[] = {8, 16, 24, 32};
    const int bits = PickOrAny(in, kBits);
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);
    // A depth outside the list still needs buffers of some size, so it counts as 4 bytes per pixel
    // while the request carries the odd depth itself.
    const int pixelBytes = bits == 8 || bits == 16 || bits == 24 || bits == 32 ? bits / 8 : 4;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes give 15, and (15 + 3) & ~3
    // is 16.
    const size_t stride = (size_t(width) * size_t(pixelBytes) + 3) & ~size_t(3);
    std::vector<uint8_t> source(stride * size_t(height));
    std::vector<uint8_t> destination(source.size());
    std::vector<const uint8_t*> sourceRows(static_cast<size_t>(height));
    std::vector<uint8_t*> destinationRows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        sourceRows[size_t(y)] = source.data() + stride * size_t(y);
        destinationRows[size_t(y)] = destination.data() + stride * size_t(y);
    }

    CRowGraphRequest q;
    // Whatever is not set below stays zero. The pointers of the row layout that is not chosen, and
    // a rectangle that is not drawn, are therefore null.
    std::memset(&q, 0, sizeof q);
    const bool contiguous = in.ConsumeBool();
    if (contiguous)
    {
        q.sourceBase = source.data();
        q.destinationBase = destination.data();
    }
    else
    {
        q.sourceRows = sourceRows.data();
        q.destinationRows = destinationRows.data();
    }
    q.sourceWidth = width;
    q.sourceHeight = height;
    q.sourceBitsPerPixel = bits;
    q.destinationWidth = width;
    q.destinationHeight = height;
    q.destinationBitsPerPixel = bits;
    static const int kKeys[] = {0, 1, 2, 3, 4, 5, 6};
    q.operationKey = PickOrAny(in, kKeys);
    static const int kChannels[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The window can be far larger than the image, whose sides are at most 48.
    q.params[keGraphParamWindow] = in.ConsumeIntegralInRange<int>(-3, 120);
    q.params[keGraphParamBorder] = in.ConsumeIntegralInRange<int>(-1, 3);
    q.params[keGraphParamColorModel] = in.ConsumeIntegralInRange<int>(-1, 3);
    q.params[keGraphParamChannel] = PickOrAny(in, kChannels);
    q.params[keGraphParamShift] = in.ConsumeIntegralInRange<int>(-1, 9);
    q.params[keGraphParamNoiseVariant] = in.ConsumeIntegralInRange<int>(0, 2);
    q.params[keGraphParamLineDirection] = in.ConsumeIntegralInRange<int>(-1, 4);
    q.params[keGraphParamScale] = in.ConsumeIntegralInRange<int>(-1, 4);
    // Declared outside the branch because the request keeps only its address, which must hold
    // until RunRowGraphOp returns. Sides of -4 to 52 can lie outside the image or be reversed.
    int32_t rectangle[4] = {};
    if (in.ConsumeBool())
    {
        for (int32_t& side : rectangle)
            side = in.ConsumeIntegralInRange<int32_t>(-4, 52);
        q.rectangle = rectangle;
    }
    // These thresholds and the settings that point to them are also read through the request, so
    // both live to the end of the function.
    std::vector<double> thresholds(36);
    CMultichannelSettings settings{};
    if (in.ConsumeBool())
    {
        for (double& t : thresholds)
            t = in.ConsumeFloatingPointInRange(-1.0, 10.0);
        settings = {in.ConsumeIntegralInRange<int32_t>(0, 4), in.ConsumeIntegralInRange<int32_t>(-1, 101),
                    in.ConsumeIntegralInRange<int32_t>(-1, 101), thresholds.data()};
        // The parameter array holds integers, so the address of the settings travels as one.
        q.params[keGraphParamMultichannel] = reinterpret_cast<GraphParam>(&settings);
    }
    int32_t memory = 0;
    q.memoryUsed = &memory;
    // This takes everything that is left, so it has to come after all other draws.
    const std::vector<uint8_t> pixels = in.ConsumeRemainingBytes<uint8_t>();
    // Short pixel data repeats to fill the buffer, row padding included. With none left, a fixed
    // pattern is used instead: 0, 37, 74 and so on, wrapping at 256, so that index 7 gives 259 -
    // 256 = 3.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = pixels.empty() ? uint8_t(i * 37) : pixels[i % pixels.size()];
    RunRowGraphOp(q);
    return 0;
}
