/*
 * Keeps a number on a step grid inside a range and prints it with the decimals of that step.
 * SetPrecision changes only the step and leaves bounds and value as they were, so precision has to
 * be set first, then the range, then the value, for all three to lie on one grid. The tables run
 * in parallel by precision index and must change together.
 */
#include "ui/SValueModel.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr double kSteps[7] = {0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1000.0};
// Step x 1000, truncated, for each precision index.
constexpr double kStepThousandths[7] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
constexpr const char* kFormats[7] = {"%1.3f", "%1.2f", "%1.1f", "%1.0f", "%2.0f", "%3.0f", "%4.0f"};
}  // namespace

double CSValueModel::RoundHalfAway(double x)
{
    // The same result as truncating x +/- 0.5 through an integer, without
    // the conversion that is undefined for values past its range.
    return std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
}

void CSValueModel::SetRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    // With step 10, bounds of 4 and 96 become 0 and 100.
    m_minimum = m_step * RoundHalfAway(minimum / m_step);
    m_maximum = m_step * RoundHalfAway(maximum / m_step);
}

void CSValueModel::SetValue(double value)
{
    if (!std::isfinite(value))
        return;
    const double rounded = m_step * RoundHalfAway(Clamp(value) / m_step);
    // Rounding can leave the range when the bounds were set under another step: 15 in a range of 0
    // to 15 rounds to 20 at step 10, and this brings it back to 15.
    m_value = Clamp(rounded);
}

void CSValueModel::SetPrecision(int index)
{
    if (index >= 0 && index < 7)
        m_step = kSteps[index];
}

void CSValueModel::StepUp()
{
    // Going through SetValue stops the step at the bound, and an override of SetValue sees it too.
    SetValue(m_value + m_step);
}

void CSValueModel::StepDown()
{
    SetValue(m_value - m_step);
}

int CSValueModel::GetPrecision() const
{
    // Scaling gives whole numbers to compare: step 0.1 becomes 100, which is index 2.
    const double thousandths = std::trunc(m_step * 1000.0);
    for (int i = 0; i < 7; ++i)
    {
        if (thousandths == kStepThousandths[i])
            return i;
    }
    return 0;
}

std::string CSValueModel::Format() const
{
    const char* format = kFormats[GetPrecision()];
    // The first call only measures. The buffer gets one more place for the terminating zero, which
    // the resize drops again.
    const int length = std::snprintf(nullptr, 0, format, m_value);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, m_value);
    text.resize(static_cast<size_t>(length));
    return text;
}

double CSValueModel::Clamp(double x) const
{
    // max(minimum, min(maximum, x)): an inverted range gives the minimum.
    const double upper = x < m_maximum ? x : m_maximum;
    return upper > m_minimum ? upper : m_minimum;
}

void CSValueModel::Assign(const CSValueModel& other)
{
    if (&other == this)
        return;
    // Copies the fields directly, so no virtual setter runs and the value is not rounded again.
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_value = other.m_value;
    m_step = other.m_step;
}

bool CSValueModel::Equals(const CSValueModel& other) const
{
    return &other == this || (m_minimum == other.m_minimum && m_maximum == other.m_maximum &&
                              m_value == other.m_value && m_step == other.m_step);
}
