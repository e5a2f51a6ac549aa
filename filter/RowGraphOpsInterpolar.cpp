#include "filter/RowGraphOpsInterpolar.h"

#include <cstddef>

#include "core/PixelMath.h"

namespace {

// Divisors b - 2, b + 2 and b * b of one window size.
struct CInterpolarDivisors
{
    int64_t low;
    int64_t high;
    int64_t area;
};

// Per bordered column: sum p, sum v p and sum v^2 p down the window.
struct CInterpolarScratch
{
    int32_t* c0;
    int32_t* c1;
    int32_t* c2;
};

} // namespace

void GraphRowInterpolar(CRowGraphNode* node)
{
    const int32_t h = GraphHalfWindow(node);
    if (h < 1)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t b = 2 * h + 1;
    const int32_t w = node->width;
    const int32_t y = node->currentRow;
    const int32_t columns = w + 2 * h;
    CInterpolarScratch* s = static_cast<CInterpolarScratch*>(node->scratch);
    if (!s)
    {
        void* p = AllocGraphScratch(node, sizeof(CInterpolarScratch) + 3 * sizeof(int32_t) * size_t(columns));
        if (!p)
            return;
        s = static_cast<CInterpolarScratch*>(p);
        s->c0 = reinterpret_cast<int32_t*>(s + 1) + h;
        s->c1 = s->c0 + columns;
        s->c2 = s->c1 + columns;
    }
    int32_t* c0 = s->c0;
    int32_t* c1 = s->c1;
    int32_t* c2 = s->c2;
    if (y == 0)
    {
        for (int32_t x = -h; x < w + h; ++x)
            c0[x] = c1[x] = c2[x] = 0;
        for (int32_t v = 0; v < b; ++v)
        {
            const uint8_t* in = GraphInputRow(node, 0, y - h + v);
            for (int32_t x = -h; x < w + h; ++x)
            {
                c0[x] += in[x];
                c1[x] += v * in[x];
                c2[x] += v * v * in[x];
            }
        }
    }
    else
    {
        // The top row (v = 0) leaves, every other row moves up one (v - 1),
        // and the new row enters at v = b - 1.
        const uint8_t* enter = GraphInputRow(node, 0, y + h);
        const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
        const int32_t last = b - 1;
        for (int32_t x = -h; x < w + h; ++x)
        {
            const int32_t rest = c0[x] - leave[x];
            c2[x] = c2[x] - 2 * c1[x] + rest + last * last * enter[x];
            c1[x] = c1[x] - rest + last * enter[x];
            c0[x] = rest + enter[x];
        }
    }
    const CInterpolarDivisors d = {b - 2, b + 2, int64_t(b) * b};
    int64_t S = 0, Su = 0, Suu = 0, Sv = 0, Svv = 0;
    for (int32_t u = 0; u < b; ++u)
    {
        const int32_t x = u - h;
        S += c0[x];
        Su += int64_t(u) * c0[x];
        Suu += int64_t(u) * u * c0[x];
        Sv += c1[x];
        Svv += c2[x];
    }
    uint8_t* out = node->outputRow;
    const int64_t last = b - 1;
    for (int32_t x = 0;; ++x)
    {
        int64_t t = (Su + Sv - Suu - Svv) / d.low;
        t = (t + Su + Sv + S) * 15 / d.high;
        t = (t - 4 * S) / d.area;
        out[x] = ClampToByte(t);
        if (x + 1 == w)
            break;
        const int32_t leaving = x - h;
        const int32_t entering = x + h + 1;
        const int64_t rest = S - c0[leaving];
        Suu = Suu - 2 * Su + rest + last * last * c0[entering];
        Su = Su - rest + last * c0[entering];
        S = rest + c0[entering];
        Sv += c1[entering] - c1[leaving];
        Svv += c2[entering] - c2[leaving];
    }
}
