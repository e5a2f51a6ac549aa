/*
 * Builds the process-wide drawing tables at start and releases them at stop; one flag turns a
 * repeated start or stop into a no-op. The flag itself has no lock. The functions after the stop
 * hand out or change drawing defaults and do not check the flag.
 */
#include "core/ImagingLibrary.h"

#include "core/JResult.h"
#include "core/LibraryGlobals.h"
#include "core/RasterRowBuffer.h"
#include "core/RenderQuality.h"
#include "platform/OsSync.h"

#include <new>

namespace
{
// Reference-counted objects the library shares for its lifetime. The system
// registers none: the slot count is fixed at 0, so the array is never
// allocated and the table stays empty.
struct CSharedObject
{
    virtual ~CSharedObject() = default;
    virtual int Release() = 0;
};

constexpr int kSharedObjectSlots = 0;

bool g_started = false;
CSharedObject** g_sharedObjects = nullptr;
int g_sharedObjectsInUse = 0;
}  // namespace

int InitImagingLibrary(RowOpTableProvider provider)
{
    if (g_started)
        return 0;
    if (InitRowOpTables(provider) != 0)
        return keErrOutOfMemory;
    if (BuildDivisionTable() == nullptr)
        return keErrOutOfMemory;
    if (kSharedObjectSlots > 0)
    {
        g_sharedObjects = new (std::nothrow) CSharedObject*[kSharedObjectSlots]();
        if (g_sharedObjects == nullptr)
            return keErrInvalidArgument;
    }
    g_sharedObjectsInUse = 0;
    // Set last, so each early return above leaves the library stopped and the next call starts
    // over.
    g_started = true;
    return 0;
}

int ShutdownImagingLibrary()
{
    if (!g_started)
        return 0;
    if (g_sharedObjects != nullptr)
    {
        for (int i = 0; i < kSharedObjectSlots; ++i)
        {
            if (g_sharedObjects[i] != nullptr)
                g_sharedObjects[i]->Release();
        }
        delete[] g_sharedObjects;
        g_sharedObjects = nullptr;
    }
    g_sharedObjectsInUse = 0;
    // Kept until the end, so the blend tables are freed and the flag cleared whatever the row
    // buffer reports.
    const int result = FreeRasterRowBuffer();
    FreeBlendTables();
    g_started = false;
    return result;
}

bool IsImagingLibraryStarted()
{
    return g_started;
}

CRenderQuality* GetDefaultRenderQuality()
{
    return &GetDefaultRenderQualityRecord();
}

int SwapDefaultFillRule(int fillRule)
{
    // The lock makes reading the old rule and storing the new one a single step for other holders
    // of the same lock.
    COsLockGuard guard(GetLibraryLock());
    return GetDefaultRenderQualityRecord().SetFillRule(fillRule);
}

double GetMinimumMaskSize()
{
    return static_cast<double>(GetMinimumMaskSizeValue());
}

double GetRectMaskSize()
{
    return 0.0;
}
