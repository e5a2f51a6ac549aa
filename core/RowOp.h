// Row operations: the objects behind every per-pixel transfer of the library.
//
// Protocol: an operation carries a keRo* code and its parameters. A
// CRowOpExecutor (core/RowOpExecutor.h) binds it once to a pair of pixel
// formats; binding asks the operation's Lookup for a row function, which the
// operation class takes from its own flat row-function table through
// LookupRowOpFn. The executor then runs the bound function on one CRowPair at
// a time. Row functions never allocate and never fail; a pair that no table
// serves binds NullRowFn.
//
// Row-function tables are constant arrays of CRowOpTableEntry ended by an
// entry whose fn is null. Each (destination, source) pair has at most one
// portable row and may have an MMX row that overrides it; when a table lists
// a pair twice for one variant, the later entry wins. MMX rows live in files
// of their own (*Mmx.cpp) and end with _mm_empty().
//
// Row functions, here and in compositing, are named operation, destination,
// source, variant, in that order. A row of an operation's table takes the
// operation's name and joins the parts with underscores: RowCopy_BGRA_Grey,
// ChannelGet_Grey_BGRA, RowBlendOver_BGR_BGRA, RowLookup_BGR_BGR_Mmx; a row
// without a source of its own names one format (RowFill_BGR, RowLookup_Grey
// in place). Other rows name their operation <name>Row the same way:
// ConvertRow_BGRA_BGR, PremultiplyRow_BGRA, BilinearRow_C4_8 and
// ExtractChannelRow_C3 (channel count, and depth, for a layout the halves
// share), BicubicRow_Mmx. The blend-mode rows of compositing run
// the same parts together after <mode>Row: NormalRowBGRBGRAPartial,
// MultiplyRowGrey16GreyA16, and Grey or Color for a row that serves every
// grey or colour pair (AddRowColor). Variants: Opaque and Partial (alpha
// cases), Portable and Mmx (implementations).
#pragma once

#include <cstddef>
#include <cstdint>

class CRasterImage;
class CRowOp;
class CRowOpExecutor;

// Operation codes. Only the codes of the operation classes have rows; the
// others are names.
enum : int
{
    keRoNOP = 0,
    keRoChannelConstant = 1,
    keRoChannelLUT = 2,
    keRoChannelGet = 3,
    keRoChannelSet = 4,
    keRoChannelCopy = 5,
    keRoChannelMulEqual = 6,
    keRoChannelLinear = 7,
    keRoRowAdjustQlm = 8,
    keRoRowArithmetic = 9,
    keRoRowBlend = 10,
    keRoRowBlendQlm = 12,
    keRoRowBlendSolid = 13,
    keRoRowCopy = 14,
    keRoRowCopyIndexed = 15,
    keRoRowCopyPalettedWithTransparencyIndex = 16,
    keRoRowDematte = 17,
    keRoRowErase = 18,
    keRoRowFill = 19,
    keRoRowHSLAdjust = 20,
    keRoRowHSLCopyChannel = 21,
    keRoRowRGBAdjust = 22,
    keRoRowInvert = 23,
    keRoRowMask = 24,
    keRoRowMaskOverSolid = 25,
    keRoRowMatte = 26,
    keRoRowMulEqual = 27,
    keRoRowNoise = 28,
    keRoRowReplaceColor = 29,
    keRoRowPlusEqual = 30,
    keRoRowTurbulence = 31,
    keRoHighPass = 33,
};

// Lookup modes.
enum : int
{
    keRowFnPortable = 0,  // the portable row
    keRowFnMMX = 1,       // the MMX row, no fallback
    keRowFnAuto = 2,      // the MMX row when listed and MMX is usable, else the portable row
};

// Variants of a table entry.
enum : int
{
    keRowVariantPortable = 0,
    keRowVariantMMX = 1,
};

// One half of a row pair.
struct CRowSpan
{
    int format;              // keFormat*; 0: this half is absent
    int count;               // pixels in the row (row functions read the destination's)
    uint8_t* pixels;         // first pixel; for 1- and 4-bit formats the byte holding it
    int paletteCount;        // palette entries
    const uint8_t* palette;  // entries of 4 bytes: blue, green, red, unused
    int x;                   // column of the first pixel; packed formats: bit or nibble position
    int y;                   // row in its image
    int imageWidth;
    int imageHeight;
};

// Destination half, then source half. An operation without a source gets a
// source half of format 0.
struct CRowPair
{
    CRowSpan dst;
    CRowSpan src;

    // Zeroes both halves except the two counts.
    void Clear();
    // Fill one half from an image: view format, effective palette and its
    // size, view width and height, and the given column and row. The count
    // and pixels are left alone. Defined with the image drivers (RowPipe.cpp).
    void SetDest(const CRasterImage& image, int x, int y);
    void SetSource(const CRasterImage& image, int x, int y);
};

// A row function: context is what the operation's Bind stored in the
// executor (as a rule the operation itself); processes pair->dst.count pixels.
using RowOpFn = void (*)(const CRowOp* context, const CRowPair* pair);

// One table row: four words, dstFormat, srcFormat (0: no source), variant, fn.
struct CRowOpTableEntry
{
    int dstFormat;
    int srcFormat;
    int variant;
    RowOpFn fn;
};

// The shared row function that does nothing. Lookups answer it for "none";
// binding code treats it as no function.
void NullRowFn(const CRowOp* context, const CRowPair* pair);

// Walks the table to its null entry; for each variant the last entry of the
// pair counts. Mode keRowFnPortable: the portable row; keRowFnMMX: the MMX
// row; keRowFnAuto: the MMX row when there is one and IsMmxUsable, else the
// portable row. Never null: NullRowFn for a null table, an unknown mode or a
// missing row.
RowOpFn LookupRowOpFn(const CRowOpTableEntry* table, int dstFormat, int srcFormat, int mode);

// Whether MMX rows may run. A mode word decides: 1 yes, 2 the processor
// probe (cpuid, done once and cached), anything else no. The answer never
// touches the floating-point state of the calling thread.
bool IsMmxUsable();
// Replaces the mode word (starts at 2) and returns the previous one. For
// tests and embedders; set it before rows are bound.
int SetMmxUsableMode(int mode);

// The operation's name (keRoNOP ... keRoHighPass); "Unknown" otherwise.
const char* GetRowOpName(int code);

// The operation base. Subclasses implement Clone and Lookup (most as
// LookupRowOpFn on their own table) and keep Bind and Unbind.
class CRowOp
{
public:
    explicit CRowOp(int opCode) : code(opCode) {}
    virtual ~CRowOp();

    // A new heap copy with the same parameters.
    virtual CRowOp* Clone() const = 0;
    // Sets the executor's context to this operation and its row function to
    // Lookup(pair formats, mode, flags), NullRowFn when that is null; returns it.
    virtual RowOpFn Bind(CRowOpExecutor* executor, const CRowPair* pair, int mode, int flags);
    // Takes the executor's context; a context that is neither null nor this
    // operation is deleted. Clears the executor's context and row function.
    // Returns the context when it is this operation, else null.
    virtual CRowOp* Unbind(CRowOpExecutor* executor);
    // The row function for the pair; table-driven classes ignore flags.
    virtual RowOpFn Lookup(int dstFormat, int srcFormat, int mode, int flags) const = 0;

    const int code;  // keRo*

protected:
    CRowOp(const CRowOp&) = default;
    CRowOp& operator=(const CRowOp&) = delete;
};

// Byte temporaries of the row code: array new without throwing (null on
// failure) and array delete. The size given to FreeBytes is not used.
uint8_t* AllocBytes(size_t n);
void FreeBytes(uint8_t* p, size_t n);

// Replaces the allocator behind AllocBytes (null: array new) and returns the
// previous one; lets tests make row temporaries fail. A hook answers null or
// memory from new uint8_t[n], since FreeBytes releases with array delete.
using AllocBytesHook = uint8_t* (*)(size_t n);
AllocBytesHook SetAllocBytesHook(AllocBytesHook hook);
