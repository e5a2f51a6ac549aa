/*
 * Picks the row function for a pair of pixel formats and ties it to an executor. CRowOp::Bind
 * calls the subclass's Lookup, which may search a table through LookupRowOpFn, and stores the
 * answer with the operation in the executor; Unbind takes both back. The MMX mode word and the
 * allocation hook are shared by the whole process. The mode is read during the lookup, so a change
 * does not reach functions already bound.
 */
#include "core/RowOp.h"

#include <new>

#include "core/CpuFeatures.h"
#include "core/RowOpExecutor.h"

namespace
{
int g_mmxMode = 2;
AllocBytesHook g_allocHook = nullptr;

// Names by code; null marks a code without an operation.
constexpr const char* kRowOpNames[] = {
    "keRoNOP",
    "keRoChannelConstant",
    "keRoChannelLUT",
    "keRoChannelGet",
    "keRoChannelSet",
    "keRoChannelCopy",
    "keRoChannelMulEqual",
    "keRoChannelLinear",
    "keRoRowAdjustQlm",
    "keRoRowArithmetic",
    "keRoRowBlend",
    nullptr,
    "keRoRowBlendQlm",
    "keRoRowBlendSolid",
    "keRoRowCopy",
    "keRoRowCopyIndexed",
    "keRoRowCopyPalettedWithTransparencyIndex",
    "keRoRowDematte",
    "keRoRowErase",
    "keRoRowFill",
    "keRoRowHSLAdjust",
    "keRoRowHSLCopyChannel",
    "keRoRowRGBAdjust",
    "keRoRowInvert",
    "keRoRowMask",
    "keRoRowMaskOverSolid",
    "keRoRowMatte",
    "keRoRowMulEqual",
    "keRoRowNoise",
    "keRoRowReplaceColor",
    "keRoRowPlusEqual",
    "keRoRowTurbulence",
    nullptr,
    "keRoHighPass",
};
constexpr int kRowOpNameCount = static_cast<int>(sizeof kRowOpNames / sizeof kRowOpNames[0]);
}  // namespace

// Both halves are rebuilt from empty spans, so the counts have to be saved first.
void CRowPair::Clear()
{
    const int dstCount = dst.count;
    const int srcCount = src.count;
    dst = CRowSpan{};
    src = CRowSpan{};
    dst.count = dstCount;
    src.count = srcCount;
}

// clang-format off
void NullRowFn(const CRowOp*, const CRowPair*) {}
// clang-format on

RowOpFn LookupRowOpFn(const CRowOpTableEntry* table, int dstFormat, int srcFormat, int mode)
{
    if (!table)
        return NullRowFn;
    RowOpFn portable = nullptr;
    RowOpFn mmx = nullptr;
    // The walk does not stop at a match: a later entry for the same pair and variant replaces the
    // earlier one.
    for (const CRowOpTableEntry* e = table; e->fn; ++e)
    {
        if (e->dstFormat != dstFormat || e->srcFormat != srcFormat)
            continue;
        if (e->variant == keRowVariantPortable)
            portable = e->fn;
        else if (e->variant == keRowVariantMMX)
            mmx = e->fn;
    }
    RowOpFn chosen = nullptr;
    switch (mode)
    {
    case keRowFnPortable: chosen = portable; break;
    case keRowFnMMX: chosen = mmx; break;
    case keRowFnAuto: chosen = (mmx && IsMmxUsable()) ? mmx : portable; break;
    default: break;
    }
    return chosen ? chosen : NullRowFn;
}

bool IsMmxUsable()
{
    switch (g_mmxMode)
    {
    case 1: return true;
    case 2: return GetCpuFeatures().mmx != 0;
    default: return false;
    }
}

int SetMmxUsableMode(int mode)
{
    const int previous = g_mmxMode;
    g_mmxMode = mode;
    return previous;
}

const char* GetRowOpName(int code)
{
    // Codes 11 and 32 lie inside the range but hold null, so the bounds alone are not enough.
    if (code < 0 || code >= kRowOpNameCount || !kRowOpNames[code])
        return "Unknown";
    return kRowOpNames[code];
}

CRowOp::~CRowOp() = default;

RowOpFn CRowOp::Bind(CRowOpExecutor* executor, const CRowPair* pair, int mode, int flags)
{
    RowOpFn fn = Lookup(pair->dst.format, pair->src.format, mode, flags);
    // A null from Lookup becomes NullRowFn, so the stored function can be called without a test.
    if (!fn)
        fn = NullRowFn;
    executor->context = this;
    executor->fn = fn;
    return fn;
}

CRowOp* CRowOp::Unbind(CRowOpExecutor* executor)
{
    CRowOp* taken = executor->context;
    executor->context = nullptr;
    executor->fn = nullptr;
    // A context other than this operation is treated as owned by the binding and deleted, after
    // the executor has let go of it. The executor's op field is not touched here; its ClearFields
    // does that.
    if (taken && taken != this)
    {
        delete taken;
        return nullptr;
    }
    return taken;
}

uint8_t* AllocBytes(size_t n)
{
    if (g_allocHook)
        return g_allocHook(n);
    return new (std::nothrow) uint8_t[n];
}

void FreeBytes(uint8_t* p, size_t)
{
    delete[] p;
}

AllocBytesHook SetAllocBytesHook(AllocBytesHook hook)
{
    const AllocBytesHook previous = g_allocHook;
    g_allocHook = hook;
    return previous;
}
