/*
 * Slides a 256-bin histogram over the image to produce one median row per call. Row 0 counts the
 * column-0 window from scratch, and later rows update that count in the scratch, so rows must come
 * in order. Along the row a copy slides right while m and below follow it.
 */
#include "filter/RowGraphOpsMedian.h"

#include <cstring>

void GraphRowMedian(CRowGraphNode* node)
{
    const int32_t h = GraphHalfWindow(node);
    if (h < 0)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t b = 2 * h + 1;
    const int32_t w = node->width;
    const int32_t y = node->currentRow;
    int32_t* saved = static_cast<int32_t*>(node->scratch);
    if (!saved)
    {
        saved = static_cast<int32_t*>(AllocGraphScratch(node, 256 * sizeof(int32_t)));
        if (!saved)
            return;
    }
    if (y == 0)
    {
        std::memset(saved, 0, 256 * sizeof(int32_t));
        for (int32_t r = -h; r <= h; ++r)
        {
            const uint8_t* in = GraphInputRow(node, 0, r);
            for (int32_t x = -h; x <= h; ++x)
                ++saved[in[x]];
        }
    }
    else
    {
        // For h = 1 and y = 5, row 6 enters and row 3 leaves.
        const uint8_t* enter = GraphInputRow(node, 0, y + h);
        const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
        for (int32_t x = -h; x <= h; ++x)
        {
            --saved[leave[x]];
            ++saved[enter[x]];
        }
    }
    int32_t hist[256];
    std::memcpy(hist, saved, sizeof hist);
    // For b = 3 half is 4, so m is the bin holding the fifth of nine samples.
    const int32_t half = b * b / 2;
    // m: the median bin; below: samples in bins under m (at most half).
    int32_t m = 0, below = 0;
    while (below + hist[m] <= half)
        below += hist[m++];
    uint8_t* out = node->outputRow;
    out[0] = static_cast<uint8_t>(m);
    for (int32_t x = 1; x < w; ++x)
    {
        for (int32_t r = y - h; r <= y + h; ++r)
        {
            const uint8_t* in = GraphInputRow(node, 0, r);
            const int32_t gone = in[x - h - 1];
            const int32_t come = in[x + h];
            --hist[gone];
            // A sample equal to m changes neither count, since below excludes bin m itself.
            below -= gone < m;
            ++hist[come];
            below += come < m;
        }
        while (below > half)
            below -= hist[--m];
        // The histogram still totals b * b, which is more than half, so m stops by bin 255.
        while (below + hist[m] <= half)
            below += hist[m++];
        out[x] = static_cast<uint8_t>(m);
    }
}
