// Default missing-row reporter of the Windows build: a message box with an
// OK button and a warning icon, no owner.
#include "platform/win32/Framework.h"

void ShowMissingRowOpBox(const char* caption, const char* text)
{
    AfxShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}
