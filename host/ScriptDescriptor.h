// The host's scripting descriptor: whether its procs may be used, whether
// the host asks for the dialog, and the closing of a read or a write.
//
// Protocol: reading opens the descriptor handle with a zero-ended key list,
// walks the keys, then CloseScriptReader closes the token and disposes the
// handle. Writing opens a token, puts the values, then CloseScriptWriter
// disposes the old handle and stores the one the host closes into.
#pragma once

#include <cstdint>

#include "host/PluginInterface.h"

// The read suite at version 0 with more than 17 procs, all 18 set; the
// write suite at version 0 with more than 15 procs and the open, close,
// integer, float and boolean procs set.
bool DescriptorProcsAvailable(const PIDescriptorParameters* parameters);

// playInfo asks for the dialog (1).
bool IsDialogRequested(const PIDescriptorParameters* parameters);

// Closes the read token (when there is one), disposes the descriptor handle
// and sets it and the token to none. Returns the close result (0 when
// nothing was closed).
int16_t CloseScriptReader(PIDescriptorParameters* parameters, const HandleProcs* procs, PIReadDescriptor& token);

// Disposes the old descriptor handle, closes the write token into a new one
// stored in the descriptor, sets recordInfo to 0 and the token to none.
// Returns the close result (0 when nothing was closed).
int16_t CloseScriptWriter(PIDescriptorParameters* parameters, const HandleProcs* procs, PIWriteDescriptor& token);
