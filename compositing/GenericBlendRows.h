// The generic 8-bit blend rows: colour onto colour (BGR or BGRA on either
// side) or grey onto grey (Grey or GreyA), blend modes 0 to 20. Each is a
// RowOpFn whose context is the CRowOpLayerBlend; it reads the formats, the
// destination count, both pixel pointers and, in the Dissolve rows, the
// destination's x and y.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

// Modes 1, 2, 7, 8, 10, 11, 13, 16: the operation's per-channel pixelFn.
void GenericBlendRowColor(const CRowOp* context, const CRowPair* pair);
void GenericBlendRowGrey(const CRowOp* context, const CRowPair* pair);
// Modes 12, 14, 15: the in-place pixelFn, also where the destination alpha is 0.
void GenericInPlaceRowColor(const CRowOp* context, const CRowPair* pair);
void GenericInPlaceRowGrey(const CRowOp* context, const CRowPair* pair);
// Modes 3, 4, 5 and 17 to 20: the whole-pixel pixelFn on the hue/chroma/luma
// or the 12-bit hue/saturation/lightness model.
void GenericHclRow(const CRowOp* context, const CRowPair* pair);
void GenericHlsRow(const CRowOp* context, const CRowPair* pair);
// Mode 6.
void GenericLuminosityRow(const CRowOp* context, const CRowPair* pair);
// Mode 9, thresholding against the shared noise table.
void DissolveRowColor(const CRowOp* context, const CRowPair* pair);
void DissolveRowGrey(const CRowOp* context, const CRowPair* pair);
// Mode 0, plain source-over.
void GenericNormalRowColor(const CRowOp* context, const CRowPair* pair);
void GenericNormalRowGrey(const CRowOp* context, const CRowPair* pair);

// Walks a generic row's two sides. A side without alpha reads a constant 255
// that does not advance; a destination without alpha is never written.
struct CBlendRowCursor
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* srcAlpha;
    uint8_t* dstAlpha;  // null when the destination has no alpha
    int dstStep;
    int srcStep;
    int srcAlphaStep;

    // Colour pixels are 3 or 4 bytes, grey 1 or 2; alpha is the last byte.
    CBlendRowCursor(const CRowPair* pair, bool colour);

    uint32_t Sa() const { return *srcAlpha; }
    uint32_t Da() const { return dstAlpha ? *dstAlpha : 255u; }
    const uint8_t* DaPointer() const { return dstAlpha ? dstAlpha : &kOpaque; }
    void Next()
    {
        dst += dstStep;
        src += srcStep;
        srcAlpha += srcAlphaStep;
        if (dstAlpha)
            dstAlpha += dstStep;
    }

    static const uint8_t kOpaque;
};
