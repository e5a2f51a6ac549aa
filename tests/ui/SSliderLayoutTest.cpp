/*
 * Checks how the slider layout ties values to pixels. ValueToX and XToValue are inverse mappings
 * over the travel of the thumb's hot spot, while ThumbRect and GrabOffset start from where the
 * model's current value lies. The model supplies range and value, and the control width is passed
 * on each call, so one constant layout serves all the tests.
 */
#include "ui/SSliderLayout.h"

#include <gtest/gtest.h>

#include "ui/SValueModel.h"

namespace
{

// The default index 3 means a step of 1, so the whole-number bounds used here stay as given.
CSValueModel Model(double minimum, double maximum, int precision = 3)
{
    CSValueModel m;
    m.SetPrecision(precision);
    m.SetRange(minimum, maximum);
    return m;
}

const CSSliderLayout kLayout = CSSliderLayout::FromSkin(kSliderSkinMetrics);

TEST(SSliderLayout, FromTheModulesSkin)
{
    EXPECT_EQ(kLayout.leftInset, 6);
    EXPECT_EQ(kLayout.trackTop, 5);
    EXPECT_EQ(kLayout.rightInset, 8);
    EXPECT_EQ(kLayout.thumbWidth, 11);
    EXPECT_EQ(kLayout.hotSpot, 6);
    EXPECT_EQ(kLayout.TravelLow(), 5);
    for (int width : {41, 100, 317})
    {
        EXPECT_EQ(kLayout.TravelHigh(width), width - 7) << width;
        const CIntRect track = kLayout.TrackRect(width);
        EXPECT_EQ(track.left, 5);
        EXPECT_EQ(track.top, 0);
        EXPECT_EQ(track.Width(), width - 11) << width;
        EXPECT_EQ(track.Height(), 15);
    }
}

TEST(SSliderLayout, ValueToXAndBack)
{
    // Width 100: the hot spot travels 5..93.
    const CSValueModel m = Model(0, 500);
    // The travel is 88 pixels, so x = 5 + 88 * value / 500: 125 gives 27. Values outside the range
    // stop at the ends.
    const struct
    {
        double value, x;
    } cases[] = {{0, 5}, {500, 93}, {250, 49}, {-40, 5}, {900, 93}, {125, 27}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kLayout.ValueToX(m, c.value, 100), c.x) << c.value;

    const struct
    {
        double x, value;
    } back[] = {{5, 0}, {93, 500}, {49, 250}, {-20, 0}, {400, 500}, {27, 125}};
    for (const auto& c : back)
        EXPECT_DOUBLE_EQ(kLayout.XToValue(m, c.x, 100), c.value) << c.x;

    // Every step value survives the round trip.
    CSValueModel probe = m;
    // 501 values share 88 pixels, so this holds only while x keeps its fraction. SetValue rounds
    // away the floating-point remainder before the exact comparison.
    for (int v = 0; v <= 500; ++v)
    {
        probe.SetValue(kLayout.XToValue(m, kLayout.ValueToX(m, v, 100), 100));
        ASSERT_EQ(probe.GetValue(), v);
    }
}

TEST(SSliderLayout, ThumbRectAndGrabOffset)
{
    CSValueModel m = Model(0, 500);
    m.SetValue(250);
    // The value lies at x = 49 and the left edge is the hot spot's 6 pixels before it.
    const CIntRect thumb = kLayout.ThumbRect(m, 100);
    EXPECT_EQ(thumb.left, 43);
    EXPECT_EQ(thumb.top, 7);
    EXPECT_EQ(thumb.Width(), 13);
    EXPECT_EQ(thumb.Height(), 13);
    // On the thumb (within half its width of the value) the press keeps its
    // distance; beside it the thumb jumps.
    const struct
    {
        // Half of the width 11 is 5 in integers: 44 and 54 still grab the thumb, 43 and 55 do not.
        int x, offset;
    } cases[] = {{49, 0}, {54, 5}, {44, -5}, {55, 0}, {43, 0}, {90, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kLayout.GrabOffset(m, c.x, 100), c.offset) << c.x;
}

TEST(SSliderLayout, EmptyRangeOrTravelGivesTheStart)
{
    // Both cases leave a zero divisor in the mapping: here the range is empty, and at width 12 the
    // travel runs from 5 to 12 - 7 = 5.
    const CSValueModel flat = Model(3, 3);
    EXPECT_DOUBLE_EQ(kLayout.ValueToX(flat, 3, 100), 5);
    // A control too narrow to travel maps every x to the minimum.
    EXPECT_DOUBLE_EQ(kLayout.XToValue(Model(0, 10), 30, 12), 0);
}

}  // namespace
