// A warning shown to the person at the machine, for faults that code cannot
// report through a result (a row operation missing for a pair of formats).
// On Windows a message box with an OK button and a warning icon, no owner;
// without a window system nothing is shown.
// Implemented in platform/posix and platform/win32.
#pragma once

void OsShowWarning(const char* caption, const char* text) noexcept;
