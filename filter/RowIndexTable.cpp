/*
 * Builds border lookup tables once per key and shares them between holders by reference count.
 * Acquire drops the old block, then takes a listed one or builds and lists a new one. The last
 * Release unlists and frees it. One recursive lock covers the list and the counts, while the
 * entries are only written before a block is listed.
 */
#include "filter/RowIndexTable.h"

#include <cstdlib>
#include <new>

#include "core/JResult.h"
#include "platform/OsSync.h"

// Block header; the m tables of n + 2 x kMargin entries follow it.
struct CRowIndexTable::CBlock
{
    int length;
    int channels;
    int mode;
    int refCount;

    // Each table spans length + 512 entries and starts at position -256. With length 4, channel 1
    // starts at entry 516 and its position 0 is entry 772.
    uint16_t* Table(int channel)
    {
        return reinterpret_cast<uint16_t*>(this + 1) +
               static_cast<size_t>(channel) * (static_cast<size_t>(length) + 2 * kMargin);
    }
};

namespace
{

// Process-wide list of live blocks. Plain data, so that it is usable before
// and after static construction; its storage is freed when the module unloads.
struct CLiveBlockList
{
    CRowIndexTable::CBlock** items;
    int count;
    int capacity;

    // Clearing the fields leaves a valid empty list, so a Release that comes later finds nothing
    // to remove and still frees its block.
    ~CLiveBlockList()
    {
        std::free(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    CRowIndexTable::CBlock* Find(int length, int channels, int mode) const
    {
        for (int i = 0; i < count; ++i)
            if (items[i]->length == length && items[i]->channels == channels && items[i]->mode == mode)
                return items[i];
        return nullptr;
    }

    bool Add(CRowIndexTable::CBlock* block)
    {
        if (count == capacity)
        {
            // Capacity runs 8, 16, 32 and so on. If realloc fails, the old array and its entries
            // stay in place.
            const int grown = capacity < 8 ? 8 : capacity * 2;
            void* storage = std::realloc(items, static_cast<size_t>(grown) * sizeof(items[0]));
            if (storage == nullptr)
                return false;
            items = static_cast<CRowIndexTable::CBlock**>(storage);
            capacity = grown;
        }
        items[count++] = block;
        return true;
    }

    void Remove(const CRowIndexTable::CBlock* block)
    {
        for (int i = 0; i < count; ++i)
            if (items[i] == block)
            {
                // The last item fills the gap, so the list keeps no order.
                items[i] = items[--count];
                return;
            }
    }
};

CLiveBlockList g_liveBlocks;

// Guards the list and every block's count: runs on other threads share blocks.
COsRecursiveLock& ListLock()
{
    // Built on first use, so tables in other static objects can lock during start-up. It must be
    // recursive because assignment calls Release while holding it.
    static COsRecursiveLock lock;
    return lock;
}

}  // namespace

CRowIndexTable::CRowIndexTable(const CRowIndexTable& other) noexcept : m_block(other.m_block)
{
    COsLockGuard guard(ListLock());
    if (m_block != nullptr)
        ++m_block->refCount;
}

CRowIndexTable& CRowIndexTable::operator=(const CRowIndexTable& other) noexcept
{
    COsLockGuard guard(ListLock());
    // Tables already sharing a block, self-assignment included, leave the count alone.
    if (other.m_block != m_block)
    {
        if (other.m_block != nullptr)
            ++other.m_block->refCount;
        Release();
        m_block = other.m_block;
    }
    return *this;
}

int CRowIndexTable::MapPosition(int position, int length, int mode)
{
    if (position >= 0 && position < length)
        return position;
    switch (mode)
    {
    case keBorderWrap:
    {
        // The remainder takes the sign of position: for length 5, -1 gives -1 and is moved to 4.
        const int r = position % length;
        return r < 0 ? r + length : r;
    }
    case keBorderRepeat: return position < 0 ? 0 : length - 1;
    // For length 5, -1 maps to 1 but 5 maps to 4: the edge sample is repeated only at the far end.
    default: return position < 0 ? (-position) % length : length - 1 - position % length;
    }
}

int CRowIndexTable::Acquire(int length, int channels, int mode)
{
    Release();
    // Dividing avoids overflow in length * channels. The largest entry is length * channels - 1,
    // at most 65535.
    if (length < 1 || channels < 1 || mode < keBorderWrap || mode > keBorderMirror || length > kMaxEntries / channels)
        return keErrInvalidArgument;

    // Held from the search until the new block is listed, so two threads can't both build the same
    // key.
    COsLockGuard guard(ListLock());
    if (CBlock* shared = g_liveBlocks.Find(length, channels, mode))
    {
        ++shared->refCount;
        m_block = shared;
        return keErrNone;
    }

    const size_t entries = static_cast<size_t>(channels) * (static_cast<size_t>(length) + 2 * kMargin);
    void* storage = std::malloc(sizeof(CBlock) + entries * sizeof(uint16_t));
    if (storage == nullptr)
        return keErrOutOfMemory;
    CBlock* block = new (storage) CBlock{length, channels, mode, 1};
    for (int c = 0; c < channels; ++c)
    {
        uint16_t* table = block->Table(c);
        // With length 4, 3 channels and the repeat rule, position 5 in channel 2 stores 3 * 3 + 2
        // = 11.
        for (int p = -kMargin; p < length + kMargin; ++p)
            table[p + kMargin] = static_cast<uint16_t>(MapPosition(p, length, mode) * channels + c);
    }
    if (!g_liveBlocks.Add(block))
    {
        std::free(storage);
        return keErrOutOfMemory;
    }
    m_block = block;
    return keErrNone;
}

void CRowIndexTable::Release() noexcept
{
    COsLockGuard guard(ListLock());
    CBlock* block = m_block;
    // Clearing the pointer first makes a second Release harmless.
    m_block = nullptr;
    if (block != nullptr && --block->refCount == 0)
    {
        g_liveBlocks.Remove(block);
        std::free(block);
    }
}

int CRowIndexTable::GetLength() const
{
    return m_block != nullptr ? m_block->length : 0;
}

int CRowIndexTable::GetChannels() const
{
    return m_block != nullptr ? m_block->channels : 0;
}

int CRowIndexTable::GetMode() const
{
    // Empty gives -1 because 0 is a real mode, keBorderWrap.
    return m_block != nullptr ? m_block->mode : -1;
}

int CRowIndexTable::GetRefCount() const
{
    COsLockGuard guard(ListLock());
    return m_block != nullptr ? m_block->refCount : 0;
}

const uint16_t* CRowIndexTable::Entries(int channel) const
{
    // The pointer lasts only while some table holds the block. It is null when nothing is held, so
    // operator() needs a successful Acquire first.
    return m_block != nullptr ? m_block->Table(channel) + kMargin : nullptr;
}

int CRowIndexTable::GetLiveBlockCount()
{
    COsLockGuard guard(ListLock());
    return g_liveBlocks.count;
}
