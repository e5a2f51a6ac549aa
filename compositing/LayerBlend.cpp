// The layer-blend operation: fields, binding, the blend-mode table and the
// choice of generic row.
#include "compositing/LayerBlend.h"

#include <new>

#include "compositing/BlendPixelFns.h"
#include "compositing/GenericBlendRows.h"
#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "core/SharedTables.h"

namespace
{

using Mode16Getter = RowOpFn (*)(int dstFormat, int srcFormat);

// One blend mode: its pixel function (at most one of the three kinds), its
// generic rows (null: NullRowFn) and the getter of its rows for 16-bit
// sources (null: none).
struct CBlendModeEntry
{
    int mode;
    BlendChannelFn channelFn;
    BlendInPlaceFn inPlaceFn;
    BlendWholePixelFn wholePixelFn;
    RowOpFn colourRow;
    RowOpFn greyRow;
    Mode16Getter mode16;
};

// Blend modes, ended by a row of mode -1.
const CBlendModeEntry kBlendModeTable[] = {
    {keBlendModeNormal, nullptr, nullptr, nullptr, GenericNormalRowColor, GenericNormalRowGrey, nullptr},
    {keBlendModeDarken, BlendDarken, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetDarkenRowFn},
    {keBlendModeLighten, BlendLighten, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetLightenRowFn},
    {keBlendModeHue, nullptr, nullptr, BlendHue, GenericHclRow, nullptr, nullptr},
    {keBlendModeSaturation, nullptr, nullptr, BlendSaturation, GenericHclRow, nullptr, nullptr},
    {keBlendModeColor, nullptr, nullptr, BlendColor, GenericHclRow, nullptr, nullptr},
    {keBlendModeLuminosity, nullptr, nullptr, nullptr, GenericLuminosityRow, nullptr, nullptr},
    {keBlendModeMultiply, BlendMultiply, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetMultiplyRowFn},
    {keBlendModeScreen, BlendScreen, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetScreenRowFn},
    {keBlendModeDissolve, nullptr, nullptr, nullptr, DissolveRowColor, DissolveRowGrey, nullptr},
    {keBlendModeOverlay, BlendOverlay, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetOverlayRowFn},
    {keBlendModeHardLight, BlendHardLight, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetHardLightRowFn},
    {keBlendModeSoftLight, nullptr, BlendSoftLightInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey, GetSoftLightRowFn},
    {keBlendModeDifference, BlendDifference, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetDifferenceRowFn},
    {keBlendModeDodge, nullptr, BlendDodgeInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey, GetDodgeRowFn},
    {keBlendModeBurn, nullptr, BlendBurnInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey, GetBurnRowFn},
    {keBlendModeExclusion, BlendExclusion, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, GetExclusionRowFn},
    {keBlendModeHueHLS, nullptr, nullptr, BlendHueHLS, GenericHlsRow, nullptr, nullptr},
    {keBlendModeSaturationHLS, nullptr, nullptr, BlendSaturationHLS, GenericHlsRow, nullptr, nullptr},
    {keBlendModeColorHLS, nullptr, nullptr, BlendColorHLS, GenericHlsRow, nullptr, nullptr},
    {keBlendModeLightnessHLS, nullptr, nullptr, BlendLightnessHLS, GenericHlsRow, nullptr, nullptr},
    {keBlendModeBehind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {keBlendModeAdd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {keBlendModeLinearBurn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {keBlendModeToneA, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {keBlendModeToneB, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

const CBlendModeEntry* FindBlendMode(int mode)
{
    for (const CBlendModeEntry* e = kBlendModeTable; e->mode != -1; ++e)
        if (e->mode == mode)
            return e;
    return nullptr;
}

bool IsColourFormat(int format)
{
    return format == keFormatBGR || format == keFormatBGRA;
}

bool IsGreyFormat(int format)
{
    return format == keFormatGrey || format == keFormatGreyA;
}

bool Is16BitFormat(int format)
{
    return format >= keFormatGrey_u16 && format <= keFormatBGRxA_u16;
}

RowOpFn OrNullRow(RowOpFn fn)
{
    return fn ? fn : NullRowFn;
}

}  // namespace

CRowOpLayerBlend::CRowOpLayerBlend(int blendMode) : CRowOp(keRoRowBlendQlm), mode(blendMode) {}

CRowOp* CRowOpLayerBlend::Clone() const
{
    return new (std::nothrow) CRowOpLayerBlend(*this);
}

// Special modes first, then the 16-bit per-mode tables, then Normal, then the
// generic rows through Lookup.
RowOpFn CRowOpLayerBlend::Bind(CRowOpExecutor* executor, const CRowPair* pair, int lookupMode, int flags)
{
    const int dstFormat = pair->dst.format;
    const int srcFormat = pair->src.format;
    RowOpFn fn = nullptr;
    pixelFn = nullptr;
    switch (mode)
    {
    case keBlendModeToneA:
        fn = GetToneARowFn(dstFormat, srcFormat, toneRange);
        break;
    case keBlendModeToneB:
        fn = GetToneBRowFn(dstFormat, srcFormat, toneRange);
        break;
    case keBlendModeBehind:
        fn = GetBehindRowFn(dstFormat, srcFormat);
        break;
    case keBlendModeLinearBurn:
        fn = GetLinearBurnRowFn(dstFormat, srcFormat);
        break;
    case keBlendModeAdd:
        fn = GetAddRowFn(dstFormat, srcFormat);
        break;
    case keBlendModeNormal:
        fn = SelectNormalBlendRow(this, pair);
        break;
    default:
    {
        const CBlendModeEntry* entry = FindBlendMode(mode);
        if (entry && entry->mode16 && Is16BitFormat(srcFormat))
        {
            fn = entry->mode16(dstFormat, srcFormat);
            break;
        }
        pixelFn = GetBlendPixelFn(mode);
        fn = Lookup(dstFormat, srcFormat, lookupMode, flags);
        break;
    }
    }
    fn = OrNullRow(fn);
    executor->context = this;
    executor->fn = fn;
    return fn;
}

CRowOp* CRowOpLayerBlend::Unbind(CRowOpExecutor* executor)
{
    CRowOp* taken = CRowOp::Unbind(executor);
    pixelFn = nullptr;
    return taken;
}

RowOpFn CRowOpLayerBlend::Lookup(int dstFormat, int srcFormat, int lookupMode, int flags) const
{
    if (mode == keBlendModeNormal && !CPixelFormat(srcFormat).HasAlpha())
        return OrNullRow(CRowOpCopy().Lookup(dstFormat, srcFormat, lookupMode, flags));
    if (IsGenericBlendPair(dstFormat, srcFormat, lookupMode))
        return SelectGenericBlendRow(this, dstFormat);
    return NullRowFn;
}

BlendPixelFn GetBlendPixelFn(int mode)
{
    const CBlendModeEntry* entry = FindBlendMode(mode);
    if (entry == nullptr)
        return nullptr;
    if (entry->channelFn)
        return reinterpret_cast<BlendPixelFn>(entry->channelFn);
    if (entry->inPlaceFn)
        return reinterpret_cast<BlendPixelFn>(entry->inPlaceFn);
    return reinterpret_cast<BlendPixelFn>(entry->wholePixelFn);
}

bool IsGenericBlendPair(int dstFormat, int srcFormat, int lookupMode)
{
    if (lookupMode == keRowFnMMX || GetMultiplyTable() == nullptr)
        return false;
    return (IsColourFormat(dstFormat) && IsColourFormat(srcFormat)) ||
           (IsGreyFormat(dstFormat) && IsGreyFormat(srcFormat));
}

RowOpFn SelectGenericBlendRow(const CRowOpLayerBlend* operation, int dstFormat)
{
    if (operation->mode > keBlendModeLightnessHLS)
        return NullRowFn;
    const CBlendModeEntry* entry = FindBlendMode(operation->mode);
    if (entry == nullptr)
        return NullRowFn;
    return OrNullRow(IsColourFormat(dstFormat) ? entry->colourRow : entry->greyRow);
}
