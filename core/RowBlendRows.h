// The row functions of the keRoRowBlend tables (for core/RowBlend*.cpp, the
// Normal tables of compositing and their tests). Named
// RowBlend<SubMode>_<destination>_<source>[_Mmx].
#pragma once

#include <cstdint>

#include "core/RowOp.h"

// Over, straight alpha (RowBlendRows.cpp). The first two are the opaque rows
// onto a destination without alpha: per pixel with source alpha Sa, 255
// copies the source colour, 0 leaves the pixel, otherwise each channel
// becomes Lerp8(d, s, Sa * 257 + 1). They read nothing from the context, so
// compositing's Normal tables list them too.
void RowBlendOver_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowBlendOver_Grey_GreyA(const CRowOp*, const CRowPair*);
void RowBlendOver_BGR_BGRA16(const CRowOp*, const CRowPair*);
void RowBlendOver_GreyA_GreyA(const CRowOp*, const CRowPair*);
void RowBlendOver_GreyA16_GreyA(const CRowOp*, const CRowPair*);
void RowBlendOver_GreyA16_BGRA(const CRowOp*, const CRowPair*);
void RowBlendOver_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendOver_BGRA_BGRA16(const CRowOp*, const CRowPair*);
void RowBlendOver_BGRA16_BGRA(const CRowOp*, const CRowPair*);
void RowBlendOver_BGRA16_BGRA16(const CRowOp*, const CRowPair*);

// Premultiplied sub-modes 1..4 (RowBlendRows.cpp).
void RowBlendMultiply_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowBlendMultiply_BGR_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendMultiply_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendMultiply_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendScreen_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowBlendScreen_BGR_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendScreen_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendScreen_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendDarken_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowBlendDarken_BGR_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendDarken_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendDarken_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendLighten_BGR_BGRA(const CRowOp*, const CRowPair*);
void RowBlendLighten_BGR_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendLighten_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendLighten_BGRxA_BGRxA(const CRowOp*, const CRowPair*);

// Premultiplied sub-modes 5..9 (RowBlendRows.cpp).
void RowBlendAtop_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendAtop_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendIn_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendIn_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendOut_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendOut_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
void RowBlendXor_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowBlendXor_BGRxA_BGRxA(const CRowOp*, const CRowPair*);

// MMX overrides of sub-modes 5..9 (RowBlendMmx.cpp).
void RowBlendAtop_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair*);
void RowBlendIn_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair*);
void RowBlendOut_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair*);
void RowBlendXor_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair*);

// Opacity scaling (RowBlendRows.cpp).
void RowBlendOpacityScale_BGRA(uint8_t* pixels, int count, uint8_t opacity);
void RowBlendOpacityScale_BGRxA(uint8_t* pixels, int count, uint8_t opacity);
