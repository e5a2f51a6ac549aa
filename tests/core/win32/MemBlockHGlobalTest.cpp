// Global-memory blocks and temporary files against the real Win32 calls.
#include "core/MemBlock.h"

#include "core/MemBlockTestSupport.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace
{
CMemBlockManager& Manager()
{
    return CMemBlockManager::Instance();
}
}  // namespace

TEST(MemBlockHGlobalTest, GlobalBlocksAreMovableHandles)
{
    CMemBlock* block = Manager().Allocate(4096, true, keMemGlobal);
    ASSERT_NE(block, nullptr);
    HGLOBAL handle = static_cast<HGLOBAL>(static_cast<CGlobalMemBlock*>(block)->GetHandle());
    void* bytes = Manager().LockBlock(block, 0, 4096);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(GlobalHandle(bytes), handle);
    EXPECT_NE(static_cast<void*>(handle), bytes) << "a movable handle is not its address";
    EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 1u);
    EXPECT_GE(GlobalSize(handle), 4096u);
    EXPECT_TRUE(AllZero(bytes, 4096));

    // A stale last error must not make a successful unlock look failed.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Manager().UnlockBlock(block, 0, 4096));
    EXPECT_EQ(block->GetLockCount(), 0);
    EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 0u);
    EXPECT_TRUE(Manager().Free(block));
}

TEST(MemBlockHGlobalTest, UnlockingAnUnlockedHandleFails)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(GlobalLock(handle), nullptr);
    EXPECT_TRUE(OsGlobalUnlock(handle));
    EXPECT_FALSE(OsGlobalUnlock(handle));
    GlobalFree(handle);
}

TEST(MemBlockHGlobalTest, AdoptedHandleKeepsItsLocks)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 300);
    ASSERT_NE(handle, nullptr);
    FillPattern(GlobalLock(handle), 300, 9);  // left locked once by the caller
    OsGlobalHandle caller = handle;
    CMemBlock* block = Manager().CreateFromHGlobal(&caller, keMemGlobal);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(caller, nullptr);
    EXPECT_EQ(static_cast<CGlobalMemBlock*>(block)->GetHandle(), handle);
    EXPECT_EQ(block->GetLockCount(), 1);
    EXPECT_EQ(block->GetSize(), GlobalSize(handle));

    // Detaching undoes every lock and hands back the same handle.
    EXPECT_EQ(Manager().DetachToHGlobal(&block), handle);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(FirstPatternMismatch(GlobalLock(handle), 300, 9), 300u);
    GlobalUnlock(handle);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(MemBlockHGlobalTest, BufferExchangeWithRealHandles)
{
    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, 1000, false, keMemVirtual);
    FillPattern(buffer->Lock(0, 1000), 1000, 10);
    buffer->Unlock(0, 1000);
    auto* exchange = static_cast<CBlockBuffer*>(buffer.Get());

    HGLOBAL copy = static_cast<HGLOBAL>(exchange->CopyToHGlobal());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GlobalSize(copy), 1000u);
    EXPECT_EQ(FirstPatternMismatch(GlobalLock(copy), 1000, 10), 1000u);
    GlobalUnlock(copy);

    EXPECT_EQ(exchange->ChangeKind(keMemGlobal), keMemGlobal);
    HGLOBAL detached = static_cast<HGLOBAL>(exchange->DetachToHGlobal());
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(buffer->GetKind(), 0);
    EXPECT_EQ(FirstPatternMismatch(GlobalLock(detached), 1000, 10), 1000u);
    GlobalUnlock(detached);

    OsGlobalHandle attach = copy;
    exchange->AttachHGlobal(&attach, keMemGlobal, nullptr, 0);
    EXPECT_EQ(attach, nullptr);
    EXPECT_EQ(buffer->GetKind(), keMemGlobal);
    EXPECT_EQ(FirstPatternMismatch(buffer->Lock(0, 1000), 1000, 10), 1000u);
    buffer->Unlock(0, 1000);
    GlobalFree(detached);
}

TEST(MemBlockHGlobalTest, TempFileExistsOnlyWhileTheBlockLives)
{
    CPrivateTempFolder temp;
    CMemBlock* block = Manager().Allocate(100, true, keMemTempFile);
    ASSERT_NE(block, nullptr);
    const std::string name = static_cast<CTempFileMemBlock*>(block)->GetFileName();
    EXPECT_NE(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(temp.TempBlockFiles().size(), 1u);
    // Opened unshared: nobody else can open it meanwhile.
    HANDLE other = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE)
        CloseHandle(other);

    EXPECT_TRUE(Manager().Free(block));
    EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(temp.TempBlockFiles().empty());
}
