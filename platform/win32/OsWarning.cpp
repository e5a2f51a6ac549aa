#include "platform/OsWarning.h"

#include "platform/win32/Framework.h"

// Through the framework's message box, so that tests can capture it.
void OsShowWarning(const char* caption, const char* text) noexcept
{
    AfxShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}
