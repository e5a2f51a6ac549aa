// Access to the library's process-wide objects, all defined in one file
// (core/LibraryGlobals.cpp) so their construction order is fixed.
#pragma once

class COsRecursiveLock;
class CRenderQuality;
struct CFixedConeTable;

COsRecursiveLock& GetLibraryLock();
CRenderQuality& GetDefaultRenderQualityRecord();
int& GetMinimumMaskSizeValue();
// The antialias resolve's fixed cone table and the lock of its kernel cache.
const CFixedConeTable& GetFixedConeTable();
COsRecursiveLock& GetResolveKernelLock();
