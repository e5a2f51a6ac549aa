#include "filter/RowGraphOpsArith.h"

#include "core/PixelMath.h"

void GraphRowCopy(CRowGraphNode* node)
{
    std::memcpy(node->outputRow, GraphInputRow(node, 0, node->currentRow),
                size_t(node->outputBytes) * size_t(node->width));
}

void GraphRowDifference(CRowGraphNode* node)
{
    const uint8_t* a = GraphInputRow(node, 0, node->currentRow);
    const uint8_t* b = GraphInputRow(node, 1, node->currentRow);
    for (int32_t x = 0; x < node->width; ++x)
        StoreGraphSample32(node->outputRow, x, int32_t(a[x]) - int32_t(b[x]));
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
    for (int32_t x = 0; x < node->width; ++x)
        node->outputRow[x] = static_cast<uint8_t>((a[x] + b[x]) >> 1);
}

void GraphRowExtractChannel(CRowGraphNode* node)
{
    const int32_t selector = GraphParamInt(node, keGraphParamChannel);
    const int32_t bits = GraphParamInt(node, keGraphParamPixelBits);
    const uint8_t* in = GraphInputRow(node, 0, node->currentRow);
    uint8_t* out = node->outputRow;
    const int32_t w = node->width;
    if (bits == 16 && (selector == 9 || selector == 10))
    {
        for (int32_t x = 0; x < w; ++x)
            out[x] = in[2 * x + (selector - 9)];
        return;
    }
    if ((bits != 24 && bits != 32) || selector < 0 || selector > 10 || selector == 9 ||
        (selector == 10 && bits != 32))
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t step = bits / 8;
    for (int32_t x = 0; x < w; ++x)
    {
        const uint8_t* p = in + step * x;
        const int32_t B = p[0], G = p[1], R = p[2];
        switch (selector)
        {
        case 0:
        case 1:
        case 2:
            out[x] = p[selector];
            break;
        case 3:
        case 6:
            out[x] = static_cast<uint8_t>((150 * G + 77 * R + 29 * B) >> 8);
            break;
        case 4:
        case 7:
            out[x] = static_cast<uint8_t>(GraphShiftFloor(128 * B - 85 * G - 43 * R, 8) + 128);
            break;
        case 5:
        case 8:
            out[x] = static_cast<uint8_t>(GraphShiftFloor(128 * R - 107 * G - 21 * B, 8) + 128);
            break;
        default:
            out[x] = p[3];
            break;
        }
    }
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
    for (int32_t x = 0; x < w; ++x)
    {
        uint8_t* p = out + step * x;
        if (model == 0)
        {
            p[0] = c0[x];
            p[1] = c1[x];
            p[2] = c2[x];
            continue;
        }
        const int32_t Y = c0[x], Cb = c1[x], Cr = c2[x];
        p[2] = ClampToByte(GraphShiftFloor(128 * Y + 179 * Cr - 22912, 7));
        p[1] = ClampToByte(GraphShiftFloor(128 * Y - 44 * Cb - 92 * Cr + 17408, 7));
        p[0] = ClampToByte(GraphShiftFloor(128 * Y + 227 * Cb - 29056, 7));
    }
}
