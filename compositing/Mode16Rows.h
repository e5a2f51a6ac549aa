// Rows of the eleven separable blend modes for 16-bit sources with alpha.
//
// Each mode has one table of four pairs, all portable rows:
//   keFormatBGR_u16   <- keFormatBGRA_u16   (destination alpha counts as 65535)
//   keFormatBGRA_u16  <- keFormatBGRA_u16
//   keFormatGrey_u16  <- keFormatGreyA_u16  (destination alpha counts as 65535)
//   keFormatGreyA_u16 <- keFormatGreyA_u16
// Rows are named <Mode>Row<destination><source>, e.g. DarkenRowBGRA16BGRA16;
// their context is the CRowOpLayerBlend. The blend-mode table lists each
// mode's table; GetMode16RowFn (compositing/LayerBlend.h) looks a pair up in
// it with the caller's lookup mode.
#pragma once

#include "core/RowOp.h"

// Publishes the tables that map a format pair to its blend row, together with the rows themselves.
// A caller normally picks a mode's table, looks up the pair and calls the row found with the
// operation as context and the two pixel runs as pair. The rows check neither formats nor null
// pointers, so that lookup is what keeps layout and data matched. They share no mutable state and
// write only to the destination pixels.
extern const CRowOpTableEntry DarkenRow16Table[];
// Declared without a size, so sizeof is not available to users; a search has to stop at the
// closing zero entry.
extern const CRowOpTableEntry LightenRow16Table[];
extern const CRowOpTableEntry MultiplyRow16Table[];
extern const CRowOpTableEntry ScreenRow16Table[];
extern const CRowOpTableEntry OverlayRow16Table[];
extern const CRowOpTableEntry HardLightRow16Table[];
extern const CRowOpTableEntry SoftLightRow16Table[];
extern const CRowOpTableEntry DifferenceRow16Table[];
extern const CRowOpTableEntry DodgeRow16Table[];
extern const CRowOpTableEntry BurnRow16Table[];
// A new mode needs its table declared here, its rows declared below and its table listed with the
// blend modes.
extern const CRowOpTableEntry ExclusionRow16Table[];

// The rows, one per mode and pair.
void DarkenRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
// Updates the destination in place; its alpha grows to the union of both coverages unless the
// operation keeps it.
void DarkenRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
// Reads the source alpha but has no alpha to write.
void DarkenRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void DarkenRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void LightenRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void LightenRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void LightenRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void LightenRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void MultiplyRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void MultiplyRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void MultiplyRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void MultiplyRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void ScreenRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void ScreenRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void ScreenRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void ScreenRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void OverlayRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void OverlayRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void OverlayRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void OverlayRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void HardLightRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void HardLightRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void HardLightRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void HardLightRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void SoftLightRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
// The result has 8-bit precision in 16-bit channels: every channel it writes is a multiple of 257.
void SoftLightRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void SoftLightRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void SoftLightRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void DifferenceRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
// Lower opacity weakens the source before the subtraction, not the difference afterwards.
void DifferenceRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void DifferenceRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void DifferenceRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void DodgeRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
// A black destination channel stays black whatever the source.
void DodgeRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void DodgeRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void DodgeRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void BurnRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
// A white destination channel stays white whatever the source.
void BurnRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void BurnRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
void BurnRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void ExclusionRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void ExclusionRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);
void ExclusionRowGrey16GreyA16(const CRowOp* context, const CRowPair* pair);
// With both pixels opaque and full opacity, a white source inverts the destination grey and a
// black one leaves it as it is.
void ExclusionRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
