// The layer-blend operation: fields, binding, the blend-mode table and the
// choice of generic row.
#include "compositing/LayerBlend.h"

#include <new>

#include "compositing/BlendPixelFns.h"
#include "compositing/GenericBlendRows.h"
#include "compositing/Mode16Rows.h"
#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "core/SharedTables.h"

namespace
{

// One blend mode: its pixel function (at most one of the three kinds), its
// generic rows (null: NullRowFn) and the table of its rows for 16-bit
// sources (null: none), which may need the shared square-root table.
struct CBlendModeEntry
{
    // Search key of FindBlendMode; -1 is reserved for the end row.
    int mode;
    // The kind set here has to match the generic rows of the same entry, since those rows cast the
    // stored pointer back to the kind they call.
    BlendChannelFn channelFn;
    BlendInPlaceFn inPlaceFn;
    BlendWholePixelFn wholePixelFn;
    RowOpFn colourRow;
    // Null for the colour-only modes, 3 to 6 and 17 to 20.
    RowOpFn greyRow;
    // A non-null table also makes Bind send every 16-bit source of this mode to GetMode16RowFn
    // instead of Lookup.
    const CRowOpTableEntry* rows16;
    // Set for Soft Light alone.
    bool rows16NeedSqrt;
};

// Blend modes, ended by a row of mode -1.
const CBlendModeEntry kBlendModeTable[] = {
    {keBlendModeNormal, nullptr, nullptr, nullptr, GenericNormalRowColor, GenericNormalRowGrey, nullptr, false},
    {keBlendModeDarken, BlendDarken, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, DarkenRow16Table,
     false},
    {keBlendModeLighten, BlendLighten, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, LightenRow16Table,
     false},
    {keBlendModeHue, nullptr, nullptr, BlendHue, GenericHclRow, nullptr, nullptr, false},
    {keBlendModeSaturation, nullptr, nullptr, BlendSaturation, GenericHclRow, nullptr, nullptr, false},
    {keBlendModeColor, nullptr, nullptr, BlendColor, GenericHclRow, nullptr, nullptr, false},
    {keBlendModeLuminosity, nullptr, nullptr, nullptr, GenericLuminosityRow, nullptr, nullptr, false},
    {keBlendModeMultiply, BlendMultiply, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey,
     MultiplyRow16Table, false},
    {keBlendModeScreen, BlendScreen, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, ScreenRow16Table,
     false},
    {keBlendModeDissolve, nullptr, nullptr, nullptr, DissolveRowColor, DissolveRowGrey, nullptr, false},
    {keBlendModeOverlay, BlendOverlay, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey, OverlayRow16Table,
     false},
    {keBlendModeHardLight, BlendHardLight, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey,
     HardLightRow16Table, false},
    {keBlendModeSoftLight, nullptr, BlendSoftLightInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey,
     SoftLightRow16Table, true},
    {keBlendModeDifference, BlendDifference, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey,
     DifferenceRow16Table, false},
    {keBlendModeDodge, nullptr, BlendDodgeInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey,
     DodgeRow16Table, false},
    {keBlendModeBurn, nullptr, BlendBurnInPlace, nullptr, GenericInPlaceRowColor, GenericInPlaceRowGrey, BurnRow16Table,
     false},
    {keBlendModeExclusion, BlendExclusion, nullptr, nullptr, GenericBlendRowColor, GenericBlendRowGrey,
     ExclusionRow16Table, false},
    {keBlendModeHueHLS, nullptr, nullptr, BlendHueHLS, GenericHlsRow, nullptr, nullptr, false},
    {keBlendModeSaturationHLS, nullptr, nullptr, BlendSaturationHLS, GenericHlsRow, nullptr, nullptr, false},
    {keBlendModeColorHLS, nullptr, nullptr, BlendColorHLS, GenericHlsRow, nullptr, nullptr, false},
    {keBlendModeLightnessHLS, nullptr, nullptr, BlendLightnessHLS, GenericHlsRow, nullptr, nullptr, false},
    {keBlendModeBehind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {keBlendModeAdd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {keBlendModeLinearBurn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {keBlendModeToneA, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {keBlendModeToneB, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

// Linear search of the table. The loop stops before comparing the end row, so a mode of -1 is
// reported as unknown, like any other value not listed.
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

// A range test on the enumerators, so it depends on the 16-bit formats staying contiguous between
// these two ends.
bool Is16BitFormat(int format)
{
    return format >= keFormatGrey_u16 && format <= keFormatBGRxA_u16;
}

RowOpFn OrNullRow(RowOpFn fn)
{
    return fn ? fn : NullRowFn;
}

}  // namespace

// clang-format off
CRowOpLayerBlend::CRowOpLayerBlend(int blendMode) : CRowOp(keRoRowBlendQlm), mode(blendMode) {}
// clang-format on

CRowOp* CRowOpLayerBlend::Clone() const
{
    // The copy is memberwise, so the clone points at the same blend-range table, which must
    // outlive both objects.
    return new (std::nothrow) CRowOpLayerBlend(*this);
}

// Special modes first, then the 16-bit per-mode tables, then Normal, then the
// generic rows through Lookup.
RowOpFn CRowOpLayerBlend::Bind(CRowOpExecutor* executor, const CRowPair* pair, int lookupMode, int flags)
{
    const int dstFormat = pair->dst.format;
    const int srcFormat = pair->src.format;
    RowOpFn fn = nullptr;
    // Clears the function of an earlier binding, so that a rebind after a mode change cannot leave
    // a stale one. Only the Lookup path below sets it again.
    pixelFn = nullptr;
    switch (mode)
    {
    case keBlendModeToneA: fn = GetToneARowFn(dstFormat, srcFormat, toneRange, lookupMode); break;
    case keBlendModeToneB: fn = GetToneBRowFn(dstFormat, srcFormat, toneRange, lookupMode); break;
    case keBlendModeBehind: fn = GetBehindRowFn(dstFormat, srcFormat, lookupMode); break;
    case keBlendModeLinearBurn: fn = GetLinearBurnRowFn(dstFormat, srcFormat, lookupMode); break;
    case keBlendModeAdd: fn = GetAddRowFn(dstFormat, srcFormat, lookupMode); break;
    case keBlendModeNormal: fn = SelectNormalBlendRow(this, pair, lookupMode); break;
    default:
    {
        const CBlendModeEntry* entry = FindBlendMode(mode);
        // The choice is final: if the mode's 16-bit table lacks the pair, the result is NullRowFn
        // and Lookup is not tried. Modes without such a table, such as Hue or Dissolve, go on to
        // Lookup, whose generic test rejects a 16-bit source.
        if (entry && entry->rows16 && Is16BitFormat(srcFormat))
        {
            fn = GetMode16RowFn(mode, dstFormat, srcFormat, lookupMode);
            break;
        }
        // Has to be stored before the row runs, since the per-channel, in-place and whole-pixel
        // rows return without touching the destination when it is null. Lookup is const and leaves
        // this to Bind.
        pixelFn = GetBlendPixelFn(mode);
        fn = Lookup(dstFormat, srcFormat, lookupMode, flags);
        break;
    }
    }
    fn = OrNullRow(fn);
    // The rows cast this context back to CRowOpLayerBlend and read its fields on each call, so the
    // operation must stay alive while bound.
    executor->context = this;
    executor->fn = fn;
    return fn;
}

// Drops the mode function that Bind stored; the next Bind works it out afresh from the mode.
CRowOp* CRowOpLayerBlend::Unbind(CRowOpExecutor* executor)
{
    CRowOp* taken = CRowOp::Unbind(executor);
    pixelFn = nullptr;
    return taken;
}

// Bind never gets here with mode 0, so the copy branch serves direct callers. Such callers get
// just a row: pixelFn is not set, and a row that needs it does nothing until it is.
RowOpFn CRowOpLayerBlend::Lookup(int dstFormat, int srcFormat, int lookupMode, int flags) const
{
    if (mode == keBlendModeNormal && !CPixelFormat(srcFormat).HasAlpha())
        return OrNullRow(CRowOpCopy().Lookup(dstFormat, srcFormat, lookupMode, flags));
    if (IsGenericBlendPair(dstFormat, srcFormat, lookupMode))
        return SelectGenericBlendRow(this, dstFormat);
    return NullRowFn;
}

RowOpFn GetMode16RowFn(int mode, int dstFormat, int srcFormat, int lookupMode)
{
    const CBlendModeEntry* entry = FindBlendMode(mode);
    if (entry == nullptr || entry->rows16 == nullptr)
        return NullRowFn;
    // Checked when the row is chosen, not while it runs. A binding made before the square-root
    // table exists therefore keeps NullRowFn until Bind is called again.
    if (entry->rows16NeedSqrt && GetSqrtTable() == nullptr)
        return NullRowFn;
    return LookupRowOpFn(entry->rows16, dstFormat, srcFormat, lookupMode);
}

BlendPixelFn GetBlendPixelFn(int mode)
{
    const CBlendModeEntry* entry = FindBlendMode(mode);
    if (entry == nullptr)
        return nullptr;
    // The casts only erase the type; the pointer must be cast back to its own kind before it is
    // called. At most one column is filled, so the order of the tests does not matter.
    if (entry->channelFn)
        return reinterpret_cast<BlendPixelFn>(entry->channelFn);
    if (entry->inPlaceFn)
        return reinterpret_cast<BlendPixelFn>(entry->inPlaceFn);
    // Also the path for modes with no function at all, such as Luminosity: the null column stays
    // null through the cast.
    return reinterpret_cast<BlendPixelFn>(entry->wholePixelFn);
}

bool IsGenericBlendPair(int dstFormat, int srcFormat, int lookupMode)
{
    // The generic rows index the multiply table without checking it, so this test is what keeps
    // them from being chosen while it is null.
    if (lookupMode == keRowFnMMX || GetMultiplyTable() == nullptr)
        return false;
    // Both sides must belong to the same family: BGRA onto BGR passes, Grey onto BGR does not.
    return (IsColourFormat(dstFormat) && IsColourFormat(srcFormat)) ||
           (IsGreyFormat(dstFormat) && IsGreyFormat(srcFormat));
}

// Any destination that is not BGR or BGRA is treated as grey, so callers should first have the
// pair accepted by IsGenericBlendPair, as Lookup does.
RowOpFn SelectGenericBlendRow(const CRowOpLayerBlend* operation, int dstFormat)
{
    if (operation->mode > keBlendModeLightnessHLS)
        return NullRowFn;
    const CBlendModeEntry* entry = FindBlendMode(operation->mode);
    if (entry == nullptr)
        return NullRowFn;
    // Hue onto GreyA, for example, finds a null greyRow and yields NullRowFn.
    return OrNullRow(IsColourFormat(dstFormat) ? entry->colourRow : entry->greyRow);
}
