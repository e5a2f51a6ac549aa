// keRoChannelGet and keRoChannelSet: one channel of a row to and from a grey
// row, and the strided copies they run on.
//
// Channel ids: 0 blue, 1 green, 2 red, 3 alpha, 4 grey. A channel reaches
// element CPixelFormat::ChannelIndex(id) of each pixel (0 for a channel the
// format lacks). Get (destination grey, source row):
//   GreyA, Index8A  the byte at ChannelIndex(GreyA, id) of each 2-byte pixel
//   BGR             the channel's byte; alpha gives 255
//   BGRA            the channel's byte
//   BGRxA           alpha, or any channel with the flag set: the stored byte;
//                   else unpremultiplied through the division table,
//                   min(255, c * 255 / alpha), 0 at alpha 0
//   16-bit sources  the channel's word (step: the source's channel count);
//                   alpha of a source without alpha gives 65535
//   Grey <- Grey    a raw copy whatever the channel
// Set (destination row, grey source):
//   GreyA, Index8A  to element ChannelIndex(GreyA, id) of each pixel
//   BGR, BGR_u16    alpha writes nothing; other channels to their element
//   BGRA, BGRA_u16, GreyA_u16   to the channel's element
//   BGRxA           alpha, or the flag set: the byte stored as it is; else
//                   the row is unpremultiplied in place, the channel
//                   written, and the row premultiplied again
//   Grey <- Grey, Grey_u16 <- Grey_u16   raw copies
// Other elements of the destination keep their values.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

class CRowOpChannelGet : public CRowOp
{
public:
    explicit CRowOpChannelGet(int channelId = 0, bool asStored = false)
        : CRowOp(keRoChannelGet), premultipliedAsStored(asStored ? 1 : 0), channel(channelId)
    {
    }

    CRowOp* Clone() const override;
    // LookupRowOpFn on ChannelGetTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    uint8_t premultipliedAsStored;  // 1: BGRxA channels are read as stored
    int channel;
};

class CRowOpChannelSet : public CRowOp
{
public:
    explicit CRowOpChannelSet(int channelId = 0, bool asStored = false)
        : CRowOp(keRoChannelSet), premultipliedAsStored(asStored ? 1 : 0), channel(channelId)
    {
    }

    CRowOp* Clone() const override;
    // LookupRowOpFn on ChannelSetTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    uint8_t premultipliedAsStored;  // 1: BGRxA channels are written as stored
    int channel;
};

// 10 portable rows each.
extern const CRowOpTableEntry ChannelGetTable[];
extern const CRowOpTableEntry ChannelSetTable[];

// Destination element i * dstStep = source element i * srcStep, for count
// elements; steps in elements. Step pairs (1,1) (a block move), (1,2),
// (1,3), (1,4), (2,1), (3,1), (3,3), (3,4), (4,1), (4,3) and (4,4) have
// unrolled loops. Nothing for count <= 0.
void CopyStrided8(uint8_t* dst, int dstStep, const uint8_t* src, int srcStep, int count);
void CopyStrided16(uint16_t* dst, int dstStep, const uint16_t* src, int srcStep, int count);

// ---- Rows -----------------------------------------------------------------------

void ChannelGet_Grey_Grey(const CRowOp*, const CRowPair*);
void ChannelGet_Grey_GreyA(const CRowOp*, const CRowPair*);
void ChannelGet_Grey_Index8A(const CRowOp*, const CRowPair*);
void ChannelGet_Grey_BGR(const CRowOp*, const CRowPair*);
void ChannelGet_Grey_BGRA(const CRowOp*, const CRowPair*);
void ChannelGet_Grey_BGRxA(const CRowOp*, const CRowPair*);
void ChannelGet_Grey16_Grey16(const CRowOp*, const CRowPair*);
void ChannelGet_Grey16_GreyA16(const CRowOp*, const CRowPair*);
void ChannelGet_Grey16_BGR16(const CRowOp*, const CRowPair*);
void ChannelGet_Grey16_BGRA16(const CRowOp*, const CRowPair*);

void ChannelSet_Grey_Grey(const CRowOp*, const CRowPair*);
void ChannelSet_GreyA_Grey(const CRowOp*, const CRowPair*);
void ChannelSet_Index8A_Grey(const CRowOp*, const CRowPair*);
void ChannelSet_BGR_Grey(const CRowOp*, const CRowPair*);
void ChannelSet_BGRA_Grey(const CRowOp*, const CRowPair*);
void ChannelSet_Grey16_Grey16(const CRowOp*, const CRowPair*);
void ChannelSet_GreyA16_Grey16(const CRowOp*, const CRowPair*);
void ChannelSet_BGR16_Grey16(const CRowOp*, const CRowPair*);
void ChannelSet_BGRA16_Grey16(const CRowOp*, const CRowPair*);
void ChannelSet_BGRxA_Grey(const CRowOp*, const CRowPair*);
