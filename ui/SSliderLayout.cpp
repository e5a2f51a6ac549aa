/*
 * Turns skin measurements into slider geometry and maps between values and pixels along the
 * thumb's travel. FromSkin fills a layout; the other methods only read it and take the width and
 * the value model on each call, so a resize or a new value needs no update here. ValueToX and
 * XToValue share the same travel ends and must stay inverse to each other.
 */
#include "ui/SSliderLayout.h"

#include <cmath>

#include "ui/SValueModel.h"

CSSliderLayout CSSliderLayout::FromSkin(const CSSliderSkinMetrics& skin)
{
    CSSliderLayout layout;
    layout.leftInset = skin.hotSpotX;
    layout.trackTop = skin.trackTop;
    layout.rightInset = skin.hotSpotX + skin.trackRightMargin;
    layout.thumbTop = skin.hotSpotY;
    // The usable part of the thumb, 11 pixels in kSliderSkinMetrics, sets travel and hit test; the
    // 13-pixel picture size is kept apart for ThumbRect.
    layout.thumbWidth = skin.usableRight - skin.usableLeft;
    layout.hotSpot = skin.hotSpotX;
    layout.trackLeftMargin = skin.trackLeftMargin;
    layout.trackHeight = skin.trackPieceHeight;
    layout.thumbPieceWidth = skin.thumbPieceWidth;
    layout.thumbPieceHeight = skin.thumbPieceHeight;
    return layout;
}

int CSSliderLayout::TravelLow() const
{
    return thumbWidth / 2 - hotSpot + leftInset;
}

int CSSliderLayout::TravelHigh(int width) const
{
    // With kSliderSkinMetrics and width 41 this is 41 + 6 - 5 - 8 = 34, and TravelLow is 5, so the
    // thumb travels 29 pixels.
    return width + hotSpot - thumbWidth / 2 - rightInset;
}

double CSSliderLayout::ValueToX(const CSValueModel& model, double value, int width) const
{
    const double lo = TravelLow();
    const double hi = TravelHigh(width);
    const double range = model.GetMaximum() - model.GetMinimum();
    // An empty range has no position; the thumb then rests at the start.
    if (!(range > 0.0))
        return lo;
    const double v = model.Clamp(value);
    return lo + (hi - lo) * (v - model.GetMinimum()) / range;
}

double CSSliderLayout::XToValue(const CSValueModel& model, double x, int width) const
{
    const double lo = TravelLow();
    const double hi = TravelHigh(width);
    // A control too narrow for any travel answers the minimum instead of dividing by zero or
    // running backwards.
    if (!(hi > lo))
        return model.GetMinimum();
    x = std::fmin(std::fmax(x, lo), hi);
    return model.GetMinimum() + (model.GetMaximum() - model.GetMinimum()) / (hi - lo) * (x - lo);
}

CIntRect CSSliderLayout::TrackRect(int width) const
{
    const int x = leftInset - trackLeftMargin;
    // The right edge comes to width - hotSpot: at width 41 the track spans 5 to 35.
    return CIntRect{x, 0, x + width - (leftInset - trackLeftMargin) - hotSpot, trackHeight};
}

CIntRect CSSliderLayout::ThumbRect(const CSValueModel& model, int width) const
{
    // ValueToX places the hot spot, so the picture starts hotSpot further left: 19.5 becomes 19,
    // then 13.
    const int x = static_cast<int>(ValueToX(model, model.GetValue(), width)) - hotSpot;
    return CIntRect{x, thumbTop, x + thumbPieceWidth, thumbTop + thumbPieceHeight};
}

int CSSliderLayout::GrabOffset(const CSValueModel& model, int x, int width) const
{
    const double d = x - ValueToX(model, model.GetValue(), width);
    // The half width is an integer division, so a thumb width of 11 is held up to 5 pixels either
    // side.
    return std::fabs(d) <= thumbWidth / 2 ? static_cast<int>(d) : 0;
}
