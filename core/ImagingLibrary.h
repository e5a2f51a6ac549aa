// The imaging library's explicit start and stop, and the process-wide drawing
// defaults kept beside them.
//
// Protocol: the application calls InitImagingLibrary once when the module is
// initialised and ShutdownImagingLibrary when it exits. A second start without
// a stop does nothing; a stop without a start does nothing; start after stop
// rebuilds everything. Both run on the thread that loads the module.
#pragma once

#include "core/SharedTables.h"

class CRenderQuality;

// Builds the shared compositing tables (from the provider when one is given),
// the division table and the shared-object table. Returns 0, or 102 when a
// table cannot be allocated; a failed start leaves the library stopped, so a
// later start tries again.
int InitImagingLibrary(RowOpTableProvider provider = nullptr);

// Releases the shared objects, the rasterizer's row buffer and the tables the
// library built. Returns the row buffer's release result (0).
int ShutdownImagingLibrary();

bool IsImagingLibraryStarted();

// The process-wide default render-quality record: new canvases copy it and
// calls that pass no record use it. Read without a lock.
CRenderQuality* GetDefaultRenderQuality();

// Under the library lock, stores a fill rule in the default record and
// returns the previous one.
int SwapDefaultFillRule(int fillRule);

// The minimum mask size kept beside the default record (always 0.0), and the
// rectangle mask size (the constant 0.0).
double GetMinimumMaskSize();
double GetRectMaskSize();
