// What one run of a processing command works on, and the shared holder of
// the job's lock.
#pragma once

#include "core/Progress.h"
#include "core/RasterImage.h"
#include "platform/OsMessages.h"
#include "platform/OsSync.h"

#include <cstdint>

// Shares one heap object between holders. The use count says how many
// holders own the object (it is deleted at 0), the holder count how many
// keep the count record (freed at 0). Both move with interlocked operations,
// so holders may be released on different threads.
template <class T>
class CSharedHolder
{
public:
    CSharedHolder() noexcept = default;
    // Takes over object (new); null gives an empty holder. Throws
    // std::bad_alloc, with object deleted, when the counts cannot be made.
    explicit CSharedHolder(T* object)
    {
        if (object == nullptr)
            return;
        try
        {
            m_counts = new CCounts{object, 1, 1};
        }
        catch (...)
        {
            delete object;
            throw;
        }
    }
    CSharedHolder(const CSharedHolder& other) noexcept : m_counts(other.m_counts) { AddRef(); }
    CSharedHolder& operator=(const CSharedHolder& other) noexcept
    {
        if (other.m_counts != m_counts)
        {
            CCounts* previous = m_counts;
            m_counts = other.m_counts;
            AddRef();
            Release(previous);
        }
        return *this;
    }
    ~CSharedHolder() { Reset(); }

    // Drops this holder's share; the last one deletes the object.
    void Reset() noexcept
    {
        Release(m_counts);
        m_counts = nullptr;
    }

    T* Get() const noexcept { return m_counts != nullptr ? m_counts->object : nullptr; }
    int32_t GetUseCount() const noexcept { return m_counts != nullptr ? m_counts->uses : 0; }

private:
    struct CCounts
    {
        T* object;
        volatile int32_t uses;
        volatile int32_t holders;
    };

    void AddRef() noexcept
    {
        if (m_counts == nullptr)
            return;
        OsInterlockedIncrement(&m_counts->holders);
        OsInterlockedIncrement(&m_counts->uses);
    }
    static void Release(CCounts* counts) noexcept
    {
        if (counts == nullptr)
            return;
        if (OsInterlockedDecrement(&counts->uses) == 0)
        {
            delete counts->object;
            counts->object = nullptr;
        }
        if (OsInterlockedDecrement(&counts->holders) == 0)
            delete counts;
    }

    CCounts* m_counts = nullptr;
};

// One run: the images (views for a preview run, owned elsewhere), the
// tracker that reports it and the window that hears of it. Copies share the
// job's lock; no run takes the lock.
class CCommandJob
{
public:
    // No images, no tracker, no window, a fresh lock.
    CCommandJob();
    CCommandJob(const CCommandJob& other) = default;
    CCommandJob& operator=(const CCommandJob& other) = default;
    ~CCommandJob() { ReleaseLock(); }

    // Drops this job's share of the lock.
    void ReleaseLock() noexcept { m_lock.Reset(); }
    // Null after ReleaseLock.
    COsRecursiveLock* GetLock() const noexcept { return m_lock.Get(); }
    int32_t GetLockUseCount() const noexcept { return m_lock.GetUseCount(); }

    CRasterImage* source = nullptr;
    CRasterImage* result = nullptr;
    CRasterImage* mask = nullptr;
    CProgressTracker* tracker = nullptr;
    OsWindow window = nullptr;

private:
    CSharedHolder<COsRecursiveLock> m_lock;
};
