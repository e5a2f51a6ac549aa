/*
 * Builds n x n filter weights in double, quantises them to 16 bits and keeps the latest result for
 * reuse. GetResolveKernel drives this under the kernel lock, which also covers the cached kernel,
 * its kind and size, and the build count. The row helpers work on caller-supplied row pointers and
 * touch none of that shared state.
 */
#include "drawing/ResolveKernels.h"

#include "core/LibraryGlobals.h"
#include "core/RenderQuality.h"
#include "platform/OsSync.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Guarded by GetResolveKernelLock().
int g_cachedKind = -1;
// No accepted n equals -1, so the first request builds a kernel whatever its kind.
int g_cachedSize = -1;
uint16_t g_cachedKernel[kMaxResolveKernelSize * kMaxResolveKernelSize];
int g_buildCount = 0;

void Normalize(double* w, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += w[i];
    // Weights that add up to 0 are left alone rather than divided by zero.
    if (sum > 0.0)
        for (int i = 0; i < count; ++i)
            w[i] /= sum;
}
}  // namespace

void BuildConeKernel(double* out, int width, int height, double radius)
{
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
        {
            const double d = std::sqrt((i - cy) * (i - cy) + (j - cx) * (j - cx));
            // Beyond the radius the value would turn negative, so it is cut to 0. With n = 2 and
            // radius 2 each element lies 0.707 from the centre and weighs about 0.646 before
            // normalising.
            const double w = 1.0 - d / radius;
            out[i * width + j] = w > 0.0 ? w : 0.0;
        }
}

void BuildGaussianKernel(double* out, int width, int height, double sigma)
{
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
        {
            const double u = (i - cy) / sigma;
            const double v = (j - cx) / sigma;
            out[i * width + j] = std::exp(-0.5 * (u * u + v * v));
        }
}

void BuildBoxKernel(double* out, int width, int height, double)
{
    for (int i = 0; i < width * height; ++i)
        out[i] = 1.0 / (width * height);
}

void QuantizeKernel(uint16_t* out, int n, const double* weights)
{
    uint16_t sum = 0;
    for (int i = 0; i < n * n; ++i)
    {
        out[i] = static_cast<uint16_t>(static_cast<int>(65535.0 * weights[i]));
        sum = static_cast<uint16_t>(sum + out[i]);
    }
    const int centre = n * n / 2;
    // Truncation loses a little per element: a 4 x 4 box gives 16 x 4095 = 65520, so element 8
    // takes the missing 15 and becomes 4110.
    out[centre] = static_cast<uint16_t>(out[centre] + static_cast<uint16_t>(65535 - sum));
}

void ExpandKernelRows(const uint16_t* kernel, int n, uint16_t** rows, int cells)
{
    // Column x takes kernel column x % n, so column 0 must start a pixel; with n = 4, column 6
    // reads kernel column 2.
    for (int i = 0; i < n; ++i)
        for (int x = 0; x < cells; ++x)
            rows[i][x] = kernel[i * n + x % n];
}

bool AllocKernelRows(uint16_t** rows, int length, int n)
{
    uint16_t* block =
        static_cast<uint16_t*>(std::calloc(static_cast<size_t>(length) * static_cast<size_t>(n), sizeof(uint16_t)));
    if (block == nullptr)
        return false;
    for (int i = 0; i < n; ++i)
        rows[i] = block + static_cast<size_t>(i) * static_cast<size_t>(length);
    return true;
}

void FreeKernelRows(uint16_t** rows)
{
    // Only rows[0] owns memory; the other row pointers dangle after this. Clearing rows[0] makes a
    // repeated call free null, which does nothing.
    std::free(rows[0]);
    rows[0] = nullptr;
}

bool GetResolveKernel(int kind, int n, uint16_t* out)
{
    // This check also bounds the writes into w and the cache, both sized for the largest n.
    if (n < 1 || n > kMaxResolveKernelSize)
        return false;
    COsLockGuard guard(GetResolveKernelLock());
    if (kind != g_cachedKind || n != g_cachedSize)
    {
        double w[kMaxResolveKernelSize * kMaxResolveKernelSize];
        if (kind == keResolveCone)
        {
            BuildConeKernel(w, n, n, n);
            Normalize(w, n * n);
        }
        else if (kind == keResolveGaussian)
        {
            BuildGaussianKernel(w, n, n, 0.33 * n);
            Normalize(w, n * n);
        }
        else
            BuildBoxKernel(w, n, n, 0.0);
        QuantizeKernel(g_cachedKernel, n, w);
        g_cachedKind = kind;
        g_cachedSize = n;
        ++g_buildCount;
    }
    // Copied while the lock is held, so another thread cannot replace the kernel midway; out needs
    // room for n x n values.
    std::memcpy(out, g_cachedKernel, sizeof(uint16_t) * static_cast<size_t>(n * n));
    return true;
}

int GetResolveKernelBuildCount()
{
    COsLockGuard guard(GetResolveKernelLock());
    return g_buildCount;
}
