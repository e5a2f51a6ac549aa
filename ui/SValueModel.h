// Numeric value model of the skinned value controls: a range, a value and a
// step that both are kept on.
//
// Rounding to the step: R(x) is the nearest integer, halves away from zero
// (x + 0.5 or x - 0.5, truncated toward zero). The bounds are set on the step
// and a value is rounded to it, then held inside the bounds.
#pragma once

#include <string>

class CSValueModel
{
public:
    CSValueModel() = default;
    CSValueModel(const CSValueModel&) = default;
    CSValueModel& operator=(const CSValueModel&) = default;
    virtual ~CSValueModel() = default;

    // min = step R(min / step), max = step R(max / step); bounds that are not
    // finite leave the range as it is.
    virtual void SetRange(double minimum, double maximum);
    // Held inside the range, rounded to the step, held inside again. A value
    // that is not finite is refused (the model keeps its value).
    virtual void SetValue(double value);
    // Index 0 to 6: steps 0.001, 0.01, 0.1, 1, 10, 100, 1000; others keep the step.
    virtual void SetPrecision(int index);
    virtual void StepUp();
    virtual void StepDown();

    // The index of the step (steps the indexes do not give answer 0).
    int GetPrecision() const;
    // The value printed with as many decimals as the step has.
    std::string Format() const;
    double Clamp(double x) const;
    void Assign(const CSValueModel& other);
    bool Equals(const CSValueModel& other) const;

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetValue() const { return m_value; }
    double GetStep() const { return m_step; }

    // R(x) on doubles: never converts a value out of the integer range.
    static double RoundHalfAway(double x);

private:
    double m_minimum = 0.0;
    double m_maximum = 10.0;
    double m_value = 0.0;
    double m_step = 1.0;
};
