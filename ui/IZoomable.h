// The zoom interfaces between the preview view and the dialog around it.
#pragma once

#include "ui/ZoomMath.h"

// Told after every change of a view's zoom.
class IZoomListener
{
public:
    virtual void OnZoomChanged(double newZoom, double oldZoom) = 0;

protected:
    ~IZoomListener() = default;
};

// A view whose zoom can be set about a client point.
class IZoomable
{
public:
    // anchor (-1, -1): none.
    virtual void SetZoom(double zoom, CViewPoint anchor) = 0;
    virtual double GetZoom() const = 0;

protected:
    ~IZoomable() = default;
};

constexpr CViewPoint kNoZoomAnchor = {-1, -1};
