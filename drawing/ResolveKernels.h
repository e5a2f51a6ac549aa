// Kernels of the antialias resolve: n x n weights per pixel for the cone,
// Gaussian and box filters, quantised to 16 bits so that they add up to
// exactly 65535, and a process-wide cache of the last kernel built.
#pragma once

#include <cstdint>

// Largest supersampling factor a kernel serves.
constexpr int kMaxResolveKernelSize = 16;

// w = max(0, 1 - distance from the centre / radius), centre ((n-1)/2, (n-1)/2).
void BuildConeKernel(double* out, int width, int height, double radius);
// w = exp(-0.5 ((dx / sigma)^2 + (dy / sigma)^2)).
void BuildGaussianKernel(double* out, int width, int height, double sigma);
// w = 1 / (width x height).
void BuildBoxKernel(double* out, int width, int height, double unused);
// Each weight becomes trunc(65535 w); what the sum lacks of 65535 (16-bit
// arithmetic) goes to the element at n*n/2, so the weights add up to 65535.
void QuantizeKernel(uint16_t* out, int n, const double* weights);
// Kernel row i repeated across weights row i, n values per pixel, over
// `cells` sub-pixel columns.
void ExpandKernelRows(const uint16_t* kernel, int n, uint16_t** rows, int cells);
// n zeroed rows of `length` 16-bit values in one block (rows[0] owns it);
// false when it cannot be allocated.
bool AllocKernelRows(uint16_t** rows, int length, int n);
void FreeKernelRows(uint16_t** rows);

// Copies the n x n quantised kernel of the kind (3 cone, 4 Gaussian, any
// other box) into out, building it under the cache lock when the cached
// one differs. False for n outside 1..16.
bool GetResolveKernel(int kind, int n, uint16_t* out);
// How many kernels the cache has built (tests).
int GetResolveKernelBuildCount();
