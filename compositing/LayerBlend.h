// The layer-blend row operation: blends a source row (the layer) onto a
// destination row (the underlying image) in place under a blend mode, an
// opacity, optional blend ranges and a flag that keeps the destination alpha.
//
// Protocol: build one with a mode, set opacity and the other fields, and run
// it through a CRowOpExecutor, ApplyRowOp or a CRowPipe. Bind picks the row:
//   1. modes 253, 254, 21, 23, 22: the special-mode getters;
//   2. a 16-bit source with one of the separable modes: GetMode16RowFn;
//   3. mode 0: SelectNormalBlendRow;
//   4. otherwise Lookup (the generic 8-bit rows), storing the mode function
//      in pixelFn.
// A pair no step serves binds NullRowFn, and the executor then runs the
// operation through its working formats.
//
// Every blend row is a RowOpFn whose context is the CRowOpLayerBlend (cast
// from const CRowOp*); it reads the operation's fields once per row.
#pragma once

#include <cstdint>

#include "compositing/BlendRanges.h"
#include "core/RowOp.h"

// Blend modes (the operation's mode field).
enum : int
{
    keBlendModeNormal = 0,
    keBlendModeDarken = 1,
    keBlendModeLighten = 2,
    keBlendModeHue = 3,
    keBlendModeSaturation = 4,
    keBlendModeColor = 5,
    keBlendModeLuminosity = 6,
    keBlendModeMultiply = 7,
    keBlendModeScreen = 8,
    keBlendModeDissolve = 9,
    keBlendModeOverlay = 10,
    keBlendModeHardLight = 11,
    keBlendModeSoftLight = 12,
    keBlendModeDifference = 13,
    keBlendModeDodge = 14,
    keBlendModeBurn = 15,
    keBlendModeExclusion = 16,
    keBlendModeHueHLS = 17,
    keBlendModeSaturationHLS = 18,
    keBlendModeColorHLS = 19,
    keBlendModeLightnessHLS = 20,
    keBlendModeBehind = 21,
    keBlendModeAdd = 22,
    keBlendModeLinearBurn = 23,
    keBlendModeToneA = 253,
    keBlendModeToneB = 254,
};

// Mode functions, three kinds. d is the destination (base) byte, s the source
// (blend) byte, w the opacity after the blend ranges and v = 255 - w.
//   per channel (1, 2, 7, 8, 10, 11, 13, 16): the mixed byte;
using BlendChannelFn = uint32_t (*)(uint32_t d, uint32_t s, uint32_t w, uint32_t v);
//   in place (12, 14, 15): writes the final channel into *dst, with f the
//   effective source alpha, u the combined alpha, Da the destination alpha
//   and k = Da * 255 / u;
using BlendInPlaceFn = void (*)(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t u, uint32_t da);
//   whole pixel (3-5, 17-20): destination and source model components
//   (hue, chroma, luma) or (hue, saturation, lightness) -> red, green, blue.
using BlendWholePixelFn = void (*)(const int32_t* dstModel, const int32_t* srcModel, uint8_t* rgb);
// The stored form of any of the three; the mode tells which kind it is.
using BlendPixelFn = void (*)();

class CRowOpLayerBlend : public CRowOp
{
public:
    // keRoRowBlendQlm with the given mode and the defaults below.
    explicit CRowOpLayerBlend(int blendMode);

    // A heap copy of every field, pixelFn included; null when out of memory.
    CRowOp* Clone() const override;
    // Chooses the row (see above), stores it and this operation in the
    // executor and returns it.
    RowOpFn Bind(CRowOpExecutor* executor, const CRowPair* pair, int lookupMode, int flags) override;
    // The CRowOp default, then pixelFn = null.
    CRowOp* Unbind(CRowOpExecutor* executor) override;
    // Mode 0 with a source without alpha: the copy row of the pair (same
    // lookup mode). Otherwise the generic row of the mode when
    // IsGenericBlendPair holds, else NullRowFn. Never null.
    RowOpFn Lookup(int dstFormat, int srcFormat, int lookupMode, int flags) const override;

    int mode;                                 // keBlendMode*
    int opacity = 255;                        // 0..255
    const BlendRangeTable* ranges = nullptr;  // not owned
    bool keepDestAlpha = false;               // true: destination alpha never written
    int16_t noiseStep = 1;                    // Dissolve: noise columns per pixel
    int noiseOffsetX = 0;                     // Dissolve: added to the row's x
    int noiseOffsetY = 0;                     // Dissolve: added to the row's y
    int toneRange = 0;                        // modes 253, 254: rows and curve
    int reserved = 0;                         // copied, never read
    BlendPixelFn pixelFn = nullptr;           // mode function of the generic rows

protected:
    CRowOpLayerBlend(const CRowOpLayerBlend&) = default;
};

// The operation's opacity as a row reads it, clamped to 0..255 so that a value
// out of range can neither index past the shared tables nor overflow a channel.
constexpr uint32_t BlendRowOpacity(int opacity)
{
    return opacity <= 0 ? 0u : (opacity >= 255 ? 255u : static_cast<uint32_t>(opacity));
}

// The mode function of a mode, or null for 0, 6, 9, 21, 22, 23, 253, 254 and
// any unknown mode.
BlendPixelFn GetBlendPixelFn(int mode);
// Whether the generic 8-bit rows serve the pair: not for keRowFnMMX, not
// before the multiply table exists; then both colour (BGR, BGRA) or both
// grey (Grey, GreyA).
bool IsGenericBlendPair(int dstFormat, int srcFormat, int lookupMode);
// The generic row for the operation's mode: the colour row for a BGR or BGRA
// destination, else the grey row; NullRowFn for modes above 20 and for the
// colour-only modes on grey.
RowOpFn SelectGenericBlendRow(const CRowOpLayerBlend* operation, int dstFormat);

// Rows of the other blend families, bound by CRowOpLayerBlend::Bind.

// Every getter looks its pair up with the lookup mode it is given
// (keRowFn*), so a caller can force the portable or the MMX rows.

// Mode 0 for every pair: the specialised rows, else the Normal table.
RowOpFn SelectNormalBlendRow(const CRowOpLayerBlend* operation, const CRowPair* pair, int lookupMode);

// Separable modes with a 16-bit source: (destination, source) looked up in
// the table the blend-mode table lists for the mode; NullRowFn for a mode
// without one, for a pair it lacks, and for Soft Light before the shared
// square-root table exists.
RowOpFn GetMode16RowFn(int mode, int dstFormat, int srcFormat, int lookupMode);

// Behind, Add, LinearBurn and the tone modes: 8-bit grey or colour pairs;
// NullRowFn for any other pair.
RowOpFn GetBehindRowFn(int dstFormat, int srcFormat, int lookupMode);
RowOpFn GetAddRowFn(int dstFormat, int srcFormat, int lookupMode);
RowOpFn GetLinearBurnRowFn(int dstFormat, int srcFormat, int lookupMode);
RowOpFn GetToneARowFn(int dstFormat, int srcFormat, int toneRange, int lookupMode);
RowOpFn GetToneBRowFn(int dstFormat, int srcFormat, int toneRange, int lookupMode);
