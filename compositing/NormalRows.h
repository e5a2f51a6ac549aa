// Rows of blend mode Normal: source over destination with opacity and blend
// ranges. Each is a RowOpFn whose context is the layer-blend operation
// (CRowOpLayerBlend), unless stated otherwise.
#pragma once

#include "core/RowOp.h"

// The Normal table (ranges in force, or pairs without a specialised row) and
// the specialised rows without ranges at O = 255 and below it.
extern const CRowOpTableEntry NormalBlendTable[];
extern const CRowOpTableEntry NormalOpaqueRowTable[];
extern const CRowOpTableEntry NormalPartialRowTable[];

// Rows of the Normal table.
void NormalRowGreyAGreyA(const CRowOp* context, const CRowPair* pair);
void NormalRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair);
void NormalRowBGRBGRA(const CRowOp* context, const CRowPair* pair);
void NormalRowBGRBGRA16(const CRowOp* context, const CRowPair* pair);
void NormalRowBGRABGRA(const CRowOp* context, const CRowPair* pair);
void NormalRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair);
void NormalRowBGRA16BGRA(const CRowOp* context, const CRowPair* pair);
void NormalRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair);

// keFormatIndex8 <- keFormatBGRA by nearest palette colour, any opacity.
void NormalRowIndex8BGRA(const CRowOp* context, const CRowPair* pair);

// The specialised rows without ranges onto a destination without alpha. At
// full opacity the 8-bit pairs are the opaque Over rows of core
// (RowBlendOver_BGR_BGRA, RowBlendOver_Grey_GreyA in core/RowBlendRows.h).
void NormalRowBGRBGRAPartial(const CRowOp* context, const CRowPair* pair);
void NormalRowGreyGreyAPartial(const CRowOp* context, const CRowPair* pair);
void NormalRowBGR16BGRA16Opaque(const CRowOp* context, const CRowPair* pair);
void NormalRowBGR16BGRA16Partial(const CRowOp* context, const CRowPair* pair);
void NormalRowGrey16GreyA16Opaque(const CRowOp* context, const CRowPair* pair);
void NormalRowGrey16GreyA16Partial(const CRowOp* context, const CRowPair* pair);
