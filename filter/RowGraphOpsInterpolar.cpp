#include "filter/RowGraphOpsInterpolar.h"

#include <cstddef>

namespace
{

// Truncating division of an int32 by a constant d > 0 as a multiply: with
// l = ceil(log2 d), k = 31 + l and m = ceil(2^k / d) < 2^32, floor(u m / 2^k)
// = floor(u / d) for every u < 2^31 (the error u (m d - 2^k) stays below 2^k).
struct CExactDivisor
{
    uint32_t multiplier;
    int shift;

    explicit CExactDivisor(int32_t d)
    {
        int l = 0;
        while ((int64_t(1) << l) < d)
            ++l;
        shift = 31 + l;
        multiplier = uint32_t(((uint64_t(1) << shift) + uint64_t(d) - 1) / uint64_t(d));
    }
    // The sign is taken off and put back without a branch: it is as often
    // one as the other.
    int32_t Divide(int32_t n) const
    {
        const uint32_t sign = uint32_t(n >> 31);
        const uint32_t u = (uint32_t(n) ^ sign) - sign;
        const uint32_t q = uint32_t((uint64_t(u) * multiplier) >> shift);
        return int32_t((q ^ sign) - sign);
    }
};

// The same in 64 bits, for windows whose totals outgrow 32.
struct CWideDivisor
{
    int64_t d;
    explicit CWideDivisor(int64_t divisor) : d(divisor) {}
    int64_t Divide(int64_t n) const { return n / d; }
};

// Every total and intermediate of a window up to this side fits int32
// (|Su + Sv - Suu - Svv| <= 2 x 255 b sum u^2 = 3.1e8 at 37).
constexpr int32_t kInterpolarNarrowWindow = 37;

// Per bordered column: sum p, sum v p and sum v^2 p down the window.
struct CInterpolarScratch
{
    int32_t* c0;
    int32_t* c1;
    int32_t* c2;
};

}  // namespace

// One output row from the column totals, in T with divisions D.
template <class T, class D>
void InterpolarRow(const int32_t* c0, const int32_t* c1, const int32_t* c2, int32_t h, int32_t w, uint8_t* out)
{
    const int32_t b = 2 * h + 1;
    const D low(b - 2);
    const D high(b + 2);
    const D area(T(b) * b);
    T S = 0, Su = 0, Suu = 0, Sv = 0, Svv = 0;
    for (int32_t u = 0; u < b; ++u)
    {
        const int32_t x = u - h;
        S += c0[x];
        Su += T(u) * c0[x];
        Suu += T(u) * u * c0[x];
        Sv += c1[x];
        Svv += c2[x];
    }
    const T last = b - 1;
    for (int32_t x = 0;; ++x)
    {
        T t = low.Divide(Su + Sv - Suu - Svv);
        t = high.Divide((t + Su + Sv + S) * 15);
        t = area.Divide(t - 4 * S);
        out[x] = static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
        if (x + 1 == w)
            break;
        const int32_t leaving = x - h;
        const int32_t entering = x + h + 1;
        const T rest = S - c0[leaving];
        Suu = Suu - 2 * Su + rest + last * last * c0[entering];
        Su = Su - rest + last * c0[entering];
        S = rest + c0[entering];
        Sv += c1[entering] - c1[leaving];
        Svv += c2[entering] - c2[leaving];
    }
}

namespace
{

// The same for the artefact removal's window (b = 5) with the divisors 3, 7
// and 25 known to the compiler and each total a sum of five columns, so
// that no sample waits for the one before it (the compiler vectorises it).
void InterpolarRow5(const int32_t* c0, const int32_t* c1, const int32_t* c2, int32_t w, uint8_t* out)
{
    for (int32_t x = 0; x < w; ++x)
    {
        const int32_t p0 = c0[x - 2], p1 = c0[x - 1], p2 = c0[x], p3 = c0[x + 1], p4 = c0[x + 2];
        const int32_t S = p0 + p1 + p2 + p3 + p4;
        const int32_t Su = p1 + 2 * p2 + 3 * p3 + 4 * p4;
        const int32_t Suu = p1 + 4 * p2 + 9 * p3 + 16 * p4;
        const int32_t Sv = c1[x - 2] + c1[x - 1] + c1[x] + c1[x + 1] + c1[x + 2];
        const int32_t Svv = c2[x - 2] + c2[x - 1] + c2[x] + c2[x + 1] + c2[x + 2];
        int32_t t = (Su + Sv - Suu - Svv) / 3;
        t = (t + Su + Sv + S) * 15 / 7;
        t = (t - 4 * S) / 25;
        out[x] = static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
    }
}

}  // namespace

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
    if (b == 5)
        InterpolarRow5(c0, c1, c2, w, node->outputRow);
    else if (b <= kInterpolarNarrowWindow)
        InterpolarRow<int32_t, CExactDivisor>(c0, c1, c2, h, w, node->outputRow);
    else
        InterpolarRow<int64_t, CWideDivisor>(c0, c1, c2, h, w, node->outputRow);
}
