#include "filter/ToneCurves.h"

#include <cmath>

namespace
{

constexpr double kLn2 = 0.69314718055994530942;

CSharpenScales g_scales = {{}, {1, 1, 1}, {0, 0, 0}, 0, 0.0f, -1.0f, -1.0, -1.0};

}  // namespace

const CSharpenScales& GetSharpenScales()
{
    return g_scales;
}

void BuildToneCurves(const float q[kSharpenMaxScales], const float e[kSharpenMaxScales])
{
    for (int i = 0; i < kSharpenMaxScales; ++i)
    {
        float* curve = g_scales.curves[i];
        curve[0] = 0.0f;
        for (int d = 1; d < 256; ++d)
        {
            const double x = std::pow(std::log(255.0 / d), static_cast<double>(e[i]));
            curve[d] = static_cast<float>(std::exp(-static_cast<double>(q[i]) * x));
        }
    }
}

void PrepareSharpenScales(int window, double c, double k, double threshold)
{
    g_scales.k = static_cast<float>(k);
    g_scales.thresholdSquared = threshold < 0.0 ? -1.0f : static_cast<float>(threshold * threshold);

    int scales = window / 2;
    scales = scales > kSharpenMaxScales ? kSharpenMaxScales : (scales < 0 ? 0 : scales);
    g_scales.scaleCount = scales;

    if (std::fabs(window - g_scales.builtWindow) <= 1e-6 && std::fabs(c - g_scales.builtEdge) <= 1e-6)
        return;
    g_scales.builtWindow = window;
    g_scales.builtEdge = c;

    float q[kSharpenMaxScales];
    float e[kSharpenMaxScales];
    for (int i = 0; i < kSharpenMaxScales; ++i)
    {
        int a = 1;
        if (i < scales)
            a = i == 0 ? 3 : 3 + i * (window - 3) / (scales - 1);
        g_scales.windows[i] = a;
        g_scales.halves[i] = a / 2;
        // A window of 0 or less builds no scale; its curves stay finite.
        const double ratio = window > 0 ? static_cast<double>(a) / window : 1.0;
        e[i] = static_cast<float>(1.0 + (c / 2.0) * std::sqrt(ratio));
        q[i] = static_cast<float>(std::pow(kLn2, 1.0 - static_cast<double>(e[i])));
    }
    BuildToneCurves(q, e);
}
