/*
 * Binds an operation to a pair of formats and runs it row by row, converting through a working
 * format when the pair has no row of its own. Bind tries the operation directly, then hands each
 * candidate format to BindVia, which looks up the copy rows, binds the operation to the working
 * format and makes the temporaries. RunRow then follows the chained flag: either one direct call,
 * or RunConverted with its load, run and store steps. The operation must outlive its binding,
 * since Reset and the destructor call Unbind on it.
 */
#include "core/RowOpExecutor.h"

#include <cstdio>
#include <initializer_list>

#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "platform/OsWarning.h"

namespace
{
MissingRowOpReporter g_reporter = OsShowWarning;

void ReportMissingRowOp(const CRowOp* operation, int dstFormat, int srcFormat)
{
    if (!g_reporter)
        return;
    char text[256];
    std::snprintf(text, sizeof text, "Type = %s\nDst = %s\nSrc = %s", GetRowOpName(operation->code),
                  CPixelFormat(dstFormat).GetName(), CPixelFormat(srcFormat).GetName());
    g_reporter("Missing Row Operation", text);
}

bool IsUsableFn(RowOpFn fn)
{
    return fn && fn != NullRowFn;
}

// Eight bytes hold one pixel of any working format.
constexpr size_t kWorkingPixelBytes = 8;

// The widest row the pair can carry: no row is wider than its image.
int WidestRow(const CRowPair& pair)
{
    // Counting the image width as well lets later rows be longer than the one bound: a count of
    // 100 in an image 640 wide gives 640, so 5120 bytes per temporary.
    int widest = 0;
    for (const CRowSpan* half : {&pair.dst, &pair.src})
    {
        widest = half->count > widest ? half->count : widest;
        widest = half->imageWidth > widest ? half->imageWidth : widest;
    }
    return widest;
}

// A half describing a temporary row of the working format.
CRowSpan TemporaryHalf(const CRowSpan& like, int format, uint8_t* pixels)
{
    // Count and image size are kept. The position is reset because the temporary begins at its own
    // first pixel, and the palette is dropped because working formats hold their colours directly.
    CRowSpan half = like;
    half.format = format;
    half.pixels = pixels;
    half.palette = nullptr;
    half.paletteCount = 0;
    half.x = 0;
    half.y = 0;
    return half;
}
}  // namespace

MissingRowOpReporter SetMissingRowOpReporter(MissingRowOpReporter reporter)
{
    const MissingRowOpReporter previous = g_reporter;
    g_reporter = reporter;
    return previous;
}

CRowOpExecutor::CRowOpExecutor(CRowOp* operation, const CRowPair* pair, int mode, int flags)
{
    Bind(operation, pair, mode, flags);
}

CRowOpExecutor::~CRowOpExecutor()
{
    if (op)
        op->Unbind(this);
    FreeTemporaries();
}

void CRowOpExecutor::FreeTemporaries()
{
    const size_t bytes = static_cast<size_t>(m_temporaryPixels) * kWorkingPixelBytes;
    FreeBytes(m_sourceTemp, bytes);
    FreeBytes(m_destTemp, bytes);
    m_sourceTemp = nullptr;
    m_destTemp = nullptr;
    m_temporaryPixels = 0;
}

// Both temporaries the conversions need, for rows up to the widest the pair
// can carry; false (none kept) when one cannot be had.
bool CRowOpExecutor::AllocateTemporaries(const CRowPair& pair)
{
    FreeTemporaries();
    const int widest = WidestRow(pair);
    // With no width known nothing is allocated and m_temporaryPixels stays 0, so RunConverted
    // refuses any row that needs a conversion.
    if (widest <= 0 || (!convertSource && !loadDest))
        return true;
    const size_t bytes = static_cast<size_t>(widest) * kWorkingPixelBytes;
    if (convertSource)
        m_sourceTemp = AllocBytes(bytes);
    if (loadDest)
        m_destTemp = AllocBytes(bytes);
    // Both or neither: one of the two may have succeeded, and it is given back so that null
    // pointers and a zero pixel count go together.
    if ((convertSource && !m_sourceTemp) || (loadDest && !m_destTemp))
    {
        FreeBytes(m_sourceTemp, bytes);
        FreeBytes(m_destTemp, bytes);
        m_sourceTemp = nullptr;
        m_destTemp = nullptr;
        return false;
    }
    m_temporaryPixels = widest;
    return true;
}

void CRowOpExecutor::ClearFields()
{
    FreeTemporaries();
    op = nullptr;
    context = nullptr;
    fn = nullptr;
    chained = false;
    workingFormat = 0;
    convertSource = nullptr;
    loadDest = nullptr;
    storeDest = nullptr;
}

CRowOp* CRowOpExecutor::Reset()
{
    // Unbind must come before ClearFields, which would wipe the context that Unbind has to return
    // or delete.
    CRowOp* result = op ? op->Unbind(this) : nullptr;
    ClearFields();
    return result;
}

bool CRowOpExecutor::Bind(CRowOp* operation, const CRowPair* pair, int mode, int)
{
    if (op)
        Reset();
    if (!operation || !pair)
        return false;

    op = operation;
    context = nullptr;
    fn = operation->Bind(this, pair, mode, 1);
    // NullRowFn counts as a failure except for keRoNOP, for which doing nothing is the whole job.
    if (fn && (operation->code == keRoNOP || fn != NullRowFn))
        return true;
    // The refused attempt is undone first, so that a context it stored is not lost when the next
    // attempt overwrites it.
    operation->Unbind(this);
    ClearFields();

    const CPixelFormat dst(pair->dst.format);
    const CPixelFormat src(pair->src.format);
    // An alpha channel on either side rules out the BGR formats, which have nowhere to keep it.
    const bool noAlpha = !dst.HasAlpha() && !src.HasAlpha();
    int candidates[4];
    int count = 0;
    if (dst.Is16BitPerChannel())
    {
        if (noAlpha)
            candidates[count++] = keFormatBGR_u16;
        candidates[count++] = keFormatBGRA_u16;
    }
    if (noAlpha)
        candidates[count++] = keFormatBGR;
    candidates[count++] = keFormatBGRA;

    for (int i = 0; i < count; ++i)
    {
        if (BindVia(candidates[i], operation, pair, mode, true))
            return true;
        operation->Unbind(this);
        ClearFields();
    }
    return false;
}

bool CRowOpExecutor::BindVia(int working, CRowOp* operation, const CRowPair* pair, int mode, bool quiet)
{
    if (!operation || !pair)
        return false;
    convertSource = nullptr;
    loadDest = nullptr;
    storeDest = nullptr;
    workingFormat = working;

    const int dstFormat = pair->dst.format;
    const int srcFormat = pair->src.format;
    bool conversionsFound = true;
    if (srcFormat != 0 && srcFormat != working)
    {
        convertSource = LookupRowOpFn(RowCopyTable, working, srcFormat, keRowFnAuto);
        conversionsFound = conversionsFound && IsUsableFn(convertSource);
    }
    // The destination needs both directions. It is loaded first because an operation may read it
    // or leave some of its channels as they are, and the store writes whole pixels back.
    if (dstFormat != working)
    {
        loadDest = LookupRowOpFn(RowCopyTable, working, dstFormat, keRowFnAuto);
        storeDest = LookupRowOpFn(RowCopyTable, dstFormat, working, keRowFnAuto);
        conversionsFound = conversionsFound && IsUsableFn(loadDest) && IsUsableFn(storeDest);
    }

    // Without every conversion the rows would run on unconverted memory.
    if (conversionsFound)
    {
        // The operation is bound to a copy with the formats replaced, so the caller's pair keeps
        // the real ones.
        CRowPair converted = *pair;
        converted.dst.format = working;
        if (converted.src.format != 0)
            converted.src.format = working;
        op = operation;
        fn = operation->Bind(this, &converted, mode, 1);
        if (IsUsableFn(fn))
        {
            // Without its temporaries the executor stays bound and every
            // row fails (RunRow false) rather than some rows mid-image.
            chained = true;
            AllocateTemporaries(*pair);
            return true;
        }
    }

    if (!quiet)
        ReportMissingRowOp(operation, dstFormat, srcFormat);
    convertSource = nullptr;
    loadDest = nullptr;
    storeDest = nullptr;
    chained = false;
    workingFormat = 0;
    return false;
}

bool CRowOpExecutor::RunRow(const CRowPair* pair)
{
    if (chained)
        return RunConverted(pair);
    if (fn)
        fn(context, pair);
    return true;
}

bool CRowOpExecutor::RunConverted(const CRowPair* pair)
{
    if (!chained || !fn)
        return true;
    const int n = pair->dst.count;
    if (n <= 0)
        return true;
    if ((convertSource || loadDest) && n > m_temporaryPixels)
        return false;  // no temporaries since the bind, or a row wider than they are
    const CRowOpCopy copy;

    uint8_t* const sourceTemp = m_sourceTemp;
    uint8_t* const destTemp = m_destTemp;
    if (convertSource)
    {
        CRowPair step;
        // Row functions take their count from the destination, so this temporary is modelled on
        // pair->dst although it holds source pixels.
        step.dst = TemporaryHalf(pair->dst, workingFormat, sourceTemp);
        step.src = pair->src;
        convertSource(&copy, &step);
    }
    if (loadDest)
    {
        CRowPair step;
        step.dst = TemporaryHalf(pair->dst, workingFormat, destTemp);
        step.src = pair->dst;
        loadDest(&copy, &step);
    }

    // Position and image size stay those of the real rows, so an operation that reads x or y sees
    // the image's coordinates, not the temporary's.
    CRowPair work = *pair;
    if (convertSource)
    {
        work.src.format = workingFormat;
        work.src.pixels = sourceTemp;
        work.src.palette = nullptr;
        work.src.paletteCount = 0;
    }
    else if (work.src.format != 0)
    {
        work.src.format = workingFormat;  // already the working format
    }
    if (loadDest)
    {
        work.dst.format = workingFormat;
        work.dst.pixels = destTemp;
        work.dst.palette = nullptr;
        work.dst.paletteCount = 0;
    }
    // When no load was needed, this call writes straight into the caller's destination row.
    fn(context, &work);

    if (storeDest)
    {
        CRowPair step;
        step.dst = pair->dst;
        step.src = TemporaryHalf(pair->dst, workingFormat, destTemp);
        storeDest(&copy, &step);
    }
    return true;
}
