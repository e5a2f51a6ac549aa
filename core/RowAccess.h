// Row access to raster images: row locks, the row cache of view formats and
// channel views, and the row feed into span sinks.
//
// Protocol: lock a span of one view row (CRasterImage::LockRow), read or
// write it, unlock it (CRasterImage::UnlockRow). Without a view format the
// lock is the stored pixels and unlocking may be skipped. With a view format
// or channel view the lock is a cache buffer in the view format, loaded by
// the load converter at the first lock and written back by the store
// converter at the last unlock. A row locked twice must use the same span.
// The cache keeps one spare buffer, so locking rows one after another
// allocates at most once when each is unlocked before the next is locked.
#pragma once

#include <cstdint>

#include "core/RasterImage.h"

class ISpanSink;

// One row of the cache (one per view row, plus the spare after the last).
struct CRowCacheEntry
{
    uint8_t* buffer;  // null when the row is not cached
    int offset;       // byte offset of the span inside the stored row
    int width;        // span width in pixels
    int lockCount;
    int capacity;  // pixels the buffer holds (at least width)
};

// A lock of one whole view row, released by Release or the destructor.
class CRowLock
{
public:
    // Locks row y when the image has pixels and y lies in the view (else
    // nothing is locked); a failing lock is thrown as CJException.
    CRowLock(const CRasterImage& image, int y);
    ~CRowLock() { Release(); }
    CRowLock(const CRowLock&) = delete;
    CRowLock& operator=(const CRowLock&) = delete;

    // Clears the pointer and unlocks the row of a row cache.
    void Release();

    uint8_t* GetPixels() const { return m_pixels; }
    int GetRow() const { return m_y; }

private:
    uint8_t* m_pixels = nullptr;
    int m_y = 0;
    const CRasterImage* m_image = nullptr;
};

// Places the image's view at (x, y), clips it by the clip rectangle (when
// given) and hands each row's pixels inside it to the sink as coverage bytes
// (AddCoverageSpan), unlocking each row after the call. The view format must
// have 8 bits per pixel (101 otherwise); lock errors are passed on.
CJResult FeedImageToSpanSink(ISpanSink& sink, const CRasterImage& image, int x, int y, const CIntRect* clip);
