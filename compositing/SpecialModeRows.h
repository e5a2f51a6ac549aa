// Rows of Behind (21), Add (22), LinearBurn (23), ToneA (253) and ToneB (254):
// 8-bit pairs of like kind only, grey (Grey or GreyA on either side) or
// colour (BGR or BGRA on either side). Their getters (GetBehindRowFn ...
// GetToneBRowFn, compositing/LayerBlend.h) look the pair up in these tables
// and give NullRowFn for any other pair, or before the shared multiply and
// reciprocal tables exist. Rows are RowOpFn whose context is the
// CRowOpLayerBlend.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

// Eight pairs each: the grey row for the grey pairs, the colour row for the
// colour pairs.
extern const CRowOpTableEntry BehindRowTable[];
extern const CRowOpTableEntry AddRowTable[];
extern const CRowOpTableEntry LinearBurnRowTable[];
extern const CRowOpTableEntry ToneARowTable[];       // toneRange 0
extern const CRowOpTableEntry ToneACurveRowTable[];  // toneRange not 0
extern const CRowOpTableEntry ToneBRowTable[];
extern const CRowOpTableEntry ToneBCurveRowTable[];

// Paints the source behind the destination; writes the alpha whatever
// keepDestAlpha says.
void BehindRowGrey(const CRowOp* context, const CRowPair* pair);
void BehindRowColor(const CRowOp* context, const CRowPair* pair);
// Add and burn in, inside the destination's coverage; the alpha is kept.
void AddRowGrey(const CRowOp* context, const CRowPair* pair);
void AddRowColor(const CRowOp* context, const CRowPair* pair);
void LinearBurnRowGrey(const CRowOp* context, const CRowPair* pair);
void LinearBurnRowColor(const CRowOp* context, const CRowPair* pair);
// Lighten (A) or darken (B) by up to 51 levels where the source has alpha;
// the source colour is not read, the alpha is kept.
void ToneARowGrey(const CRowOp* context, const CRowPair* pair);
void ToneARowColor(const CRowOp* context, const CRowPair* pair);
void ToneBRowGrey(const CRowOp* context, const CRowPair* pair);
void ToneBRowColor(const CRowOp* context, const CRowPair* pair);
// The same through the mode's tone curve for the operation's toneRange.
void ToneACurveRowGrey(const CRowOp* context, const CRowPair* pair);
void ToneACurveRowColor(const CRowOp* context, const CRowPair* pair);
void ToneBCurveRowGrey(const CRowOp* context, const CRowPair* pair);
void ToneBCurveRowColor(const CRowOp* context, const CRowPair* pair);

// Tone curves: 256 entries indexed by the destination value, giving the
// target value.
//   toneRange 2:      ToneB B2 (darkens the middle tones), ToneA A2 (lightens them)
//   toneRange 3:      ToneB B3 (about 0.8 x), ToneA 255 - B3(255 - x)
//   any other value:  ToneA A3(x) = clamp(floor((255 x - 5) / 205), 0, 255),
//                     ToneB 255 - A3(255 - x)
// mode is keBlendModeToneA or keBlendModeToneB; any other mode is treated as
// ToneB. Never null.
const uint8_t* GetToneCurve(int mode, int toneRange);
