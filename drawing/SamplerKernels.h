// Pixel layouts of the interpolating kernels: a format's channel layout and
// whether its last channel is a straight alpha; and each format's span
// function for a kernel family.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/PixelFormat.h"
#include "core/PixelLayout.h"
#include "drawing/SamplerSpanLoop.h"

// L is the format's channel layout; with StraightAlpha its alpha channel
// weights the colours, without it every channel interpolates alike (the
// pre-multiplied BGRxA formats).
template <class L, bool StraightAlpha = L::kHasAlpha>
struct CSampleLayout
{
    using T = typename L::Channel;
    static constexpr int kChannels = L::kChannels;
    static constexpr int kBytes = L::kBytes;
    static constexpr bool kStraightAlpha = StraightAlpha;
    static constexpr int64_t kMax = L::kMax;
    static constexpr bool kWide = L::kWide;
    // 8-bit sums fit 32 bits; 16-bit ones need 64.
    using Acc = std::conditional_t<L::kWide, int64_t, int32_t>;

    static Acc Load(const uint8_t* pixel, int channel)
    {
        T v;
        std::memcpy(&v, pixel + channel * static_cast<int>(sizeof(T)), sizeof(T));
        return static_cast<Acc>(v);
    }
    static void Store(uint8_t* pixel, int channel, int64_t v)
    {
        const T t = static_cast<T>(v);
        std::memcpy(pixel + channel * static_cast<int>(sizeof(T)), &t, sizeof(T));
    }
};

using CLayoutGrey = CSampleLayout<LayoutGrey>;
using CLayoutGreyA = CSampleLayout<LayoutGreyA>;
using CLayoutBGR = CSampleLayout<LayoutBGR>;
using CLayoutBGRA = CSampleLayout<LayoutBGRA>;
using CLayoutBGRxA = CSampleLayout<LayoutBGRA, false>;
using CLayoutGrey16 = CSampleLayout<LayoutGrey16>;
using CLayoutGreyA16 = CSampleLayout<LayoutGreyA16>;
using CLayoutBGR16 = CSampleLayout<LayoutBGR16>;
using CLayoutBGRA16 = CSampleLayout<LayoutBGRA16>;
using CLayoutBGRxA16 = CSampleLayout<LayoutBGRA16, false>;

using SamplerSpanFn = void (*)(const CSpanLoopArgs& args);

template <template <class> class Kernel, class Layout>
void RunKernelSpan(const CSpanLoopArgs& args)
{
    RunSpanLoop(Kernel<Layout>{Layout::kBytes}, args);
}

// Kernel<Layout>'s span function for one of the formats above, else null.
template <template <class> class Kernel>
SamplerSpanFn FindKernelSpanFn(int format)
{
    struct CEntry
    {
        int format;
        SamplerSpanFn fn;
    };
    static constexpr CEntry kEntries[] = {
        {keFormatGrey, RunKernelSpan<Kernel, CLayoutGrey>},
        {keFormatGreyA, RunKernelSpan<Kernel, CLayoutGreyA>},
        {keFormatBGR, RunKernelSpan<Kernel, CLayoutBGR>},
        {keFormatBGRA, RunKernelSpan<Kernel, CLayoutBGRA>},
        {keFormatBGRxA, RunKernelSpan<Kernel, CLayoutBGRxA>},
        {keFormatGrey_u16, RunKernelSpan<Kernel, CLayoutGrey16>},
        {keFormatGreyA_u16, RunKernelSpan<Kernel, CLayoutGreyA16>},
        {keFormatBGR_u16, RunKernelSpan<Kernel, CLayoutBGR16>},
        {keFormatBGRA_u16, RunKernelSpan<Kernel, CLayoutBGRA16>},
        {keFormatBGRxA_u16, RunKernelSpan<Kernel, CLayoutBGRxA16>},
    };
    for (const CEntry& e : kEntries)
        if (e.format == format)
            return e.fn;
    return nullptr;
}
