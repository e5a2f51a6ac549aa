// The library's process-wide objects, in the order they must be built at
// module load (and destroyed, in reverse, at unload). They are constructed
// before every other static object of the module, so anything built at load
// may use them, and they outlive the application object at unload.
#include "core/LibraryGlobals.h"

#include "core/CpuFeatures.h"
#include "core/FixedConeTable.h"
#include "core/JResult.h"
#include "core/MemBlock.h"
#include "core/RenderQuality.h"
#include "core/RowBlend.h"
#include "platform/OsSync.h"

#define LIBRARY_GLOBAL __attribute__((init_priority(200)))

// 1. The shared out-of-memory error: stands in when an error object cannot be
//    allocated, so it must exist before any result can fail.
LIBRARY_GLOBAL static CJException g_outOfMemoryError(keErrOutOfMemory, 0, false, false, 0, 0);

// 1b. The global blend operation (Over), which painters composite through when
//     no compositing operation is set. It holds no resources.
LIBRARY_GLOBAL static CRowOpBlend g_globalBlendOp(keCompositeOver);

// 2. The library lock, guarding the default fill rule.
LIBRARY_GLOBAL static COsRecursiveLock g_libraryLock;

// 3. The default render-quality record, and the mask size kept beside it.
LIBRARY_GLOBAL static CRenderQuality g_defaultRenderQuality;
static int g_minimumMaskSize = 0;

// 3b. The antialias resolve's fixed cone table, then its kernel-cache lock.
namespace
{
struct CFixedConeAtLoad
{
    CFixedConeTable table;
    CFixedConeAtLoad() { BuildFixedConeTable(&table); }
};
}  // namespace
LIBRARY_GLOBAL static CFixedConeAtLoad g_fixedConeTable;
LIBRARY_GLOBAL static COsRecursiveLock g_resolveKernelLock;

// 4. The processor-capability probe, run at load so that later readers never
//    race on the first call.
namespace
{
struct CCpuProbeAtLoad
{
    CCpuProbeAtLoad() { GetCpuFeatures(); }
};
}  // namespace
LIBRARY_GLOBAL static CCpuProbeAtLoad g_cpuProbe;

// 5. The module's block allocator and the empty holder meaning "no buffer".
namespace
{
struct CAllocatorHolder
{
    CBlockAllocatorPtr allocator;
    CAllocatorHolder() { CreateBlockAllocator(allocator); }
};
}  // namespace
LIBRARY_GLOBAL static CAllocatorHolder g_blockAllocator;
LIBRARY_GLOBAL static const CBlockBufferPtr g_emptyBlockBuffer;

CJException& GetOutOfMemoryException()
{
    return g_outOfMemoryError;
}

CRowOpBlend& GetGlobalBlendOp()
{
    return g_globalBlendOp;
}

COsRecursiveLock& GetLibraryLock()
{
    return g_libraryLock;
}

CRenderQuality& GetDefaultRenderQualityRecord()
{
    return g_defaultRenderQuality;
}

const CFixedConeTable& GetFixedConeTable()
{
    return g_fixedConeTable.table;
}

COsRecursiveLock& GetResolveKernelLock()
{
    return g_resolveKernelLock;
}

int& GetMinimumMaskSizeValue()
{
    return g_minimumMaskSize;
}

CBlockAllocatorPtr& GetBlockAllocator()
{
    return g_blockAllocator.allocator;
}

const CBlockBufferPtr& GetEmptyBlockBuffer()
{
    return g_emptyBlockBuffer;
}
