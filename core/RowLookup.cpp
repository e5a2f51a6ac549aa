// keRoChannelLUT: the operation, its table and the portable rows.
#include "core/RowLookup.h"

#include "core/PixelFormat.h"

// Sends one channel of each pixel through a 256-entry byte table. Grey rows index the table
// directly, while the colour rows share one loop that first asks LookupElement which byte of the
// pixel to change and then steps by the pixel size.
CRowOp* CRowOpLookup::Clone() const
{
    // The clone reads the same 256 bytes, so the table must outlive it as well.
    return new CRowOpLookup(*this);
}

RowOpFn CRowOpLookup::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    return LookupRowOpFn(RowLookupTable, dstFormat, srcFormat, mode);
}

// Grey in place first; colour rows read a source of their own format.
constexpr CRowOpTableEntry RowLookupTable[] = {
    {keFormatGrey, 0, keRowVariantPortable, RowLookup_Grey},
    {keFormatGrey, keFormatGrey, keRowVariantPortable, RowLookup_Grey_Grey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, RowLookup_BGR_BGR},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowLookup_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowLookup_BGRxA_BGRxA},
    {keFormatBGR, keFormatBGR, keRowVariantMMX, RowLookup_BGR_BGR_Mmx},
    {keFormatBGRA, keFormatBGRA, keRowVariantMMX, RowLookup_BGRA_BGRA_Mmx},
    {0, 0, 0, nullptr},
};

int LookupElement(const CRowOp* context, int format)
{
    // The selector is not a byte offset: it is mapped to a channel id first, and the format then
    // gives that channel's position.
    const int id = MapChannelSelector(static_cast<const CRowOpLookup*>(context)->channelSelector);
    return CPixelFormat(format).ChannelIndex(id);
}

namespace
{
const uint8_t* TableOf(const CRowOp* context)
{
    return static_cast<const CRowOpLookup*>(context)->table;
}

void LookupElements(const CRowOp* context, const CRowPair* p, int format, int step)
{
    const uint8_t* table = TableOf(context);
    if (!table)
        return;
    const int at = LookupElement(context, format);
    uint8_t* d = p->dst.pixels + at;
    const uint8_t* s = p->src.pixels + at;
    // Each byte is read before it is written, so source and destination may be the same row. The
    // length comes from the destination, so the source needs at least as many pixels.
    for (int i = 0; i < p->dst.count; ++i, d += step, s += step)
        *d = table[*s];
}
}  // namespace

void RowLookup_Grey(const CRowOp* context, const CRowPair* p)
{
    const uint8_t* table = TableOf(context);
    if (!table)
        return;
    uint8_t* d = p->dst.pixels;
    // With an inverting table, 10 becomes 245; a second pass over the row would map it again.
    for (int i = 0; i < p->dst.count; ++i)
        d[i] = table[d[i]];
}

void RowLookup_Grey_Grey(const CRowOp* context, const CRowPair* p)
{
    const uint8_t* table = TableOf(context);
    if (!table)
        return;
    uint8_t* d = p->dst.pixels;
    const uint8_t* s = p->src.pixels;
    for (int i = 0; i < p->dst.count; ++i)
        d[i] = table[s[i]];
}

void RowLookup_BGR_BGR(const CRowOp* context, const CRowPair* p)
{
    LookupElements(context, p, keFormatBGR, 3);
}

void RowLookup_BGRA_BGRA(const CRowOp* context, const CRowPair* p)
{
    LookupElements(context, p, keFormatBGRA, 4);
}

void RowLookup_BGRxA_BGRxA(const CRowOp* context, const CRowPair* p)
{
    LookupElements(context, p, keFormatBGRxA, 4);
}
