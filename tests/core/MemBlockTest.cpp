/*
 * Exercises memory blocks on two levels: the manager, which answers null or false on failure, and
 * reference-counted buffers, which throw a CJException with a code. Contents are followed by
 * writing a seeded pattern and looking for the first byte that differs; a result equal to the
 * length means all bytes match. The fixture notes the manager's block count before a test and
 * expects the same count and an empty temporary folder after it. A test therefore has to free its
 * blocks and let go of its buffers, or it fails in TearDown. The last test runs the manager from
 * four threads.
 */
#include "core/MemBlock.h"

#include "MemBlockTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Turns the code of a thrown CJException into a return value, 0 when nothing is thrown; other
// exception types pass through. The statement is a plain function pointer, so a lambda given here
// cannot capture, and the buffer is handed to it as an argument.
int ThrownCode(void (*statement)(const CBlockBufferPtr&), const CBlockBufferPtr& buffer)
{
    try
    {
        statement(buffer);
    }
    catch (const CJException& e)
    {
        return e.GetCode();
    }
    return 0;
}

class MemBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[1024];
        ASSERT_GT(OsGetTempFolder(folder, sizeof folder), 0u);
        // Stops the test before it can write files anywhere else. Appending an empty name gives
        // the folder a trailing separator, without which the two paths would compare as different.
        ASSERT_EQ(std::filesystem::path(folder).lexically_normal(), (m_temp.Folder() / "").lexically_normal())
            << "temporary folder not redirected";
        // The manager is shared by the whole process, so the check is against the count at the
        // start and not against 0.
        m_baseline = Manager().GetBlockCount();
    }

    // Runs after the test body has returned, so buffers and locks held in its local variables have
    // already been released when the blocks are counted.
    void TearDown() override
    {
        EXPECT_EQ(Manager().GetBlockCount(), m_baseline) << "blocks left behind";
        EXPECT_TRUE(m_temp.TempBlockFiles().empty()) << "temporary files left behind";
    }

    static CMemBlockManager& Manager() { return CMemBlockManager::Instance(); }

    // Constructed before SetUp and destroyed after TearDown, so the private folder is in place for
    // both checks.
    CPrivateTempFolder m_temp;
    size_t m_baseline = 0;
};
}  // namespace

// Every kind: zero fill, contents through growing and shrinking, free.
TEST_F(MemBlockTest, KindsKeepContentsThroughResize)
{
    struct Case
    {
        int kind;
        uint32_t size;
    };
    // The sizes lie on either side of 64 KiB, the step in which temporary files grow, and 1 is the
    // smallest size that can be locked.
    const Case cases[] = {
        {keMemGlobal, 100000},
        {keMemHeap, 100000},
        {keMemVirtual, 100000},
        {keMemTempFile, 100000},
        // clang-format off
        {keMemGlobal, 1},      {keMemHeap, 1},      {keMemVirtual, 1},      {keMemTempFile, 1},
        // clang-format on
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CMemBlock* block = Manager().Allocate(c.size, true, c.kind, __FILE__, __LINE__);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), c.kind);
        EXPECT_EQ(block->GetSize(), c.size);
        EXPECT_EQ(block->GetLockCount(), 0);

        void* bytes = Manager().LockBlock(block, 0, c.size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(block->GetLockCount(), 1);
        EXPECT_TRUE(AllZero(bytes, c.size));
        // Seed 1 marks the contents that have to survive the growth below.
        FillPattern(bytes, c.size, 1);
        EXPECT_TRUE(Manager().UnlockBlock(block, 0, c.size));
        EXPECT_FALSE(Manager().UnlockBlock(block, 0, c.size)) << "unlock without a lock";

        // Grow with zero fill while locked: the resize undoes the lock.
        ASSERT_NE(Manager().LockBlock(block, 0, c.size), nullptr);
        // Gives 70001 + 2 = 70003 bytes for size 1 and 370000 for 100000, so even the smallest
        // block grows past 64 KiB.
        const uint32_t grown = c.size * 3 + 70000;
        ASSERT_TRUE(Manager().Resize(block, grown, true));
        EXPECT_EQ(block->GetSize(), grown);
        EXPECT_EQ(block->GetLockCount(), 0);
        bytes = Manager().LockBlock(block, 0, grown);
        ASSERT_NE(bytes, nullptr);
        // The old bytes must keep their pattern, and the zero fill must begin exactly where the
        // old size ended.
        EXPECT_EQ(FirstPatternMismatch(bytes, c.size, 1), c.size);
        EXPECT_TRUE(AllZero(static_cast<uint8_t*>(bytes) + c.size, grown - c.size));
        // A new seed over the whole block keeps the check after shrinking from passing on bytes of
        // the first pattern.
        FillPattern(bytes, grown, 2);
        Manager().UnlockBlock(block, 0, grown);

        // Half, rounded up: 100000 becomes 50000 and 1 stays 1, so the block does not become
        // empty, which could not be locked.
        const uint32_t shrunk = (c.size + 1) / 2;
        ASSERT_TRUE(Manager().Resize(block, shrunk, false));
        bytes = Manager().LockBlock(block, 0, shrunk);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(FirstPatternMismatch(bytes, shrunk, 2), shrunk);

        EXPECT_TRUE(Manager().Free(block)) << "free undoes the lock";
    }
}

TEST_F(MemBlockTest, UnknownKindsMakeNoBlock)
{
    // An external block needs an address from the caller, so Allocate refuses that kind like an
    // unknown one.
    for (int kind : {-1, 5, 9, 11, static_cast<int>(keMemExternal)})
        EXPECT_EQ(Manager().Allocate(16, false, kind), nullptr) << kind;
    EXPECT_EQ(CMemBlockManager::CreateBlock(7), nullptr);
}

TEST_F(MemBlockTest, AutomaticKindSwitchesToFilesAt16MiB)
{
    // The sizes below only make sense with these two settings, so they are checked first.
    EXPECT_EQ(Manager().GetDefaultKind(), keMemVirtual);
    EXPECT_EQ(Manager().GetTempFileThreshold(), 16777216u);
    struct Case
    {
        uint32_t size;
        int kind;
    };
    // One byte below the threshold is still virtual memory, and the threshold itself, 16 * 1024 *
    // 1024, already goes to a file. The small size comes last to show that a large block does not
    // change later choices.
    for (const Case& c : {Case{16777215, keMemVirtual}, Case{16777216, keMemTempFile}, Case{1, keMemVirtual}})
    {
        CMemBlock* block = Manager().Allocate(c.size, false, keMemAuto);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), c.kind) << c.size;
        EXPECT_TRUE(Manager().Free(block));
    }
}

TEST_F(MemBlockTest, TempFileLifeCycle)
{
    CMemBlock* block = Manager().Allocate(1, false, keMemTempFile);
    ASSERT_NE(block, nullptr);
    // The cast is valid because this kind was asked for by name.
    auto* file = static_cast<CTempFileMemBlock*>(block);
    // Copied into a path of its own, as it is compared after the resize and used again after the
    // block is gone.
    const std::filesystem::path name = file->GetFileName();
    EXPECT_EQ(name.parent_path().lexically_normal(), m_temp.Folder().lexically_normal());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(name.filename().string().rfind("~QLM", 0), 0u) << name;
    // The mapping is rounded up to whole steps of 64 KiB, so a single byte takes 65536.
    EXPECT_EQ(file->GetMappingSize(), 65536u);
    EXPECT_EQ(file->GetFileSize(), 65536);

    // Nested locks share one view; the last unlock unmaps it.
    uint8_t* first = static_cast<uint8_t*>(Manager().LockBlock(block, 0, 1));
    ASSERT_NE(first, nullptr);
    *first = 0xA5;
    EXPECT_EQ(Manager().LockBlock(block, 0, 1), first);
    EXPECT_EQ(block->GetLockCount(), 2);
    EXPECT_TRUE(Manager().UnlockBlock(block, 0, 1));
    EXPECT_TRUE(file->IsMapped());
    // The first pointer is still good here because one lock remains; after the next unlock the
    // view is gone and it must not be used.
    EXPECT_EQ(*first, 0xA5);
    EXPECT_TRUE(Manager().UnlockBlock(block, 0, 1));
    EXPECT_FALSE(file->IsMapped());
    EXPECT_EQ(block->GetLockCount(), 0);

    // Grown across a 64 KiB step: same file, contents kept, locks again.
    ASSERT_TRUE(Manager().Resize(block, 200000, true));
    EXPECT_STREQ(file->GetFileName(), name.string().c_str());
    // 200000 bytes need four steps, since three give only 196608: 4 * 65536 = 262144.
    EXPECT_EQ(file->GetMappingSize(), 262144u);
    EXPECT_EQ(file->GetFileSize(), 262144);
    uint8_t* bytes = static_cast<uint8_t*>(Manager().LockBlock(block, 0, 200000));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0xA5);
    // Zero fill starts at the old size of 1 byte and not at the old file size, so bytes 1 to
    // 65535, which were already in the file, count too.
    EXPECT_TRUE(AllZero(bytes + 1, 199999));

    EXPECT_TRUE(Manager().Free(block));
    std::error_code error;
    // The overload with an error code reports trouble as false instead of throwing.
    EXPECT_FALSE(std::filesystem::exists(name, error));
}

TEST_F(MemBlockTest, TempFileInMissingFolderFailsCleanly)
{
    CPrivateTempFolder missing("does-not-exist");
    // Failing must also leave no half-made block in the manager, which TearDown sees in the count.
    EXPECT_EQ(Manager().Allocate(1000, true, keMemTempFile), nullptr);
    EXPECT_TRUE(missing.TempBlockFiles().empty());
}

TEST_F(MemBlockTest, LocksStayInsideTheBlock)
{
    CMemBlock* block = Manager().Allocate(100, false, keMemHeap);
    ASSERT_NE(block, nullptr);
    // Held through the whole loop: it supplies the base address the other locks are compared with.
    uint8_t* base = static_cast<uint8_t*>(Manager().LockBlock(block, 0, 100));
    ASSERT_NE(base, nullptr);
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        bool inside;
    };
    // A range may end exactly at the block's end, even an empty one at 100, but not start past it.
    // In the last row offset + size wraps round to 1 in 32 bits, so a plain sum would take it for
    // a range inside.
    const Case cases[] = {
        // clang-format off
        {0, 0, true},    {50, 50, true},  {99, 1, true},   {100, 0, true},
        // clang-format on
        {50, 51, false},
        {101, 0, false},
        {0, 101, false},
        {0xFFFFFFFFu, 2, false},
    };
    for (const Case& c : cases)
    {
        void* address = Manager().LockBlock(block, c.offset, c.size);
        if (c.inside)
        {
            EXPECT_EQ(address, base + c.offset) << c.offset << "+" << c.size;
            Manager().UnlockBlock(block, c.offset, c.size);
        }
        else
        {
            EXPECT_EQ(address, nullptr) << c.offset << "+" << c.size;
        }
    }
    // Only the first lock is left, so refused locks were not counted and each granted one was
    // undone.
    EXPECT_EQ(block->GetLockCount(), 1);
    EXPECT_TRUE(Manager().Free(block));

    // A heap block of 0 bytes can be made, but it has no address to lock, unlike the empty range
    // at the end of a filled block.
    CMemBlock* empty = Manager().Allocate(0, false, keMemHeap);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Manager().LockBlock(empty, 0, 0), nullptr);
    EXPECT_TRUE(Manager().Free(empty));
}

TEST_F(MemBlockTest, ExternalBlocksKeepAddressAndSize)
{
    uint8_t storage[64] = {};
    CMemBlock* block = Manager().CreateExternal(storage, sizeof storage);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetKind(), keMemExternal);
    EXPECT_EQ(block->GetSize(), 64u);
    // 16 + 48 = 64 reaches the end of the storage exactly; one byte more is refused.
    EXPECT_EQ(Manager().LockBlock(block, 16, 48), storage + 16);
    EXPECT_EQ(Manager().LockBlock(block, 16, 49), nullptr);
    // The memory belongs to the caller, so the block cannot grow, and the refusal must leave its
    // size alone.
    EXPECT_FALSE(Manager().Resize(block, 128, false));
    EXPECT_EQ(block->GetSize(), 64u);
    storage[0] = 7;
    EXPECT_TRUE(Manager().Free(block));
    // Freeing drops the block alone; the caller's storage stays usable and unchanged.
    EXPECT_EQ(storage[0], 7);

    // Declared after the storage, so it is destroyed first and does not outlive the memory it
    // points to.
    CBlockBufferPtr buffer;
    CreateExternalBlockBuffer(buffer, storage, sizeof storage);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Lock(60, 4), storage + 60);
    buffer->Unlock(60, 4);
    EXPECT_EQ(ThrownCode([](const CBlockBufferPtr& b) { b->Lock(60, 8); }, buffer), 101);
    // The same range that makes Lock throw 101, as 60 + 8 is past 64, gives a plain null through
    // this function.
    EXPECT_EQ(LockBlockBuffer(buffer, 60, 8), nullptr);
    EXPECT_EQ(ThrownCode([](const CBlockBufferPtr& b) { b->Resize(128, false); }, buffer), 102);
}

TEST_F(MemBlockTest, BufferErrorCodes)
{
    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, 100, false, keMemHeap, __FILE__, __LINE__);
    ASSERT_TRUE(buffer);
    // 90 + 11 = 101 is one past the end, and a bad range is code 101.
    EXPECT_EQ(ThrownCode([](const CBlockBufferPtr& b) { b->Lock(90, 11); }, buffer), 101);
    // The empty range at 0 is within bounds, but a block without bytes has nothing to lock, so 102
    // is expected and not the range code.
    EXPECT_EQ(ThrownCode(
                  [](const CBlockBufferPtr& b) {
                      b->Resize(0, false);
                      b->Lock(0, 0);
                  },
                  buffer),
              102);

    // The buffer passed in is ignored; a local one is created with a kind that does not exist.
    EXPECT_EQ(ThrownCode(
                  [](const CBlockBufferPtr&) {
                      CBlockBufferPtr b;
                      CreateBlockBuffer(b, 100, false, 9);
                  },
                  buffer),
              102);

    // Detached to a handle, the buffer has no block: 110, or 0 where no code is reported.
    CreateBlockBuffer(buffer, 100, false, keMemHeap);
    // From here on the handle belongs to the test, which has to free it; the buffer object lives
    // on without a block.
    OsGlobalHandle handle = static_cast<CBlockBuffer*>(buffer.Get())->DetachToHGlobal();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(OsGlobalFree(handle));
    EXPECT_EQ(ThrownCode([](const CBlockBufferPtr& b) { b->Lock(0, 1); }, buffer), 110);
    EXPECT_EQ(ThrownCode([](const CBlockBufferPtr& b) { b->Resize(10, false); }, buffer), 110);
    // Queries and ChangeKind answer 0 in this state, where Lock and Resize throw.
    EXPECT_EQ(buffer->GetSize(), 0u);
    EXPECT_EQ(buffer->GetKind(), 0);
    EXPECT_EQ(buffer->GetLockCount(), 0);
    EXPECT_EQ(buffer->ChangeKind(keMemHeap), 0);
    EXPECT_EQ(LockBlockBuffer(buffer, 0, 1), nullptr);
    EXPECT_EQ(LockBlockBuffer(GetEmptyBlockBuffer(), 0, 1), nullptr);
}

TEST_F(MemBlockTest, ZeroInitFlagGivesZeroedBuffers)
{
    // One size on each side of the temporary file threshold, so zeroing is checked for both kinds
    // the automatic choice gives.
    for (uint32_t size : {1000u, 16777216u})
    {
        CBlockBufferPtr buffer;
        CreateBlockBufferFlags(buffer, keGmemMoveable | keGmemZeroInit, size);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->GetKind(), size < 16777216u ? keMemVirtual : keMemTempFile);
        // A size of 0 locks everything from the offset to the end, so the lock reports the full
        // size.
        CBlockLock lock(buffer, 0, 0);
        ASSERT_NE(lock.GetAddress(), nullptr);
        EXPECT_EQ(lock.GetSize(), size);
        EXPECT_TRUE(AllZero(lock.GetAddress(), size));
    }
    CBlockBufferPtr failed;
    CreateBlockBufferFlags(failed, keGmemZeroInit, 0);  // virtual memory of 0 bytes cannot be made
    EXPECT_FALSE(failed);
}

TEST_F(MemBlockTest, ChangeKindMovesContents)
{
    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, 5000, false, keMemHeap);
    {
        // The lock sits in its own scope because a locked buffer refuses to change its kind.
        CBlockLock lock(buffer, 0, 0);
        FillPattern(lock.GetAddress(), 5000, 3);
    }
    // Begins with a kind other than the current heap and ends on heap again, so each round really
    // moves the contents.
    for (int kind : {keMemVirtual, keMemGlobal, keMemTempFile, keMemHeap})
    {
        // The answer is the kind in force after the call, so a refusal shows as the old kind and
        // not as an error.
        EXPECT_EQ(buffer->ChangeKind(kind), kind);
        EXPECT_EQ(buffer->GetKind(), kind);
        CBlockLock lock(buffer, 0, 0);
        EXPECT_EQ(FirstPatternMismatch(lock.GetAddress(), 5000, 3), 5000u) << kind;
    }
    EXPECT_EQ(buffer->ChangeKind(99), keMemHeap) << "unknown kind keeps the block";
    // Ten locked bytes are enough to hold the whole buffer to its kind.
    CBlockLock lock(buffer, 0, 10);
    EXPECT_EQ(buffer->ChangeKind(keMemVirtual), keMemHeap) << "locked buffer keeps its kind";
}

TEST_F(MemBlockTest, InterfacesAndReferences)
{
    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, 256, true, keMemVirtual);
    // Borrowed without a reference of its own; it is valid only while the buffer variable holds
    // the object.
    IBlockBuffer* raw = buffer.Get();

    void* object = nullptr;
    ASSERT_EQ(raw->QueryInterface(IID_IBlockBufferHGlobal, &object), kJS_OK);
    // The void pointer holds the address of exactly this interface, so it must be cast to this
    // type and to no other; with several base classes the addresses can differ.
    auto* exchange = static_cast<IBlockBufferHGlobal*>(object);
    EXPECT_EQ(static_cast<IBlockBufferHGlobal*>(static_cast<CBlockBuffer*>(raw)), exchange);
    // The query added a reference, which has to be given back; the 1 that remains is the buffer
    // variable's.
    EXPECT_EQ(exchange->Release(), 1u);
    ASSERT_EQ(raw->QueryInterface(IID_IJUnknown, &object), kJS_OK);
    EXPECT_EQ(object, raw);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(raw->QueryInterface(IID_IBlockAllocator, &object), kJE_NOINTERFACE);
    // A failed query clears the pointer and adds no reference, so there is nothing to release.
    EXPECT_EQ(object, nullptr);

    IBlockAllocator* allocator = GetBlockAllocator().Get();
    ASSERT_NE(allocator, nullptr);
    ASSERT_EQ(allocator->QueryInterface(IID_IBlockAllocator, &object), kJS_OK);
    EXPECT_EQ(object, allocator);
    allocator->Release();
    EXPECT_EQ(allocator->QueryInterface(IID_IBlockBuffer, &object), kJE_NOINTERFACE);

    // A region lock keeps the buffer alive after its holders are gone.
    CBlockBufferPtr copy = buffer;
    CBlockLock lock(copy, 8, 0);
    ASSERT_NE(lock.GetAddress(), nullptr);
    // From offset 8 to the end of 256 bytes leaves 248.
    EXPECT_EQ(lock.GetSize(), 248u);
    ReleaseBlockBuffer(buffer);
    ReleaseBlockBuffer(copy);
    EXPECT_FALSE(buffer);
    // Both buffer variables are empty by now, so this write is valid only because the lock holds a
    // reference itself.
    std::memset(lock.GetAddress(), 0x5A, lock.GetSize());
    // Drops the last reference as well, which lets TearDown find the block gone.
    lock.Unlock();
    EXPECT_EQ(lock.GetAddress(), nullptr);
    EXPECT_EQ(lock.Lock(GetEmptyBlockBuffer(), 0, 0), nullptr);
}

TEST_F(MemBlockTest, HGlobalExchange)
{
    CMemBlock* block = Manager().Allocate(3000, false, keMemVirtual);
    ASSERT_NE(block, nullptr);
    FillPattern(Manager().LockBlock(block, 0, 3000), 3000, 4);
    Manager().UnlockBlock(block, 0, 3000);

    OsGlobalHandle copy = Manager().CopyToHGlobal(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OsGlobalSize(copy), 3000u);
    EXPECT_EQ(FirstPatternMismatch(OsGlobalLock(copy), 3000, 4), 3000u);
    OsGlobalUnlock(copy);

    // Copy in: the handle stays the caller's.
    CMemBlock* copied = Manager().CopyFromHGlobal(&copy, keMemHeap);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(FirstPatternMismatch(Manager().LockBlock(copied, 0, 3000), 3000, 4), 3000u);
    EXPECT_TRUE(Manager().Free(copied));

    // Created from: kind 1 adopts the handle, other kinds copy and free it.
    OsGlobalHandle second = Manager().CopyToHGlobal(block);
    CMemBlock* adopted = Manager().CreateFromHGlobal(&copy, keMemGlobal);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(adopted->GetKind(), keMemGlobal);
    // This lock is left in place on purpose: detaching has to undo it, as the flags check further
    // down shows.
    EXPECT_EQ(FirstPatternMismatch(Manager().LockBlock(adopted, 0, 3000), 3000, 4), 3000u);
    CMemBlock* moved = Manager().CreateFromHGlobal(&second, keMemAuto);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(second, nullptr);
    // The automatic choice for 3000 bytes, far below the threshold, is virtual memory.
    EXPECT_EQ(moved->GetKind(), keMemVirtual);

    // Detached: a global block gives up its own handle.
    OsGlobalHandle own = static_cast<CGlobalMemBlock*>(adopted)->GetHandle();
    EXPECT_EQ(Manager().DetachToHGlobal(&adopted), own);
    EXPECT_EQ(adopted, nullptr);
    EXPECT_EQ(OsGlobalFlags(own) & keGmemLockCountMask, 0u) << "locks undone";
    EXPECT_TRUE(OsGlobalFree(own));
    // A virtual block has no handle of its own to give, so its contents arrive in a new one that
    // the test must free.
    OsGlobalHandle detached = Manager().DetachToHGlobal(&moved);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(FirstPatternMismatch(OsGlobalLock(detached), 3000, 4), 3000u);
    OsGlobalUnlock(detached);
    EXPECT_TRUE(OsGlobalFree(detached));
    EXPECT_TRUE(Manager().Free(block));
}

TEST_F(MemBlockTest, UnusableHandlesAreRejected)
{
    OsGlobalHandle none = nullptr;
    // A handle that exists but holds 0 bytes: not null, and still of no use as contents.
    OsGlobalHandle empty = OsGlobalAlloc(keGmemMoveable, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(CMemBlockManager::IsUsableHGlobal(empty));
    EXPECT_EQ(Manager().CreateFromHGlobal(&none, keMemGlobal), nullptr);
    EXPECT_EQ(Manager().CreateFromHGlobal(&empty, keMemHeap), nullptr);
    EXPECT_EQ(Manager().CopyFromHGlobal(&empty, keMemHeap), nullptr);

    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, 16, false, keMemHeap);
    // Known contents, to show later that a refused attach did not drop the old block first.
    FillPattern(buffer->Lock(0, 16), 16, 5);
    buffer->Unlock(0, 16);
    auto* exchange = static_cast<CBlockBuffer*>(buffer.Get());
    for (OsGlobalHandle* handle : {&none, &empty})
    {
        try
        {
            exchange->AttachHGlobal(handle, keMemHeap, nullptr, 0);
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "accepted an unusable handle";
        }
        catch (const CJException& e)
        {
            EXPECT_EQ(e.GetCode(), 101);
        }
    }
    EXPECT_EQ(FirstPatternMismatch(buffer->Lock(0, 16), 16, 5), 16u) << "old contents kept";
    buffer->Unlock(0, 16);

    IBlockAllocator* allocator = GetBlockAllocator().Get();
    EXPECT_THROW(allocator->CreateBufferFromHGlobal(&empty, keMemHeap, true), CJException);
    // The refusals left the handle with the test, even where taking it over was requested, so it
    // can and must be freed here.
    EXPECT_TRUE(OsGlobalFree(empty));
}

TEST_F(MemBlockTest, BufferFromHGlobalAttachesOrCopies)
{
    OsGlobalHandle handle = OsGlobalAlloc(keGmemMoveable, 777);
    FillPattern(OsGlobalLock(handle), 777, 6);
    OsGlobalUnlock(handle);
    IBlockAllocator* allocator = GetBlockAllocator().Get();

    CBlockBufferPtr copy;
    // Attach takes over the reference the call returns without adding one; adding another would
    // keep the block alive past the test.
    copy.Attach(allocator->CreateBufferFromHGlobal(&handle, keMemHeap, false));
    ASSERT_NE(handle, nullptr);
    CBlockBufferPtr attached;
    // Comes after the copy because it takes the handle away and clears the variable.
    attached.Attach(allocator->CreateBufferFromHGlobal(&handle, keMemGlobal, true));
    EXPECT_EQ(handle, nullptr);
    for (const CBlockBufferPtr* buffer : {&copy, &attached})
    {
        CBlockLock lock(*buffer, 0, 0);
        EXPECT_EQ((*buffer)->GetSize(), 777u);
        EXPECT_EQ(FirstPatternMismatch(lock.GetAddress(), 777, 6), 777u);
    }
    EXPECT_EQ(copy->GetKind(), keMemHeap);
    EXPECT_EQ(attached->GetKind(), keMemGlobal);
    OsGlobalHandle out = static_cast<CBlockBuffer*>(copy.Get())->CopyToHGlobal();
    EXPECT_EQ(FirstPatternMismatch(OsGlobalLock(out), 777, 6), 777u);
    OsGlobalUnlock(out);
    OsGlobalFree(out);
}

// Four threads allocate, fill, check and free at once; every surviving block
// keeps its own thread's bytes and every block is gone at the end.
TEST_F(MemBlockTest, ConcurrentThreadsShareTheManager)
{
    // Each thread counts in a record of its own, so no locking is needed, and the expectations are
    // checked by the main thread at the end.
    struct SThreadResult
    {
        int allocated = 0;
        int checked = 0;
        int mismatches = 0;
        int lockFailures = 0;
    };
    struct SHeld
    {
        CMemBlock* block;
        uint32_t size;
        uint32_t seed;
    };
    auto work = [](uint32_t seed, SThreadResult* result) {
        CMemBlockManager& manager = CMemBlockManager::Instance();
        std::vector<SHeld> blocks;
        // Frees the block even when the lock fails, so one failure does not also show up as a
        // leftover block.
        auto checkAndFree = [&](const SHeld& held) {
            void* bytes = manager.LockBlock(held.block, 0, held.size);
            if (!bytes)
                ++result->lockFailures;
            else if (FirstPatternMismatch(bytes, held.size, held.seed) != held.size)
                ++result->mismatches;
            if (bytes)
                manager.UnlockBlock(held.block, 0, held.size);
            ++result->checked;
            manager.Free(held.block);
        };
        for (uint32_t i = 0; i < 200; ++i)
        {
            // Adding 1 keeps the size above 0, since an empty block could not be locked.
            const uint32_t size = 1 + (PatternByte(i, seed) << 4);
            CMemBlock* block = manager.Allocate(size, false, i % 2 ? keMemHeap : keMemGlobal);
            if (!block)
                continue;
            ++result->allocated;
            void* bytes = manager.LockBlock(block, 0, size);
            if (!bytes)
            {
                ++result->lockFailures;
                manager.Free(block);
                continue;
            }
            // Seeds run from t * 1000 to t * 1000 + 199, so no two blocks share one, within a
            // thread or across threads.
            FillPattern(bytes, size, seed + i);
            manager.UnlockBlock(block, 0, size);
            blocks.push_back({block, size, seed + i});
            // On every third pass a block from the middle is freed, so freeing and allocating
            // overlap between threads. With no failures that frees 67 blocks here and leaves 133
            // for the loop at the end.
            if (i % 3 == 0)
            {
                // A copy and not a reference, because erasing moves the later elements into this
                // place.
                const SHeld victim = blocks[blocks.size() / 2];
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2));
                checkAndFree(victim);
            }
        }
        for (const SHeld& held : blocks)
            checkAndFree(held);
    };
    SThreadResult results[4];
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back(work, t * 1000, &results[t]);
    // All threads must have finished before their records are read or the blocks counted.
    for (std::thread& thread : threads)
        thread.join();
    for (const SThreadResult& r : results)
    {
        EXPECT_EQ(r.allocated, 200);
        // Equal counts mean that each allocated block was also checked and freed once.
        EXPECT_EQ(r.checked, r.allocated);
        EXPECT_EQ(r.mismatches, 0);
        EXPECT_EQ(r.lockFailures, 0);
    }
    EXPECT_EQ(Manager().GetBlockCount(), m_baseline);
}
