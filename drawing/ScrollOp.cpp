#include "drawing/ScrollOp.h"

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "core/RowPipe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr int kScrollOpType = keImageOpScroll;
constexpr double kScrollCyclesPerPixel = 80.0;

// round(offset x scale), within -limit .. limit.
bool ScaledOffset(int offset, double scale, int limit, int* out)
{
    const double v = offset * scale;
    if (!std::isfinite(v))
        return false;
    const double rounded = std::round(v);
    *out = static_cast<int>(std::min(static_cast<double>(limit), std::max(-static_cast<double>(limit), rounded)));
    return true;
}
}  // namespace

CScrollOp::CScrollOp(int scrollX, int scrollY) : CImageOp(kScrollOpType), dx(scrollX), dy(scrollY)
{
    cyclesPerPixel = kScrollCyclesPerPixel;
}

bool CScrollOp::MapArea(CDoubleRect* out, const CDoubleRect* in) const
{
    *out = *in;
    if (dx > 0)
        out->x1 += dx;
    else
        out->x0 += dx;
    if (dy > 0)
        out->y1 += dy;
    else
        out->y0 += dy;
    return true;
}

int CScrollOp::Run(CImageOpRequest* request)
{
    if (request == nullptr || request->dst == nullptr)
        return keErrInvalidArgument;
    CRasterImage& image = *request->dst;
    if (request->src != nullptr && request->src != request->dst)
    {
        CJResult copied = image.CopyFrom(*request->src);
        const int code = copied.GetCode();
        if (code != 0)
            return code;
    }
    int sx = 0;
    int sy = 0;
    if (!ScaledOffset(dx, request->scale, image.GetWidth(), &sx) ||
        !ScaledOffset(dy, request->scale, image.GetHeight(), &sy))
        return keErrInvalidArgument;
    if (sx == 0 && sy == 0)
        return 0;
    CIntRect region;
    ResolveImageRect(region, image, &request->regionRect);
    CIntRect r;
    ClipRectToImage(r, image, &region);
    const CIntRect moved{r.left + sx, r.top + sy, r.right + sx, r.bottom + sy};
    CIntRect d;
    if (r.IsEmpty() || !IntersectRects(&d, &moved, &r))
        return 0;
    const CIntRect s{d.left - sx, d.top - sy, d.right - sx, d.bottom - sy};
    const int bytes = CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
    if (bytes == 0)
        return 0;
    const size_t rowBytes = static_cast<size_t>(d.Width()) * static_cast<size_t>(bytes);
    const int height = d.Height();
    for (int k = 0; k < height; ++k)
    {
        // Top down when the rows move up, bottom up when they move down.
        const int i = sy >= 0 ? k : height - 1 - k;
        const int from = d.top + i;
        const int to = s.top + i;
        uint8_t* src = nullptr;
        CJResult locked = image.LockRow(&src, from);
        int code = locked.GetCode();
        if (code != 0)
            return code;
        if (from == to)
        {
            std::memmove(src + static_cast<size_t>(s.left) * bytes, src + static_cast<size_t>(d.left) * bytes,
                         rowBytes);
            image.UnlockRow(from);
            continue;
        }
        uint8_t* dst = nullptr;
        CJResult lockedTo = image.LockRow(&dst, to);
        code = lockedTo.GetCode();
        if (code != 0)
        {
            image.UnlockRow(from);
            return code;
        }
        std::memmove(dst + static_cast<size_t>(s.left) * bytes, src + static_cast<size_t>(d.left) * bytes, rowBytes);
        image.UnlockRow(to);
        image.UnlockRow(from);
    }
    return 0;
}

CScrollOp* CreateScrollOp(int dx, int dy)
{
    return new (std::nothrow) CScrollOp(dx, dy);
}
