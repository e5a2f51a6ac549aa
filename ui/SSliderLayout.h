// Geometry of the skinned slider: where the track and thumb lie in a
// control of a given width, and how a value maps to a thumb position.
//
// The thumb's hot spot marks the value. It travels from lo to hi:
// lo = thumbWidth / 2 - hotSpot + leftInset, hi = width + hotSpot -
// thumbWidth / 2 - rightInset; x = lo + (hi - lo) (v - min) / (max - min).
#pragma once

#include "core/Geometry.h"

class CSValueModel;

// Skin measurements the layout is derived from.
struct CSSliderSkinMetrics
{
    int trackLeftMargin;
    int trackRightMargin;
    int trackTop;
    int trackPieceHeight;
    int thumbPieceWidth;
    int thumbPieceHeight;
    int hotSpotX;
    int hotSpotY;
    int usableLeft;
    int usableRight;
};

// The measurements of the module's own slider pictures.
constexpr CSSliderSkinMetrics kSliderSkinMetrics = {1, 2, 5, 15, 13, 13, 6, 7, 0, 11};

struct CSSliderLayout
{
    int leftInset = 0;
    int trackTop = 0;
    int rightInset = 0;
    int thumbTop = 0;
    int thumbWidth = 0;
    int hotSpot = 0;
    int trackLeftMargin = 0;
    int trackHeight = 0;
    int thumbPieceWidth = 0;
    int thumbPieceHeight = 0;

    static CSSliderLayout FromSkin(const CSSliderSkinMetrics& skin);

    int TravelLow() const;
    int TravelHigh(int width) const;
    // The clamped value's position.
    double ValueToX(const CSValueModel& model, double value, int width) const;
    // x held inside the travel, mapped back to a (not yet stepped) value.
    double XToValue(const CSValueModel& model, double x, int width) const;
    CIntRect TrackRect(int width) const;
    CIntRect ThumbRect(const CSValueModel& model, int width) const;
    // Where a press at x holds the thumb: the distance from the value's
    // position when the press is on the thumb, else 0 (the thumb jumps).
    int GrabOffset(const CSValueModel& model, int x, int width) const;
};

// Width 41, height 20.
constexpr int kSliderPreferredWidth = 41;
constexpr int kSliderPreferredHeight = 20;
