/*
 * Turns the current rows of a node's inputs into its current output row, one sample or pixel at a
 * time. Settings are read from the node again for every row and nothing is kept between rows, so
 * the order of rows does not matter here. Where the settings are not supported, a function sets
 * the node's error and returns before it writes to the output. The difference stores signed 32-bit
 * samples that the absolute value can read back, which lets the two be chained.
 */
#include "filter/RowGraphOpsArith.h"

#include "core/PixelMath.h"

void GraphRowCopy(CRowGraphNode* node)
{
    // The length follows the output's sample size, so input 0 must hold samples of that size.
    std::memcpy(node->outputRow, GraphInputRow(node, 0, node->currentRow),
                size_t(node->outputBytes) * size_t(node->width));
}

void GraphRowDifference(CRowGraphNode* node)
{
    const uint8_t* a = GraphInputRow(node, 0, node->currentRow);
    const uint8_t* b = GraphInputRow(node, 1, node->currentRow);
    uint8_t* out = node->outputRow;
    // A byte difference runs from -255 to 255, for example 10 - 200 = -190, hence the wider signed
    // sample.
    for (int32_t x = 0; x < node->width; ++x)
        StoreGraphSample32(out, x, int32_t(a[x]) - int32_t(b[x]));
}

void GraphRowAbsolute(CRowGraphNode* node)
{
    const int32_t shift = GraphParamInt(node, keGraphParamShift);
    if (shift < 0)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const uint8_t* in = GraphInputRow(node, 0, node->currentRow);
    const bool wide = node->inputBytes[0] == 4;
    uint8_t* out = node->outputRow;
    for (int32_t x = 0; x < node->width; ++x)
    {
        // Widening to 64 bits lets the lowest 32-bit value be negated without overflow. With v =
        // -190 and shift 1, 190 becomes 380, stored as 380 - 256 = 124.
        const int64_t v = wide ? LoadGraphSample32(in, x) : in[x];
        const uint64_t magnitude = uint64_t(v < 0 ? -v : v);
        // Bits shifted past the eighth are dropped anyway.
        out[x] = shift >= 8 ? 0 : static_cast<uint8_t>(magnitude << shift);
    }
}

void GraphRowMeanOfTwo(CRowGraphNode* node)
{
    const uint8_t* a = GraphInputRow(node, 0, node->currentRow);
    const uint8_t* b = GraphInputRow(node, 1, node->currentRow);
    uint8_t* out = node->outputRow;
    const int32_t w = node->width;
    // The sum is an int, so 255 + 255 does not wrap; halves round down, 4 and 5 giving 4.
    for (int32_t x = 0; x < w; ++x)
        out[x] = static_cast<uint8_t>((a[x] + b[x]) >> 1);
}

namespace
{

// One byte per pixel of Step bytes, f(pixel) each: the selector is chosen
// once per row, not per pixel.
template <int Step, class F>
void ExtractRow(const uint8_t* in, uint8_t* out, int32_t w, F f)
{
    for (int32_t x = 0; x < w; ++x)
        out[x] = f(in + Step * x);
}

// The caller must have filtered the selector: a value without a case lands in default, and 10 with
// a Step of 3 would read into the next pixel.
template <int Step>
void ExtractSelected(int32_t selector, const uint8_t* in, uint8_t* out, int32_t w)
{
    switch (selector)
    {
    case 0:
    case 1:
    case 2:
    case 10:
    {
        const int32_t c = selector == 10 ? 3 : selector;
        ExtractRow<Step>(in, out, w, [c](const uint8_t* p) { return p[c]; });
        break;
    }
    case 3:
    case 6:
        ExtractRow<Step>(in, out, w, [](const uint8_t* p) {
            // The weights add up to 256, so three equal bytes come back unchanged and no clamp is
            // needed.
            return static_cast<uint8_t>((150 * p[1] + 77 * p[2] + 29 * p[0]) >> 8);
        });
        break;
    case 4:
    case 7:
        ExtractRow<Step>(in, out, w, [](const uint8_t* p) {
            // The weights cancel, so a grey pixel gives 128. The extremes 32640 and -32640 floor
            // to 127 and -128, landing on 255 and 0 without a clamp.
            return static_cast<uint8_t>(GraphShiftFloor(128 * p[0] - 85 * p[1] - 43 * p[2], 8) + 128);
        });
        break;
    default:  // 5, 8
        ExtractRow<Step>(in, out, w, [](const uint8_t* p) {
            return static_cast<uint8_t>(GraphShiftFloor(128 * p[2] - 107 * p[1] - 21 * p[0], 8) + 128);
        });
        break;
    }
}

}  // namespace

void GraphRowExtractChannel(CRowGraphNode* node)
{
    const int32_t selector = GraphParamInt(node, keGraphParamChannel);
    const int32_t bits = GraphParamInt(node, keGraphParamPixelBits);
    const uint8_t* in = GraphInputRow(node, 0, node->currentRow);
    uint8_t* out = node->outputRow;
    const int32_t w = node->width;
    // Has to precede the general check, which refuses 16-bit pixels and selector 9.
    if (bits == 16 && (selector == 9 || selector == 10))
    {
        for (int32_t x = 0; x < w; ++x)
            out[x] = in[2 * x + (selector - 9)];
        return;
    }
    if ((bits != 24 && bits != 32) || selector < 0 || selector > 10 || selector == 9 || (selector == 10 && bits != 32))
    {
        node->error = keGraphUnsupported;
        return;
    }
    if (bits == 24)
        ExtractSelected<3>(selector, in, out, w);
    else
        ExtractSelected<4>(selector, in, out, w);
}

void GraphRowMergeChannels(CRowGraphNode* node)
{
    const int32_t model = GraphParamInt(node, keGraphParamColorModel);
    const int32_t bits = GraphParamInt(node, keGraphParamPixelBits);
    const int32_t inputs = node->inputCapacity;
    const int32_t y = node->currentRow;
    uint8_t* out = node->outputRow;
    const int32_t w = node->width;
    if (bits == 16 && model == 3 && inputs >= 1)
    {
        const uint8_t* a = GraphInputRow(node, 0, y);
        const uint8_t* b = inputs >= 2 ? GraphInputRow(node, 1, y) : nullptr;
        for (int32_t x = 0; x < w; ++x)
        {
            out[2 * x] = a[x];
            if (b)
                out[2 * x + 1] = b[x];
        }
        return;
    }
    if ((bits != 24 && bits != 32) || model < 0 || model > 2 || inputs != 3)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t step = bits / 8;
    const uint8_t* c0 = GraphInputRow(node, 0, y);
    const uint8_t* c1 = GraphInputRow(node, 1, y);
    const uint8_t* c2 = GraphInputRow(node, 2, y);
    if (model == 0)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            uint8_t* p = out + step * x;
            p[0] = c0[x];
            p[1] = c1[x];
            p[2] = c2[x];
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x)
    {
        uint8_t* p = out + step * x;
        const int32_t Y = c0[x], Cb = c1[x], Cr = c2[x];
        // The constants are the chroma weights times 128, such as 179 * 128 = 22912, so Cb = Cr =
        // 128 leaves all three bytes equal to Y. Y = Cr = 255 gives 432 here before the clamp.
        p[2] = ClampToByte(GraphShiftFloor(128 * Y + 179 * Cr - 22912, 7));
        p[1] = ClampToByte(GraphShiftFloor(128 * Y - 44 * Cb - 92 * Cr + 17408, 7));
        p[0] = ClampToByte(GraphShiftFloor(128 * Y + 227 * Cb - 29056, 7));
    }
}
