// Geometry of the noise-sample picker: the whole image scaled into the
// popup, the sample drawn there as a square that follows the mouse.
//
// Units: image rectangles are pixels of the image; squares are pixels of
// the scaled picture (its top-left is the client origin); screen points are
// screen pixels. Scalings are integer divisions, as the picker draws them.
#pragma once

#include "core/Geometry.h"
#include "ui/ZoomMath.h"

// Moves rect inside bounds, keeping its size; a rect wider (higher) than
// bounds takes the bounds' left and right (top and bottom) first. Returns
// the move of the rect's top-left corner.
CViewPoint ClampRectInto(const CIntRect& bounds, CIntRect& rect);

// The picture's size for an image in a client area: never enlarged, the
// aspect kept, fitted by the image's longer side; at least 1 x 1.
CViewSize NoiseSampleScaledSize(CViewSize image, CViewSize client);

// An image rectangle in scaled coordinates (each edge x scaled / image).
CIntRect ImageToScaled(const CIntRect& rect, CViewSize image, CViewSize scaled);

// The rect moved so that its centre (half sizes by integer division) lies
// on p.
CIntRect CentreRectOn(const CIntRect& rect, CViewPoint p);

// The sample after a drag: moved so that its top-left is the square's
// top-left in image pixels, then kept inside the image.
CIntRect ScaledToSample(const CIntRect& sample, const CIntRect& square, CViewSize image, CViewSize scaled);

// The popup's frame: the client area's offset from the window's top-left.
struct CPopupFrame
{
    int32_t left;  // client left - window left
    int32_t top;   // client top - window top
};

// The popup's window rectangle on the screen for a scaled picture, placed so
// that the square's centre lies under the cursor, then moved (not resized)
// inside the work area so that no part of the picture opens off-screen.
CIntRect PlaceNoiseSamplePopup(CViewPoint cursor, const CIntRect& square, CViewSize scaled, CPopupFrame frame,
                               const CIntRect& workArea);
