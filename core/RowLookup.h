// keRoChannelLUT: applies a 256-entry byte table to one channel of a row.
//
//   Grey, no source      each byte b becomes table[b] in place
//   Grey <- Grey         destination byte = table[source byte]
//   colour <- same       the channel selector is mapped to a channel id
//                        (MapChannelSelector); element ChannelIndex(id) of each
//                        destination pixel becomes table[the same element of
//                        the source pixel]; the other elements keep their values
// A null table changes nothing. BGRxA rows apply the table to the stored
// (premultiplied) bytes. The MMX rows give the bytes of the portable rows.
#pragma once

#include <cstdint>

#include "core/RowOp.h"

class CRowOpLookup : public CRowOp
{
public:
    // The table is the caller's (256 bytes, not owned); Clone copies the pointer.
    explicit CRowOpLookup(int selector = 0, const uint8_t* lookupTable = nullptr)
        : CRowOp(keRoChannelLUT), channelSelector(selector), table(lookupTable)
    {
    }

    CRowOp* Clone() const override;
    // LookupRowOpFn on RowLookupTable.
    RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const override;

    int channelSelector;   // 0..4 channel ids, 7 palette index
    const uint8_t* table;  // 256 entries
};

// 5 portable rows, BGR and BGRA MMX.
extern const CRowOpTableEntry RowLookupTable[];

void RowLookup_Grey(const CRowOp*, const CRowPair*);
void RowLookup_Grey_Grey(const CRowOp*, const CRowPair*);
void RowLookup_BGR_BGR(const CRowOp*, const CRowPair*);
void RowLookup_BGRA_BGRA(const CRowOp*, const CRowPair*);
void RowLookup_BGRxA_BGRxA(const CRowOp*, const CRowPair*);
// RowLookupMmx.cpp.
void RowLookup_BGR_BGR_Mmx(const CRowOp*, const CRowPair*);
void RowLookup_BGRA_BGRA_Mmx(const CRowOp*, const CRowPair*);

// The element of each pixel that the operation changes (ChannelIndex of the
// mapped selector in the format).
int LookupElement(const CRowOp* context, int format);
