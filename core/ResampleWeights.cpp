/*
 * Turns filter functions into integer weight tables whose entries sum exactly to a fixed total, so
 * that flat colour keeps its value. The two interpolation tables are built once behind their
 * getters, for every pair of 1/32 pixel fractions; BuildAreaWeights makes a fresh table per call
 * for one axis. Weights are truncated first and the loss is then given back to chosen taps.
 */
#include "core/ResampleWeights.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "core/Numeric.h"

namespace
{
CBilinearWeights BuildBilinearWeights()
{
    CBilinearWeights table{};
    for (int fy = 0; fy < kResampleFractionSteps; ++fy)
    {
        for (int fx = 0; fx < kResampleFractionSteps; ++fx)
        {
            // 32 x 32 / 4 is the scale of 256. For fx = fy = 1 these weights are 240, 7 and 7, and
            // the fourth takes the remaining 2; rounding the first three down keeps it from going
            // negative.
            const int w00 = (32 - fx) * (32 - fy) / 4;
            const int w10 = fx * (32 - fy) / 4;
            const int w01 = (32 - fx) * fy / 4;
            uint16_t* e = table.w[fy][fx];
            e[0] = static_cast<uint16_t>(w00);
            e[1] = static_cast<uint16_t>(w10);
            e[2] = static_cast<uint16_t>(w01);
            e[3] = static_cast<uint16_t>(kBilinearWeightScale - w00 - w10 - w01);
        }
    }
    return table;
}

CBicubicWeights BuildBicubicWeights()
{
    CBicubicWeights table{};
    for (int fy = 0; fy < kResampleFractionSteps; ++fy)
    {
        double cy[4];
        CubicConvolutionWeights(fy / double{kResampleFractionSteps}, cy);
        for (int fx = 0; fx < kResampleFractionSteps; ++fx)
        {
            double cx[4];
            CubicConvolutionWeights(fx / double{kResampleFractionSteps}, cx);
            int16_t* e = table.w[fy][fx];
            int sum = 0;
            for (int ii = 0; ii < 4; ++ii)
            {
                for (int jj = 0; jj < 4; ++jj)
                {
                    const int w = static_cast<int>(cy[ii] * cx[jj] * kBicubicWeightScale);
                    e[4 * ii + jj] = static_cast<int16_t>(w);
                    sum += w;
                }
            }
            e[5] = static_cast<int16_t>(e[5] + (kBicubicWeightScale - sum));
        }
    }
    return table;
}
}  // namespace

void CubicConvolutionWeights(double t, double out[4])
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    out[0] = -t + 2.0 * t2 - t3;
    out[1] = 1.0 - 2.0 * t2 + t3;
    out[2] = t + t2 - t3;
    out[3] = -t2 + t3;
}

const CBilinearWeights& GetBilinearWeights()
{
    static const CBilinearWeights table = BuildBilinearWeights();
    return table;
}

const CBicubicWeights& GetBicubicWeights()
{
    static const CBicubicWeights table = BuildBicubicWeights();
    return table;
}

int* BuildAreaWeights(int* stride, int count, double start, double end, int offset, int total)
{
    *stride = 0;
    if (count <= 0 || !(end > start))
        return nullptr;
    const double step = (end - start) / count;
    // Two header slots plus ceil(step) + 1 taps, the most a footprint can touch: with step 2.5,
    // one from 0.75 to 3.25 touches 4 pixels.
    const double strideD = std::ceil(step) + 3.0;
    // Footprints wider than the addressable range cannot be tabled.
    if (!(strideD * count <= static_cast<double>(INT_MAX / sizeof(int))))
        return nullptr;
    const int n = static_cast<int>(strideD);
    int* table = new (std::nothrow) int[static_cast<size_t>(n) * static_cast<size_t>(count)]();
    if (table == nullptr)
        return nullptr;
    *stride = n;

    const double scale = total / step;
    for (int i = 0; i < count; ++i)
    {
        int* e = table + static_cast<size_t>(i) * static_cast<size_t>(n);
        const double pos = i * step + start - offset;
        const double endPos = pos + step;
        // Truncation is the floor only from 0 up, so start must not lie below offset.
        const int first = static_cast<int>(pos);
        e[0] = first;
        e[1] = 1;
        // The footprint ends inside its first pixel, as happens when enlarging, so that pixel
        // takes the whole total.
        if (endPos < first + 1)
        {
            e[2] = total;
            continue;
        }
        double w = (first + 1 - pos) * scale;
        e[2] = static_cast<int>(w + 1e-6);
        double rem = w - e[2];
        double x = first + 1;
        for (int k = 3; k < n; ++k)
        {
            const double len = x + 1 < endPos ? 1.0 : endPos - x;
            // A footprint ending on a pixel boundary has no length left here; stopping keeps the
            // pixel beyond it out of the tap count.
            if (NearlyZero(len))
                break;
            w = len * scale;
            int weight = static_cast<int>(w);
            rem += w - weight;
            // Over [0, 5) with count 2 and total 65536 a full pixel weighs 26214.4. The first
            // entry gets 26214 twice, then 13107.2 brings the remainder to about 1.0, so the last
            // tap becomes 13108 and the sum is exact. The threshold lies just under 1 because the
            // sum in double may fall short.
            if (rem >= 0.999999)
            {
                const int carry = static_cast<int>(rem + 1e-6);
                weight += carry;
                rem -= carry;
            }
            e[k] = weight;
            ++e[1];
            x += len;
        }
        int64_t sum = 0;
        for (int k = 2; k < n; ++k)
            sum += e[k];
        if (sum != total)
            e[2] = static_cast<int>(e[2] + (total - sum));
    }
    return table;
}
