// Pixel layouts shared by the interpolating kernels: channel count, channel
// type and whether the last channel is a straight alpha; and each format's
// span function for a kernel family.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/PixelFormat.h"
#include "drawing/SamplerSpanLoop.h"

template <int Channels, typename T, bool StraightAlpha>
struct CSampleLayout
{
    static constexpr int kChannels = Channels;
    static constexpr int kBytes = Channels * static_cast<int>(sizeof(T));
    static constexpr bool kStraightAlpha = StraightAlpha;
    static constexpr int64_t kMax = sizeof(T) == 1 ? 255 : 65535;
    static constexpr bool kWide = sizeof(T) == 2;
    // 8-bit sums fit 32 bits; 16-bit ones need 64.
    using Acc = std::conditional_t<sizeof(T) == 1, int32_t, int64_t>;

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

using CLayoutGrey = CSampleLayout<1, uint8_t, false>;
using CLayoutGreyA = CSampleLayout<2, uint8_t, true>;
using CLayoutBGR = CSampleLayout<3, uint8_t, false>;
using CLayoutBGRA = CSampleLayout<4, uint8_t, true>;
using CLayoutBGRxA = CSampleLayout<4, uint8_t, false>;
using CLayoutGrey16 = CSampleLayout<1, uint16_t, false>;
using CLayoutGreyA16 = CSampleLayout<2, uint16_t, true>;
using CLayoutBGR16 = CSampleLayout<3, uint16_t, false>;
using CLayoutBGRA16 = CSampleLayout<4, uint16_t, true>;
using CLayoutBGRxA16 = CSampleLayout<4, uint16_t, false>;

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
