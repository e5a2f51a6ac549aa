// The copy operations and their tables.
#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowCopyRows.h"

// Chooses the row function for a plain copy or an indexed copy from two constant tables, and
// duplicates the operation objects that make this choice. Each lookup hands the format pair and
// mode to LookupRowOpFn together with the table of its own class; the pixel work is left to the
// row function found there. The plain table converts between formats, while the indexed table
// pairs a format just with itself. Both tables end in an entry with a null function, which must
// stay last because no length is passed along. The lookups stand above the table definitions, so
// they rely on the tables being declared in an included header.
CRowOp* CRowOpCopy::Clone() const
{
    // Copy construction carries over the state of the operation, so a member added to the class
    // later needs no change here as long as copying it is enough. The receiver gets a raw pointer
    // from new and nothing here keeps it, so the receiver owns the object. When memory runs out,
    // new throws instead of returning null.
    return new CRowOpCopy(*this);
}

// The choice rests on the two formats and the mode. The unnamed last parameter is there to fit the
// virtual signature and has no effect. No member of the operation is read either, so two
// operations of this class give the same answer for the same arguments.
RowOpFn CRowOpCopy::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    // The destination comes first, as in the table's columns, and a swapped pair can still find an
    // entry: Grey from BGR is RowCopy_Grey_BGR, BGR from Grey is RowCopy_BGR_Grey. The table does
    // not cover all pairs: it has no BGR from BGRxA, no Index4 from Index8 and nothing for
    // keFormatGrey_f32. All its entries are keRowVariantPortable, so a row for another variant
    // needs an entry of its own, as RowFillTable has for keRowVariantMMX.
    return LookupRowOpFn(RowCopyTable, dstFormat, srcFormat, mode);
}

// The result is a CRowOpCopyIndexed behind a base pointer, so a later virtual Lookup on it still
// reaches the indexed table. Building a CRowOpCopy here would send the clone to the other table,
// where BGR to BGR is RowCopy_BGR_BGR instead of RowCopyIndexed_24.
CRowOp* CRowOpCopyIndexed::Clone() const
{
    // Constructing from *this, and not from defaults, keeps the settings of the operation. The
    // receiver has to delete the object, as with CRowOpCopy::Clone.
    return new CRowOpCopyIndexed(*this);
}

// No entry of this table has two different formats, so a caller that also needs a conversion has
// to use the plain copy operation for it. The last argument is ignored here too.
RowOpFn CRowOpCopyIndexed::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    // Formats of equal pixel size share a function: keFormatIndex8A, keFormatGreyA and
    // keFormatGrey_u16 lead to RowCopyIndexed_16, and keFormatGrey_f32 joins the four-byte colour
    // formats at RowCopyIndexed_32. Index1 and Index4 have functions of their own, as their pixels
    // are smaller than a byte. A new format whose pixel size already has a function needs just one
    // more entry, placed before the null one.
    return LookupRowOpFn(RowCopyIndexedTable, dstFormat, srcFormat, mode);
}

// Destination <- source, grouped by conversion rule. Portable rows only.
constexpr CRowOpTableEntry RowCopyTable[] = {
    // raw copy
    {keFormatIndex1, keFormatIndex1, keRowVariantPortable, RowCopy_Index1_Index1},
    {keFormatIndex4, keFormatIndex4, keRowVariantPortable, RowCopy_Index4_Index4},
    {keFormatIndex8, keFormatIndex8, keRowVariantPortable, RowCopy_Index8_Index8},
    {keFormatIndex8A, keFormatIndex8A, keRowVariantPortable, RowCopy_Index8A_Index8A},
    {keFormatGrey, keFormatGrey, keRowVariantPortable, RowCopy_Grey_Grey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, RowCopy_GreyA_GreyA},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, RowCopy_BGR_BGR},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowCopy_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowCopy_BGRxA_BGRxA},
    {keFormatGrey_u16, keFormatGrey_u16, keRowVariantPortable, RowCopy_Grey16_Grey16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, RowCopy_GreyA16_GreyA16},
    {keFormatBGR_u16, keFormatBGR_u16, keRowVariantPortable, RowCopy_BGR16_BGR16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGRA16_BGRA16},
    {keFormatBGRxA_u16, keFormatBGRxA_u16, keRowVariantPortable, RowCopy_BGRxA16_BGRxA16},
    // drop alpha
    {keFormatIndex8, keFormatIndex8A, keRowVariantPortable, RowCopy_Index8_Index8A},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, RowCopy_Grey_GreyA},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowCopy_BGR_BGRA},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, RowCopy_Grey16_GreyA16},
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGR16_BGRA16},
    // add alpha
    {keFormatIndex8A, keFormatIndex8, keRowVariantPortable, RowCopy_Index8A_Index8},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, RowCopy_GreyA_Grey},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, RowCopy_BGRA_BGR},
    {keFormatGreyA_u16, keFormatGrey_u16, keRowVariantPortable, RowCopy_GreyA16_Grey16},
    {keFormatBGRA_u16, keFormatBGR_u16, keRowVariantPortable, RowCopy_BGRA16_BGR16},
    // grey from colour
    {keFormatGrey, keFormatBGR, keRowVariantPortable, RowCopy_Grey_BGR},
    {keFormatGrey, keFormatBGRA, keRowVariantPortable, RowCopy_Grey_BGRA},
    {keFormatGrey, keFormatBGR_u16, keRowVariantPortable, RowCopy_Grey_BGR16},
    {keFormatGrey, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Grey_BGRA16},
    {keFormatGreyA, keFormatBGRA, keRowVariantPortable, RowCopy_GreyA_BGRA},
    {keFormatGreyA, keFormatBGRA_u16, keRowVariantPortable, RowCopy_GreyA_BGRA16},
    {keFormatGrey_u16, keFormatBGR, keRowVariantPortable, RowCopy_Grey16_BGR},
    {keFormatGrey_u16, keFormatBGRA, keRowVariantPortable, RowCopy_Grey16_BGRA},
    {keFormatGrey_u16, keFormatBGR_u16, keRowVariantPortable, RowCopy_Grey16_BGR16},
    {keFormatGrey_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Grey16_BGRA16},
    {keFormatGreyA_u16, keFormatBGRA, keRowVariantPortable, RowCopy_GreyA16_BGRA},
    {keFormatGreyA_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopy_GreyA16_BGRA16},
    // colour from grey
    {keFormatBGR, keFormatGrey, keRowVariantPortable, RowCopy_BGR_Grey},
    {keFormatBGR, keFormatGrey_u16, keRowVariantPortable, RowCopy_BGR_Grey16},
    {keFormatBGRA, keFormatGrey, keRowVariantPortable, RowCopy_BGRA_Grey},
    {keFormatBGRA, keFormatGreyA, keRowVariantPortable, RowCopy_BGRA_GreyA},
    {keFormatBGRA, keFormatGrey_u16, keRowVariantPortable, RowCopy_BGRA_Grey16},
    {keFormatBGRA, keFormatGreyA_u16, keRowVariantPortable, RowCopy_BGRA_GreyA16},
    {keFormatBGR_u16, keFormatGrey, keRowVariantPortable, RowCopy_BGR16_Grey},
    {keFormatBGR_u16, keFormatGrey_u16, keRowVariantPortable, RowCopy_BGR16_Grey16},
    {keFormatBGRA_u16, keFormatGrey, keRowVariantPortable, RowCopy_BGRA16_Grey},
    {keFormatBGRA_u16, keFormatGreyA, keRowVariantPortable, RowCopy_BGRA16_GreyA},
    {keFormatBGRA_u16, keFormatGrey_u16, keRowVariantPortable, RowCopy_BGRA16_Grey16},
    {keFormatBGRA_u16, keFormatGreyA_u16, keRowVariantPortable, RowCopy_BGRA16_GreyA16},
    // narrow
    {keFormatGrey, keFormatGrey_u16, keRowVariantPortable, RowCopy_Grey_Grey16},
    {keFormatGreyA, keFormatGreyA_u16, keRowVariantPortable, RowCopy_GreyA_GreyA16},
    {keFormatBGR, keFormatBGR_u16, keRowVariantPortable, RowCopy_BGR_BGR16},
    {keFormatBGR, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGR_BGRA16},
    {keFormatBGRA, keFormatBGR_u16, keRowVariantPortable, RowCopy_BGRA_BGR16},
    {keFormatBGRA, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGRA_BGRA16},
    // widen
    {keFormatGrey_u16, keFormatGrey, keRowVariantPortable, RowCopy_Grey16_Grey},
    {keFormatGreyA_u16, keFormatGreyA, keRowVariantPortable, RowCopy_GreyA16_GreyA},
    {keFormatBGR_u16, keFormatBGR, keRowVariantPortable, RowCopy_BGR16_BGR},
    {keFormatBGR_u16, keFormatBGRA, keRowVariantPortable, RowCopy_BGR16_BGRA},
    {keFormatBGRA_u16, keFormatBGR, keRowVariantPortable, RowCopy_BGRA16_BGR},
    {keFormatBGRA_u16, keFormatBGRA, keRowVariantPortable, RowCopy_BGRA16_BGRA},
    // index -> colour
    {keFormatBGR, keFormatIndex1, keRowVariantPortable, RowCopy_BGR_Index1},
    {keFormatBGR, keFormatIndex4, keRowVariantPortable, RowCopy_BGR_Index4},
    {keFormatBGR, keFormatIndex8, keRowVariantPortable, RowCopy_BGR_Index8},
    {keFormatBGRA, keFormatIndex1, keRowVariantPortable, RowCopy_BGRA_Index1},
    {keFormatBGRA, keFormatIndex4, keRowVariantPortable, RowCopy_BGRA_Index4},
    {keFormatBGRA, keFormatIndex8, keRowVariantPortable, RowCopy_BGRA_Index8},
    {keFormatBGRA, keFormatIndex8A, keRowVariantPortable, RowCopy_BGRA_Index8A},
    {keFormatBGR_u16, keFormatIndex1, keRowVariantPortable, RowCopy_BGR16_Index1},
    {keFormatBGR_u16, keFormatIndex4, keRowVariantPortable, RowCopy_BGR16_Index4},
    {keFormatBGR_u16, keFormatIndex8, keRowVariantPortable, RowCopy_BGR16_Index8},
    {keFormatBGRA_u16, keFormatIndex1, keRowVariantPortable, RowCopy_BGRA16_Index1},
    {keFormatBGRA_u16, keFormatIndex4, keRowVariantPortable, RowCopy_BGRA16_Index4},
    {keFormatBGRA_u16, keFormatIndex8, keRowVariantPortable, RowCopy_BGRA16_Index8},
    {keFormatBGRA_u16, keFormatIndex8A, keRowVariantPortable, RowCopy_BGRA16_Index8A},
    // colour -> index
    {keFormatIndex1, keFormatBGR, keRowVariantPortable, RowCopy_Index1_BGR},
    {keFormatIndex1, keFormatBGRA, keRowVariantPortable, RowCopy_Index1_BGRA},
    {keFormatIndex1, keFormatBGR_u16, keRowVariantPortable, RowCopy_Index1_BGR16},
    {keFormatIndex1, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Index1_BGRA16},
    {keFormatIndex4, keFormatBGR, keRowVariantPortable, RowCopy_Index4_BGR},
    {keFormatIndex4, keFormatBGRA, keRowVariantPortable, RowCopy_Index4_BGRA},
    {keFormatIndex4, keFormatBGR_u16, keRowVariantPortable, RowCopy_Index4_BGR16},
    {keFormatIndex4, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Index4_BGRA16},
    {keFormatIndex8, keFormatBGR, keRowVariantPortable, RowCopy_Index8_BGR},
    {keFormatIndex8, keFormatBGRA, keRowVariantPortable, RowCopy_Index8_BGRA},
    {keFormatIndex8, keFormatBGR_u16, keRowVariantPortable, RowCopy_Index8_BGR16},
    {keFormatIndex8, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Index8_BGRA16},
    {keFormatIndex8A, keFormatBGRA, keRowVariantPortable, RowCopy_Index8A_BGRA},
    {keFormatIndex8A, keFormatBGRA_u16, keRowVariantPortable, RowCopy_Index8A_BGRA16},
    // premultiply
    {keFormatBGRxA, keFormatBGRA, keRowVariantPortable, RowCopy_BGRxA_BGRA},
    {keFormatBGRxA, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGRxA_BGRA16},
    {keFormatBGRxA_u16, keFormatBGRA, keRowVariantPortable, RowCopy_BGRxA16_BGRA},
    {keFormatBGRxA_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopy_BGRxA16_BGRA16},
    // unpremultiply
    {keFormatBGRA, keFormatBGRxA, keRowVariantPortable, RowCopy_BGRA_BGRxA},
    {keFormatBGRA, keFormatBGRxA_u16, keRowVariantPortable, RowCopy_BGRA_BGRxA16},
    {keFormatBGRA_u16, keFormatBGRxA, keRowVariantPortable, RowCopy_BGRA16_BGRxA},
    {keFormatBGRA_u16, keFormatBGRxA_u16, keRowVariantPortable, RowCopy_BGRA16_BGRxA16},
    {0, 0, 0, nullptr},
};

// Destination format = source format; one row function per pixel size.
constexpr CRowOpTableEntry RowCopyIndexedTable[] = {
    {keFormatIndex1, keFormatIndex1, keRowVariantPortable, RowCopyIndexed_Index1},
    {keFormatIndex4, keFormatIndex4, keRowVariantPortable, RowCopyIndexed_Index4},
    {keFormatIndex8, keFormatIndex8, keRowVariantPortable, RowCopyIndexed_8},
    {keFormatGrey, keFormatGrey, keRowVariantPortable, RowCopyIndexed_8},
    {keFormatIndex8A, keFormatIndex8A, keRowVariantPortable, RowCopyIndexed_16},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, RowCopyIndexed_16},
    {keFormatGrey_u16, keFormatGrey_u16, keRowVariantPortable, RowCopyIndexed_16},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, RowCopyIndexed_24},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, RowCopyIndexed_32},
    {keFormatGrey_f32, keFormatGrey_f32, keRowVariantPortable, RowCopyIndexed_32},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowCopyIndexed_32},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowCopyIndexed_32},
    {keFormatBGR_u16, keFormatBGR_u16, keRowVariantPortable, RowCopyIndexed_48},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, RowCopyIndexed_64},
    {keFormatBGRxA_u16, keFormatBGRxA_u16, keRowVariantPortable, RowCopyIndexed_64},
    {0, 0, 0, nullptr},
};
