/*
 * Atomic counters and a lock that one thread may enter repeatedly, whose pthread mutex lives in
 * raw bytes inside the lock object.
 */
#include "platform/OsSync.h"

#include <new>
#include <pthread.h>

// With smaller storage, the placement new in the constructor would write past m_storage.
static_assert(sizeof(pthread_mutex_t) <= COsRecursiveLock::kStorageSize, "lock storage too small");

int32_t OsInterlockedIncrement(volatile int32_t* value) noexcept
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

int32_t OsInterlockedDecrement(volatile int32_t* value) noexcept
{
    // Answers the new value, so the caller that takes a count from 1 to 0 gets 0.
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

static pthread_mutex_t* Mutex(unsigned char* storage)
{
    return reinterpret_cast<pthread_mutex_t*>(storage);
}

COsRecursiveLock::COsRecursiveLock() noexcept
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A default mutex could hang a thread that enters twice.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (m_storage) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

COsRecursiveLock::~COsRecursiveLock()
{
    pthread_mutex_destroy(Mutex(m_storage));
}

void COsRecursiveLock::Enter() noexcept
{
    pthread_mutex_lock(Mutex(m_storage));
}

void COsRecursiveLock::Leave() noexcept
{
    pthread_mutex_unlock(Mutex(m_storage));
}
