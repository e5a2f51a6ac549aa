/*
 * Turns the sharpening settings into per-scale windows and 256-entry tone curves.
 * PrepareSharpenScales picks the windows, derives an exponent and a factor for each and passes
 * them to BuildToneCurves. SharpenScalesComputable reads the finished state, so it has to run
 * after that.
 */
#include "filter/ToneCurves.h"

#include <cmath>

namespace
{

constexpr double kLn2 = 0.69314718055994530942;

}  // namespace

void BuildToneCurves(CSharpenScales& scales, const float q[kSharpenMaxScales], const float e[kSharpenMaxScales])
{
    for (int i = 0; i < kSharpenMaxScales; ++i)
    {
        float* curve = scales.curves[i];
        curve[0] = 0.0f;
        // Entry 0 is set apart because 255 / d would divide by zero. At d = 255 the logarithm is
        // 0, which gives exp(0) = 1 for a positive exponent.
        for (int d = 1; d < 256; ++d)
        {
            const double x = std::pow(std::log(255.0 / d), static_cast<double>(e[i]));
            curve[d] = static_cast<float>(std::exp(-static_cast<double>(q[i]) * x));
        }
    }
}

void PrepareSharpenScales(CSharpenScales& scales, int window, double c, double k, double threshold)
{
    scales.k = static_cast<float>(k);
    scales.thresholdSquared = threshold < 0.0 ? -1.0f : static_cast<float>(threshold * threshold);

    int count = window / 2;
    count = count > kSharpenMaxScales ? kSharpenMaxScales : (count < 0 ? 0 : count);
    scales.scaleCount = count;

    float q[kSharpenMaxScales];
    float e[kSharpenMaxScales];
    for (int i = 0; i < kSharpenMaxScales; ++i)
    {
        int a = 1;
        // Taking i == 0 separately also avoids dividing by count - 1 = 0 when there is a single
        // scale.
        if (i < count)
            a = i == 0 ? 3 : 3 + i * (window - 3) / (count - 1);
        scales.windows[i] = a;
        scales.halves[i] = a / 2;
        // A window of 0 or less builds no scale; its curves stay finite.
        const double ratio = window > 0 ? static_cast<double>(a) / window : 1.0;
        e[i] = static_cast<float>(1.0 + (c / 2.0) * std::sqrt(ratio));
        q[i] = static_cast<float>(std::pow(kLn2, 1.0 - static_cast<double>(e[i])));
    }
    BuildToneCurves(scales, q, e);
}

bool SharpenScalesComputable(const CSharpenScales& scales)
{
    // |v - m| <= 255 times the gain must stay inside int.
    const double gain = 1.0 + static_cast<double>(scales.k);
    // Written as a negated comparison so that a NaN gain is refused too.
    if (!(std::fabs(gain) * 255.0 < 2147483648.0))
        return false;
    for (int i = 0; i < scales.scaleCount; ++i)
        for (float value : scales.curves[i])
            if (!std::isfinite(value))
                return false;
    return true;
}
