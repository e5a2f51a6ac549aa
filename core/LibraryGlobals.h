// Access to the library's process-wide objects, all defined in one file
// (core/LibraryGlobals.cpp) so their construction order is fixed.
#pragma once

class COsRecursiveLock;
class CRenderQuality;

COsRecursiveLock& GetLibraryLock();
CRenderQuality& GetDefaultRenderQualityRecord();
int& GetMinimumMaskSizeValue();
