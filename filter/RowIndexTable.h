// Border index tables and the cursors that read planes through them.
//
// A CRowIndexTable maps every position -256 .. n + 255 of a row (or column)
// of length n to a valid position 0 .. n - 1 by a border rule, for m
// interleaved channels: entry = mapped position x m + channel, unsigned
// 16 bits. Tables of equal key (n, m, mode) share one reference-counted
// block, found in a process-wide list of live blocks; the last release frees
// the block. Counts are plain integers: one thread at a time.
#pragma once

#include <cstdint>

// Border rules of an index table.
enum EBorderMode : int
{
    keBorderWrap = 0,    // p mod n
    keBorderRepeat = 1,  // the nearest edge position
    keBorderMirror = 2,  // p < 0: (-p) mod n; p >= n: n - 1 - (p mod n)
};

class CRowIndexTable
{
public:
    // Positions reachable beyond each end of the row.
    static constexpr int kMargin = 256;
    // Largest n x m whose entries fit 16 bits.
    static constexpr int kMaxEntries = 65536;

    CRowIndexTable() noexcept = default;
    // Shares the other's block.
    CRowIndexTable(const CRowIndexTable& other) noexcept;
    CRowIndexTable& operator=(const CRowIndexTable& other) noexcept;
    ~CRowIndexTable() { Release(); }

    // Holds the live block of (length, channels, mode), building it when none
    // exists. 0; 101 for a length or channel count below 1, length x channels
    // above kMaxEntries or an unknown mode; 102 when no memory is had. On
    // failure the table holds nothing.
    int Acquire(int length, int channels, int mode);
    // Drops the held block; the last holder frees it.
    void Release() noexcept;

    bool IsValid() const { return m_block != nullptr; }
    int GetLength() const;
    int GetChannels() const;
    int GetMode() const;
    // Holders of the block (0 when nothing is held).
    int GetRefCount() const;

    // The channel's entries, pointing at position 0: valid from index
    // -kMargin to length + kMargin - 1.
    const uint16_t* Entries(int channel = 0) const;
    int operator()(int position, int channel = 0) const { return Entries(channel)[position]; }

    // The border rule on its own, for any position.
    static int MapPosition(int position, int length, int mode);
    // Live blocks in the process-wide list.
    static int GetLiveBlockCount();

    struct CBlock;

private:
    CBlock* m_block = nullptr;
};

// Reads one row of bytes through a column table: cursor[c] is the byte at
// mapped column c.
class CBorderColumnCursor
{
public:
    CBorderColumnCursor(const uint8_t* row, const CRowIndexTable& columns, int channel = 0)
        : m_row(row), m_entries(columns.Entries(channel))
    {
    }
    virtual ~CBorderColumnCursor() = default;

    void SetRow(const uint8_t* row) { m_row = row; }
    const uint8_t* GetRow() const { return m_row; }
    uint8_t operator[](int column) const { return m_row[m_entries[column]]; }

private:
    const uint8_t* m_row;
    const uint16_t* m_entries;
};

// Reads a plane (an array of row pointers) through a row table and a column
// cursor: At(r, c) is row rowTable(r) at position columnTable(c).
class CBorderPlaneCursor
{
public:
    CBorderPlaneCursor(const uint8_t* const* rows, const CRowIndexTable& rowTable, const CRowIndexTable& columnTable)
        : m_rows(rows), m_rowEntries(rowTable.Entries()), m_columns(rows[0], columnTable)
    {
    }
    virtual ~CBorderPlaneCursor() = default;

    // The source row that mapped row r reads.
    const uint8_t* Row(int row) const { return m_rows[m_rowEntries[row]]; }
    // Points the column cursor at mapped row r and returns it.
    const CBorderColumnCursor& SelectRow(int row)
    {
        m_columns.SetRow(Row(row));
        return m_columns;
    }
    uint8_t At(int row, int column) { return SelectRow(row)[column]; }

private:
    const uint8_t* const* m_rows;
    const uint16_t* m_rowEntries;
    CBorderColumnCursor m_columns;
};
