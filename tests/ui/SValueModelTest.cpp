/*
 * Checks a bounded value that lives on a grid of steps. The precision index picks the step,
 * SetRange puts the bounds on that step, and SetValue rounds its input and holds it between them.
 * Stepping, formatting, clamping and assigning work from this state, so the tests set precision
 * first, range second and value last.
 */
#include "ui/SValueModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// The order matters: SetRange rounds to the step in force, so bounds set before the precision
// would be rounded to the default step of 1.
CSValueModel Model(int precision, double minimum, double maximum)
{
    CSValueModel m;
    m.SetPrecision(precision);
    m.SetRange(minimum, maximum);
    return m;
}

TEST(SValueModel, Construction)
{
    CSValueModel m;
    EXPECT_EQ(m.GetMinimum(), 0.0);
    EXPECT_EQ(m.GetMaximum(), 10.0);
    EXPECT_EQ(m.GetValue(), 0.0);
    EXPECT_EQ(m.GetStep(), 1.0);
    EXPECT_EQ(m.GetPrecision(), 3);
    EXPECT_EQ(m.Format(), "0");
}

TEST(SValueModel, SetValueRoundsToTheStepInsideTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 0.125 on the 0.01 step gives
    // 0.13.
    const struct
    {
        int precision;
        double minimum, maximum, input, expected;
    } cases[] = {
        {3, -10, 10, 2.5, 3},
        {3, -10, 10, -2.5, -3},
        {3, -10, 10, 2.4999, 2},
        {3, 1, 10, 0.4, 1},
        {3, 1, 10, 12, 10},
        {1, 0, 1, 0.125, 0.13},
        {1, 0, 1, -0.005, 0},
        {4, 0, 1000, 15, 20},
        {6, -5000, 5000, -1500, -2000},
        // Inputs past 32 bits are held to the range before rounding.
        {3, 0, 100, 1e10, 100},
        {3, 0, 100, -1e10, 0},
        {3, 0, 100, 1e300, 100},
        {0, -50, 50, 4e9, 50},
        // A wide range on a fine step rounds without leaving it.
        {0, -1e9, 1e9, 123456789.0004, 123456789.0},
        {3, -1e15, 1e15, 3e12 + 0.5, 3e12 + 1},
    };
    for (const auto& c : cases)
    {
        CSValueModel m = Model(c.precision, c.minimum, c.maximum);
        m.SetValue(c.input);
        // The tolerance is relative to the expected value, so an expected 0 has to be met exactly.
        EXPECT_NEAR(m.GetValue(), c.expected, std::fabs(c.expected) * 1e-15) << c.input;
        // The bounds get no tolerance: rounding must not carry the value past them even by the
        // last bit.
        EXPECT_LE(m.GetValue(), m.GetMaximum());
        EXPECT_GE(m.GetValue(), m.GetMinimum());
    }

    // Values that are not numbers are refused; the model keeps its value.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
    {
        CSValueModel m = Model(3, 0, 100);
        m.SetValue(42);
        // Infinity is refused, not held to a bound the way the finite 1e300 is.
        m.SetValue(bad);
        EXPECT_EQ(m.GetValue(), 42.0) << bad;
    }
}

TEST(SValueModel, SetRangePutsTheBoundsOnTheStep)
{
    // On a step of 10 the bounds round like values: 1 goes to 0 and 499 to 500, so the range can
    // grow beyond what was asked for.
    CSValueModel m = Model(4, 1, 499);
    EXPECT_EQ(m.GetMinimum(), 0.0);
    EXPECT_EQ(m.GetMaximum(), 500.0);
    m.SetRange(-15, 15);
    EXPECT_EQ(m.GetMinimum(), -20.0);
    EXPECT_EQ(m.GetMaximum(), 20.0);
    // One bad bound rejects the whole call, so the valid 3 does not replace the maximum either.
    m.SetRange(std::numeric_limits<double>::quiet_NaN(), 3);
    EXPECT_EQ(m.GetMinimum(), -20.0);
    EXPECT_EQ(m.GetMaximum(), 20.0);
    // Bounds past the integer range are rounded as doubles.
    m.SetRange(-1e12, 1e12);
    EXPECT_EQ(m.GetMaximum(), 1e12);
}

TEST(SValueModel, PrecisionStepsAndFormats)
{
    // The step is 10 to the power index - 3, and the text shows no more decimals than the step
    // has: 1.2345 prints as 1.235 at index 0 and as 1.23 at index 1.
    const struct
    {
        int index;
        double step;
        double value;
        const char* text;
    } cases[] = {
        {0, 0.001, 1.2345, "1.235"},
        {1, 0.01, 1.2345, "1.23"},
        {2, 0.1, 1.25, "1.3"},
        // clang-format off
        {3, 1, 7.5, "8"},           {4, 10, 15, "20"},          {5, 100, 250, "300"},
        // clang-format on
        {6, 1000, -2500, "-3000"},
    };
    for (const auto& c : cases)
    {
        CSValueModel m = Model(c.index, -100000, 100000);
        EXPECT_EQ(m.GetStep(), c.step);
        EXPECT_EQ(m.GetPrecision(), c.index);
        m.SetValue(c.value);
        EXPECT_EQ(m.Format(), c.text) << c.index;
    }
    // Any other index keeps the step.
    CSValueModel m = Model(2, 0, 10);
    // Valid indices run from 0 to 6, so 7 and -1 lie just outside.
    m.SetPrecision(7);
    m.SetPrecision(-1);
    EXPECT_EQ(m.GetStep(), 0.1);
}

TEST(SValueModel, StepsAssignEqualsClamp)
{
    CSValueModel m = Model(3, 0, 3);
    m.SetValue(2);
    m.StepUp();
    EXPECT_EQ(m.GetValue(), 3.0);
    // A step at a bound has no effect and is not remembered: three steps down from here reach 0,
    // and the fourth stays there.
    m.StepUp();
    EXPECT_EQ(m.GetValue(), 3.0);
    m.StepDown();
    m.StepDown();
    m.StepDown();
    m.StepDown();
    EXPECT_EQ(m.GetValue(), 0.0);

    CSValueModel other = Model(1, -1, 1);
    other.SetValue(0.5);
    EXPECT_FALSE(m.Equals(other));
    // Assign takes over step and range along with the value. The Clamp checks at the end depend on
    // the range -1 to 1 that m gets here.
    m.Assign(other);
    EXPECT_TRUE(m.Equals(other));
    EXPECT_EQ(m.GetStep(), 0.01);
    EXPECT_EQ(m.GetValue(), 0.5);
    m.Assign(m);
    EXPECT_TRUE(m.Equals(m));
    // A later change to the source must not reach m, which holds its own copy of the state.
    other.SetValue(0.25);
    EXPECT_FALSE(m.Equals(other));

    EXPECT_EQ(m.Clamp(5), 1.0);
    EXPECT_EQ(m.Clamp(-5), -1.0);
    EXPECT_EQ(m.Clamp(0.3), 0.3);
}

}  // namespace
