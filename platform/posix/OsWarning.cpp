#include "platform/OsWarning.h"

// No window system to show it in; callers that want the text install their
// own reporter.
void OsShowWarning(const char*, const char*) noexcept {}
