#include "platform/OsSync.h"

#include <windows.h>
#include <new>

static_assert(sizeof(CRITICAL_SECTION) <= COsRecursiveLock::kStorageSize, "lock storage too small");

int32_t OsInterlockedIncrement(volatile int32_t* value) noexcept
{
    return InterlockedIncrement(reinterpret_cast<volatile LONG*>(value));
}

int32_t OsInterlockedDecrement(volatile int32_t* value) noexcept
{
    return InterlockedDecrement(reinterpret_cast<volatile LONG*>(value));
}

static CRITICAL_SECTION* Section(unsigned char* storage)
{
    return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

COsRecursiveLock::COsRecursiveLock() noexcept
{
    InitializeCriticalSection(new (m_storage) CRITICAL_SECTION);
}

COsRecursiveLock::~COsRecursiveLock()
{
    DeleteCriticalSection(Section(m_storage));
}

void COsRecursiveLock::Enter() noexcept
{
    EnterCriticalSection(Section(m_storage));
}

void COsRecursiveLock::Leave() noexcept
{
    LeaveCriticalSection(Section(m_storage));
}
