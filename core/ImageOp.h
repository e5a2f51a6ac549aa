// Whole-image operations: one call produces pixels of a destination image
// from a source image (or from the destination itself).
//
// Protocol: a caller builds an operation on the stack, sets its area and
// progress tracker, fills a CImageOpRequest (Init, then the images and
// rectangles) and runs it through Apply (masked when the request has a
// mask), ApplyMasked or ApplyToImage. Run does not change the operation, so
// one operation may run several times. Codes: 0, 100 cancelled, 101 invalid
// argument or unsupported format, 102 out of memory.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/JResult.h"

class CProgressTracker;
class CRasterImage;

// Operation type codes.
enum : int
{
    keImageOpScroll = 17,
    keImageOpResample = 18,
};

// Processor clock the cost estimates assume when none was given, in MHz.
constexpr double kDefaultImageOpCpuMhz = 1000.0;

// The clock the cost estimates use, in MHz: the one set here, else a
// measurement already kept by core/Progress.h (GetCpuMhz, run where a busy
// wait is acceptable), else the default. Zero or less clears the setting.
// The estimates never measure themselves.
// Not synchronised: set it before operations run.
void SetImageOpCpuMhz(double mhz);
double GetImageOpCpuMhz();

struct CImageOpRequest
{
    CIntRect imageRect;   // bounds of the destination image
    CIntRect regionRect;  // the region of the destination the caller works on
    CIntRect areaRect;    // the part of the region the operation's area selects
    CRasterImage* dst;
    const CRasterImage* src;  // null: the operation works on the destination
    int reserved0;
    const CRasterImage* mask;  // for ApplyMasked; its first pixel is targetRect's top-left
    CIntRect targetRect;       // what ApplyMasked blends back into the destination
    uint8_t keepAlpha;         // ApplyMasked keeps the base pixels' alpha
    double scale;              // the caller's zoom factor
    int reserved[4];

    // Empty rectangles, no images, reserved ints and keepAlpha 0, scale 1.0.
    void Init();
};

class CImageOp
{
public:
    // Area (0, 0, 1, 1), 60 cycles per pixel, no progress tracker.
    explicit CImageOp(int opType);
    virtual ~CImageOp();

    // The area of the result that an input area maps to: the input itself.
    virtual bool MapArea(CDoubleRect* out, const CDoubleRect* in) const;
    // width x height x cyclesPerPixel over the clock in hertz
    // (GetImageOpCpuMhz() x 1e6). The third argument is not read.
    virtual double EstimateSeconds(int width, int height, int reserved) const;
    // Whether the operation can run; nothing in the library asks it.
    virtual bool IsAvailable() const = 0;
    // Performs the operation on the request: 0 or an error code.
    virtual int Run(CImageOpRequest* request) = 0;

    // A request with a mask runs through ApplyMasked, else through Run; a
    // non-zero code becomes the result's error.
    CJResult Apply(CImageOpRequest* request);
    // Runs the operation, then lays its result over the base image (the
    // source, or the destination as it was) through the mask, inside
    // targetRect:
    //   1. 101 for a null request or destination, a missing mask, an empty
    //      target rectangle, a target rectangle outside the destination or
    //      the base image, a mask smaller than it, an indexed destination,
    //      or row conversions that cannot be bound;
    //   2. the base's targetRect is copied into a temporary image of the
    //      destination's format with alpha (T); failing to create it is
    //      thrown as CJException;
    //   3. Run on the unchanged request; its non-zero code is returned;
    //   4. per row: the result (converted to T) has its alpha scaled by the
    //      mask row and is composited Over the temporary row (the base's
    //      alpha restored afterwards with keepAlpha), and the temporary row
    //      is converted back into the destination.
    // 102 when the row buffers cannot be allocated. Everything is released
    // on every path.
    int ApplyMasked(CImageOpRequest* request);
    // Runs the operation on the whole destination view (image, region and
    // area rectangles all (0, 0, view width, view height)) from the source
    // (or null); 101 for a null destination.
    CJResult ApplyToImage(CRasterImage* dst, const CRasterImage* src);

    CProgressTracker* GetProgress() const { return progress; }
    void GetArea(CDoubleRect* out) const { *out = area; }

    CDoubleRect area;            // fractions of the region, (0, 0, 1, 1) the whole
    double cyclesPerPixel;       // cost model of EstimateSeconds
    int type;                    // keImageOp*
    CProgressTracker* progress;  // optional, not owned

protected:
    CImageOp(const CImageOp&) = default;
    CImageOp& operator=(const CImageOp&) = default;
};
