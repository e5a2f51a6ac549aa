// Process-wide synchronisation primitives: interlocked counters and a
// re-entrant lock. Implemented in platform/posix and platform/win32.
#pragma once

#include <cstdint>

// Atomic increment/decrement; both return the new value.
int32_t OsInterlockedIncrement(volatile int32_t* value) noexcept;
int32_t OsInterlockedDecrement(volatile int32_t* value) noexcept;

// Re-entrant lock (a thread may enter it again while holding it). The OS
// object lives in the storage below so that no OS header leaks out. Create it
// as a function-local static (or inside one) so that it is built before use.
class COsRecursiveLock
{
public:
    COsRecursiveLock() noexcept;
    ~COsRecursiveLock();
    COsRecursiveLock(const COsRecursiveLock&) = delete;
    COsRecursiveLock& operator=(const COsRecursiveLock&) = delete;

    void Enter() noexcept;
    void Leave() noexcept;

    static constexpr unsigned kStorageSize = 64;

private:
    alignas(16) unsigned char m_storage[kStorageSize];
};

// Scope guard for COsRecursiveLock.
class COsLockGuard
{
public:
    explicit COsLockGuard(COsRecursiveLock& lock) noexcept : m_lock(lock) { m_lock.Enter(); }
    ~COsLockGuard() { m_lock.Leave(); }
    COsLockGuard(const COsLockGuard&) = delete;
    COsLockGuard& operator=(const COsLockGuard&) = delete;

private:
    COsRecursiveLock& m_lock;
};
