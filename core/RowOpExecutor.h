// The executor that binds a row operation to a pair of pixel formats and runs
// it one row pair at a time.
//
// Binding, once per pair of formats:
//   1. Direct: the operation's Bind gives a row function for the pair itself.
//      It counts when it is not NullRowFn, or the operation is keRoNOP.
//   2. Through a working format: the rows are converted into the working
//      format with the copy rows (RowCopyTable), the operation runs there,
//      and the destination is converted back. Working formats are tried in
//      this order, the first that binds wins:
//        16-bit destination: BGR_u16*, BGRA_u16, BGR*, BGRA
//        otherwise:          BGR*, BGRA
//      (* only when neither the destination nor the source has alpha).
//   3. Otherwise the executor stays unbound and its rows change nothing.
// The executor does not own the operation; an operation is bound by one
// executor at a time.
#pragma once

#include "core/RowOp.h"

class CRowOpExecutor
{
public:
    CRowOpExecutor() = default;
    // Binds at once (Bind).
    CRowOpExecutor(CRowOp* operation, const CRowPair* pair, int mode, int flags = 0);
    virtual ~CRowOpExecutor();

    CRowOpExecutor(const CRowOpExecutor&) = delete;
    CRowOpExecutor& operator=(const CRowOpExecutor&) = delete;

    // Binds directly or through a working format (see above); the flags are
    // not used. Returns IsBound(). A null operation or pair stays unbound.
    bool Bind(CRowOp* operation, const CRowPair* pair, int mode, int flags = 0);
    // One attempt through one working format. A needed conversion missing
    // from the copy table, or no row of the operation for (working, working),
    // fails; unless quiet the failure is reported through the missing-row
    // reporter. A failed attempt leaves the operation's binding for the
    // caller to undo (Unbind, then clear).
    bool BindVia(int workingFormat, CRowOp* operation, const CRowPair* pair, int mode, bool quiet);
    // Unbinds the operation (when one is bound) and clears every field;
    // returns what Unbind returned.
    CRowOp* Reset();

    bool IsBound() const { return chained || fn != nullptr; }

    // Runs one row pair. False only for a row through a working format when
    // the temporaries could not be had at bind, or when the row is wider
    // than they are (the row is then left unprocessed). An unbound executor
    // changes nothing and answers true.
    bool RunRow(const CRowPair* pair);
    // One row through the working format: source converted into temporary 1,
    // destination loaded into temporary 2, the operation run on them, the
    // result stored back into the destination. The temporaries are made
    // once, when the binding through the working format succeeds: 8 bytes per
    // pixel of the widest row the bound pair can carry (the largest count or
    // image width of its halves). Rows never allocate.
    bool RunConverted(const CRowPair* pair);

    // Fields written by the operations' Bind and Unbind.
    CRowOp* op = nullptr;       // bound operation (not owned)
    CRowOp* context = nullptr;  // first argument of fn
    RowOpFn fn = nullptr;       // bound row function
    bool chained = false;       // rows run through workingFormat
    int workingFormat = 0;
    RowOpFn convertSource = nullptr;  // working <- source, or null
    RowOpFn loadDest = nullptr;       // working <- destination, or null
    RowOpFn storeDest = nullptr;      // destination <- working, or null

private:
    void ClearFields();
    bool AllocateTemporaries(const CRowPair& pair);
    void FreeTemporaries();

    uint8_t* m_sourceTemp = nullptr;
    uint8_t* m_destTemp = nullptr;
    int m_temporaryPixels = 0;
};

// Receives a failed non-quiet BindVia: caption "Missing Row Operation" and
// text "Type = <operation>\nDst = <format>\nSrc = <format>". The default is
// OsShowWarning (platform/OsWarning.h): a message box in the Windows build,
// nothing elsewhere.
using MissingRowOpReporter = void (*)(const char* caption, const char* text);
// Installs a reporter (null: none at all) and returns the previous one.
MissingRowOpReporter SetMissingRowOpReporter(MissingRowOpReporter reporter);
