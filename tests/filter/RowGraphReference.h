// Whole-image references for the row graph: every operation written directly
// from its per-sample formula over a full plane, reading outside the plane
// through the asymmetric mirror (-1 reads 1, n reads n - 1) or, when asked,
// by replicating the edge or wrapping around. Slow on purpose.
#pragma once

#include "filter/RowGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// A full plane of signed 32-bit samples stored row by row, so differences and other values outside
// 0..255 keep their sign and size. The call operators need coordinates inside the plane; At
// accepts positions outside and folds them first.
struct CRefPlane
{
    int w = 0;
    int h = 0;
    std::vector<int32_t> v;

    CRefPlane() = default;
    CRefPlane(int width, int height, int32_t fill = 0) : w(width), h(height), v(size_t(width) * height, fill) {}
    int32_t& operator()(int x, int y) { return v[size_t(y) * w + x]; }
    int32_t operator()(int x, int y) const { return v[size_t(y) * w + x]; }
    // Border rule of every plane: the graph's border modes, mirror unless asked.
    static int32_t& Border()
    {
        // One mode is shared by the whole program, not kept per plane. A caller that changes it
        // must set it back, or later references read outside their planes in the wrong way.
        static int32_t mode = keBorderMirror;
        return mode;
    }
    static int Mirror(int i, int n)
    {
        if (i >= 0 && i < n)
            return i;
        // The remainder of a negative number is negative or zero in C++, so n is added before the
        // second remainder: with n = 5, -1 gives -1 + 5 = 4.
        if (Border() == keBorderWrap)
            return ((i % n) + n) % n;
        if (Border() == keBorderReplicate)
            return std::min(n - 1, std::max(0, i));
        // With n = 5, -1 reads 1 and -7 reads 2. On the other side 5 reads 4 and 6 reads 3, so the
        // edge sample repeats only there. Far positions start the same pattern again after n
        // samples, and with n = 1 they all read 0.
        if (i < 0)
            return (-i) % n;
        return n - 1 - i % n;
    }
    int32_t At(int x, int y) const { return (*this)(Mirror(x, w), Mirror(y, h)); }
};

// Writes into a new plane, so f may read any neighbours of (x, y) without meeting results that
// were already computed. p supplies only the size unless f captures it.
template <class F>
CRefPlane RefMap(const CRefPlane& p, F f)
{
    CRefPlane out(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            out(x, y) = f(x, y);
    return out;
}

// table[S >> s] of the division table for divisor n.
inline int32_t RefDivide(int64_t total, int32_t n)
{
    // Finds the first power of two above n, so 2^s is the largest one not above it: for n = 25, c
    // ends at 5 and s is 4.
    int c = 1;
    while ((int64_t(1) << c) <= n)
        ++c;
    const int s = c - 1;
    const int64_t index = total >> s;
    // The shift drops low bits and so lowers the quotient by less than one, which the 0.9 mostly
    // makes up for. A total of 1000 over 25 gives index 62 and 62 * 16 / 25 + 0.9 = 40.58, cut to
    // 40.
    double v = double(index) * std::pow(2.0, s) / n + 0.9;
    v = std::min(255.0, std::max(0.0, v));
    return int32_t(v);
}

inline CRefPlane RefBlur(const CRefPlane& p, int b)
{
    // b is odd, so the window reaches b / 2 samples to each side and holds b * b of them, which is
    // the divisor used below.
    const int h = b / 2;
    return RefMap(p, [&](int x, int y) {
        int64_t t = 0;
        for (int dy = -h; dy <= h; ++dy)
            for (int dx = -h; dx <= h; ++dx)
                t += p.At(x + dx, y + dy);
        return RefDivide(t, b * b);
    });
}

// Directions 0 vertical, 1 diagonal (x + i, y + i), 2 horizontal, 3 (x - i, y + i).
inline CRefPlane RefLineBlur(const CRefPlane& p, int b, int direction)
{
    static const int kDx[4] = {0, 1, 1, -1};
    static const int kDy[4] = {1, 1, 0, 1};
    // The line holds b samples centred on (x, y), so the divisor is b here and not b * b.
    const int h = b / 2;
    return RefMap(p, [&](int x, int y) {
        int64_t t = 0;
        for (int i = -h; i <= h; ++i)
            t += p.At(x + i * kDx[direction], y + i * kDy[direction]);
        return RefDivide(t, b);
    });
}

inline CRefPlane RefInterpolar(const CRefPlane& p, int b)
{
    const int h = b / 2;
    return RefMap(p, [&](int x, int y) {
        // Sums of the samples weighted by their position in the window. u and v count from its top
        // left corner, not from the centre, and the constants below are made for that.
        int64_t S = 0, Su = 0, Sv = 0, Suu = 0, Svv = 0;
        for (int v = 0; v < b; ++v)
            for (int u = 0; u < b; ++u)
            {
                const int64_t q = p.At(x - h + u, y - h + v);
                S += q;
                Su += u * q;
                Sv += v * q;
                Suu += u * u * q;
                Svv += v * v * q;
            }
        // These divisions cut towards zero one after the other, so joining or reordering them
        // would change results. For window 5 and constant 123: S = 3075, Su = Sv = 6150, Suu = Svv
        // = 18450; t becomes -8200, then 7175 * 15 / 7 = 15375, then (15375 - 12300) / 25 = 123.
        int64_t t = (Su + Sv - Suu - Svv) / (b - 2);
        t = (t + Su + Sv + S) * 15 / (b + 2);
        t = (t - 4 * S) / (int64_t(b) * b);
        // The fitted surface can overshoot the samples near hard edges, so the result is limited
        // to a byte.
        return int32_t(std::min<int64_t>(255, std::max<int64_t>(0, t)));
    });
}

inline CRefPlane RefMedian(const CRefPlane& p, int b)
{
    const int h = b / 2;
    std::vector<int32_t> window;
    return RefMap(p, [&](int x, int y) {
        window.clear();
        for (int dy = -h; dy <= h; ++dy)
            for (int dx = -h; dx <= h; ++dx)
                window.push_back(p.At(x + dx, y + dy));
        // Only the middle element has to be in its sorted place. The count is odd, so 9 samples
        // give index 4, with four on either side.
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
        return window[window.size() / 2];
    });
}

// (|v| << shift) kept to 8 bits.
inline CRefPlane RefAbsShift(const CRefPlane& p, int shift)
{
    return RefMap(p, [&](int x, int y) { return int32_t((uint32_t(std::abs(p(x, y))) << shift) & 255u); });
}

inline CRefPlane RefDifference(const CRefPlane& a, const CRefPlane& b)
{
    return RefMap(a, [&](int x, int y) { return a(x, y) - b(x, y); });
}

inline CRefPlane RefNoise(const CRefPlane& p, int b, int variant, int shift)
{
    // Variant 1 takes p itself as the deviation and skips the inner blur. RefMultichannel uses it
    // with differences it has already formed, which may be negative; the absolute value removes
    // the sign.
    if (variant == 1)
        return RefBlur(RefAbsShift(p, shift), b);
    return RefBlur(RefAbsShift(RefDifference(p, RefBlur(p, b)), shift), b);
}

inline CRefPlane RefJpeg(const CRefPlane& p)
{
    const CRefPlane fit = RefInterpolar(p, 5);
    return RefMap(p, [&](int x, int y) { return (p(x, y) + fit(x, y)) >> 1; });
}

// ---- Multichannel ----

struct CRefMultichannel
{
    int scales = 3;
    int noise = 50;
    int strength = 100;
    // Twelve rows of three, one value per scale, so the entry for a row and scale i is at row * 3
    // + i. This layout limits scales to 3.
    std::vector<double> thresholds;  // 36
};

inline std::vector<double> RefBuiltInThresholds()
{
    // clang-format off
    return {2.5, 0.7, 0.4,  1.5,  0.5,  0.3,  2.5, 1.2,  0.5,  3.75, 1.05, 0.6,
            // clang-format on
            2.25, 0.75, 0.45, 3.75, 1.8, 0.75, 2.5, 0.5, 0.3, 3.5, 0.8, 0.5, 3.5, 0.8, 0.5, 3.75, 0.75, 0.45, 5.25, 1.2,
            0.75, 5.25, 1.2, 0.75};
}

// Maps a noise value j to a weight from 0 to 8 with threshold c. For c = 2.5, j = 2 gives 0, j = 5
// gives 6 and j = 10 gives 8.
inline int32_t RefCurve(double c, int j)
{
    // Past this test j is greater than c, so the logarithm below gets a positive, finite argument;
    // j = 0 would divide by zero.
    if (j == 0 || j <= int(c))
        return 0;
    const double l = std::log(1.0 / (1.0 - c / j));
    return int32_t(std::floor(8.0 * std::exp(-l * l * l) + 0.5));
}

inline int32_t RefFloorShift(int64_t v, int s)
{
    // Rounds down for negative values too: -1 shifted by 8 gives -1, where an integer division
    // would give 0.
    return int32_t(std::floor(double(v) / double(1 << s)));
}

// detailSum, when given, receives the sum of the details before saturation.
inline CRefPlane RefMultichannel(const CRefPlane& x, const CRefMultichannel& m, int selector,
                                 CRefPlane* detailSum = nullptr)
{
    // Selects two threshold rows for the channel. The start values hold for selectors 3, 6, 9 and
    // 10, which the conditions below leave alone.
    int rowA = 6, rowB = 9;
    if (selector == 0)
        rowA = 2, rowB = 5;
    else if (selector == 1 || selector == 2)
        rowA = 0, rowB = 3;
    else if (selector == 4 || selector == 5 || selector == 7 || selector == 8)
        rowA = 8, rowB = 11;
    static const int kWindows[4] = {5, 11, 21, 33};
    CRefPlane r = x;
    std::vector<CRefPlane> details;
    for (int i = 0; i < m.scales; ++i)
    {
        const int w = kWindows[i];
        // The allowance doubles with each scale, and noise 50 makes the factor 1 at scale 0. With
        // the built-in row 6 that gives cA = 2.5 at scale 0 and 100 * 0.5 * 0.02 = 1 at scale 1.
        const double b = m.noise * std::pow(2.0, i);
        const double cA = b * m.thresholds[rowA * 3 + i] * 0.02;
        const double cB = b * m.thresholds[rowB * 3 + i] * 0.02;
        CRefPlane L[4], N[4];
        for (int d = 0; d < 4; ++d)
        {
            L[d] = RefLineBlur(r, w, d);
            N[d] = RefNoise(RefDifference(r, L[d]), w, 1, i);
        }
        // Blurring the vertical line means horizontally gives the mean over the w x w square. It
        // is rounded twice, so it may differ from RefBlur of the same window.
        const CRefPlane box = RefLineBlur(L[0], w, 2);
        details.push_back(RefMap(x, [&](int px, int py) {
            int d = 0;
            // Looks for the direction with the least noise. The <= lets the later direction win a
            // tie, so a flat area ends with d = 3.
            for (int k = 1; k < 4; ++k)
                if (N[k](px, py) <= N[d](px, py))
                    d = k;
            const int64_t rv = r(px, py), lv = L[d](px, py), bv = box(px, py);
            const int k1 = RefCurve(cB, N[d](px, py));
            const int64_t t = lv + RefFloorShift((rv - lv) * (int64_t(1) << k1), 8);
            // (d + 2) % 4 is the direction at right angles to d: vertical pairs with horizontal,
            // and the two diagonals with each other.
            const int k2 = RefCurve(cA, N[(d + 2) % 4](px, py));
            // The change this scale asks for. If k1 and k2 are both 8, t equals rv and the result
            // is rv - bv + bv - rv = 0, so strong structure is kept. With k2 = 0 and t and bv in
            // 0..255, it is bv - rv, which replaces the sample by the square's mean.
            return int32_t(RefFloorShift(t << k2, 8) - RefFloorShift(bv << k2, 8) + bv - rv);
        }));
        // The next scale works on the smoothed plane, while the details are added to the original
        // x at the end.
        r = box;
    }
    if (detailSum)
        *detailSum = RefMap(x, [&](int px, int py) {
            int32_t sum = 0;
            for (const CRefPlane& d : details)
                sum += d(px, py);
            return sum;
        });
    return RefMap(x, [&](int px, int py) {
        int64_t sum = 0;
        for (const CRefPlane& d : details)
            sum += d(px, py);
        // The sum is limited before the strength is applied, so the order matters: 200 at strength
        // 50 gives 127 * 50 / 100 = 63, not 100.
        sum = std::min<int64_t>(127, std::max<int64_t>(-128, sum));
        const int64_t v = x(px, py) + sum * m.strength / 100;
        return int32_t(std::min<int64_t>(255, std::max<int64_t>(0, v)));
    });
}

// ---- Images and requests ----

// A source or destination with the module's layout: rows of
// width * bytes per pixel raised to a multiple of 4.
struct CRefImage
{
    int w = 0;
    int h = 0;
    int bits = 8;
    size_t stride = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> rows;

    // The stride rounds up to 4 bytes: 3 pixels of 24 bits take 9 bytes in a row of 12. Members
    // are initialised in the order they are declared, so stride must stay before bytes, which uses
    // it.
    CRefImage(int width, int height, int bitsPerPixel, uint8_t fill = 0)
        : w(width), h(height), bits(bitsPerPixel), stride((size_t(width) * (bitsPerPixel / 8) + 3) & ~size_t(3)),
          bytes(stride * height, fill), rows(height)
    {
        for (int y = 0; y < h; ++y)
            rows[y] = bytes.data() + stride * y;
    }
    // The row pointers are rebuilt for the new buffer; copied ones would still point into the
    // other image. Assignment is deleted below for the same reason.
    CRefImage(const CRefImage& o) : w(o.w), h(o.h), bits(o.bits), stride(o.stride), bytes(o.bytes), rows(o.h)
    {
        for (int y = 0; y < h; ++y)
            rows[y] = bytes.data() + stride * y;
    }
    CRefImage& operator=(const CRefImage&) = delete;
    uint8_t* Pixel(int x, int y) { return rows[y] + size_t(x) * (bits / 8); }
    const uint8_t* Pixel(int x, int y) const { return rows[y] + size_t(x) * (bits / 8); }
};

// Smooth gradients with seeded noise and a few hard edges.
inline void RefFillImage(CRefImage& image, uint32_t seed)
{
    std::mt19937 rng(seed);
    const int n = image.bits / 8;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            for (int c = 0; c < n; ++c)
            {
                // The slopes depend on c, so the channels differ and a mix-up shows. The value is
                // at most 199 + 39 = 238, and inverted blocks of 7 x 5 pixels lie between 136 and
                // 255.
                int v = (x * (5 + 3 * c) + y * (7 - c)) % 200 + int(rng() % 40);
                if ((x / 7 + y / 5 + c) % 5 == 0)
                    v = 255 - v / 2;
                image.Pixel(x, y)[c] = uint8_t(std::min(255, v));
            }
}

inline CRowGraphRequest RefRequest(const CRefImage& source, CRefImage& destination, int32_t key, int32_t window,
                                   bool contiguous)
{
    CRowGraphRequest q;
    // Zeroing first leaves the pair of pointers that is not chosen below as null and the unnamed
    // parameters at 0. The request borrows both images, so they must outlive its use.
    std::memset(&q, 0, sizeof q);
    if (contiguous)
    {
        q.sourceBase = source.bytes.data();
        q.destinationBase = destination.bytes.data();
    }
    else
    {
        q.sourceRows = reinterpret_cast<const uint8_t* const*>(source.rows.data());
        q.destinationRows = destination.rows.data();
    }
    q.sourceWidth = source.w;
    q.sourceHeight = source.h;
    q.sourceBitsPerPixel = source.bits;
    q.destinationWidth = destination.w;
    q.destinationHeight = destination.h;
    q.destinationBitsPerPixel = destination.bits;
    q.params[keGraphParamWindow] = window;
    q.params[keGraphParamBorder] = keBorderMirror;
    q.params[keGraphParamChannel] = -1;
    q.operationKey = key;
    return q;
}

inline CRefPlane RefExtract(const CRefImage& image, int selector, int left = 0, int top = 0, int w = -1, int h = -1)
{
    // A negative width or height means the size of the whole image. With an offset the caller has
    // to give the size too, or the read would run past the edges.
    w = w < 0 ? image.w : w;
    h = h < 0 ? image.h : h;
    CRefPlane p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* q = image.Pixel(left + x, top + y);
            const int B = q[0];
            const int G = image.bits >= 24 ? q[1] : 0;
            const int R = image.bits >= 24 ? q[2] : 0;
            int v = 0;
            // Pixels of 8 or 16 bits are handled before the colour selectors, because they have no
            // second or third colour byte to read.
            if (image.bits <= 16)
                v = selector == 10 ? q[1] : q[0];
            else if (selector <= 2)
                v = q[selector];
            else if (selector == 3 || selector == 6)
                v = (150 * G + 77 * R + 29 * B) >> 8;
            else if (selector == 4 || selector == 7)
                v = (int(std::floor((128 * B - 85 * G - 43 * R) / 256.0)) + 128) & 255;
            else if (selector == 5 || selector == 8)
                v = (int(std::floor((128 * R - 107 * G - 21 * B) / 256.0)) + 128) & 255;
            else
                v = q[3];
            p(x, y) = v;
        }
    return p;
}

// The destination that a run should leave: channels extracted, the operation
// applied to the selected ones, merged back; bytes no channel writes stay.
template <class Op>
void RefExpectRun(const CRefImage& source, CRefImage& expected, int model, int channel, Op op, int left = 0,
                  int top = 0, int w = -1, int h = -1)
{
    w = w < 0 ? source.w : w;
    h = h < 0 ? source.h : h;
    if (source.bits == 8 || source.bits == 16)
    {
        // Grey images have one channel, whose operation is told selector 9 unless one is named.
        // Only byte 0 is written, so the second byte of a 16-bit pixel keeps its value in
        // expected.
        const CRefPlane out = op(RefExtract(source, 9, left, top, w, h), channel == -1 ? 9 : channel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected.Pixel(left + x, top + y)[0] = uint8_t(out(x, y));
        return;
    }
    // The first of three neighbouring selectors: model 1 uses 3 to 5, model 2 uses 6 to 8 and any
    // other model the raw bytes 0 to 2.
    const int m = model == 1 ? 3 : model == 2 ? 6 : 0;
    CRefPlane planes[3];
    for (int i = 0; i < 3; ++i)
    {
        planes[i] = RefExtract(source, m + i, left, top, w, h);
        // Channels that are not selected are still extracted and merged, so with a colour model
        // they take part in the rounding of the conversion.
        if (channel == -1 || channel == m + i)
            planes[i] = op(planes[i], m + i);
    }
    auto clamp = [](int v) { return uint8_t(std::min(255, std::max(0, v))); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* q = expected.Pixel(left + x, top + y);
            const int a = planes[0](x, y), b = planes[1](x, y), c = planes[2](x, y);
            if (m == 0)
            {
                q[0] = uint8_t(a), q[1] = uint8_t(b), q[2] = uint8_t(c);
                continue;
            }
            // The constants remove the offset of 128: 22912 is 179 * 128, 17408 is (44 + 92) * 128
            // and 29056 is 227 * 128. With b = c = 128 the three bytes therefore equal a.
            q[2] = clamp(int(std::floor((128 * a + 179 * c - 22912) / 128.0)));
            q[1] = clamp(int(std::floor((128 * a - 44 * b - 92 * c + 17408) / 128.0)));
            q[0] = clamp(int(std::floor((128 * a + 227 * b - 29056) / 128.0)));
        }
}
