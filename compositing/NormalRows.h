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

// Opaque 8-bit rows: a source with alpha over a destination without alpha at
// full opacity and without blend ranges; only colour is written. Per pixel
// with source alpha Sa: 255 copies the source colour, 0 leaves the pixel,
// otherwise each channel becomes Lerp8(d, s, Sa * 257 + 1). They read nothing
// from the context (the Over table of keRoRowBlend lists them too).
void NormalRowBGRBGRAOpaque(const CRowOp* context, const CRowPair* pair);
void NormalRowGreyGreyAOpaque(const CRowOp* context, const CRowPair* pair);

// The other specialised rows without ranges onto a destination without alpha.
void NormalRowBGRBGRAPartial(const CRowOp* context, const CRowPair* pair);
void NormalRowGreyGreyAPartial(const CRowOp* context, const CRowPair* pair);
void NormalRowBGR16BGRA16Opaque(const CRowOp* context, const CRowPair* pair);
void NormalRowBGR16BGRA16Partial(const CRowOp* context, const CRowPair* pair);
void NormalRowGrey16GreyA16Opaque(const CRowOp* context, const CRowPair* pair);
void NormalRowGrey16GreyA16Partial(const CRowOp* context, const CRowPair* pair);
