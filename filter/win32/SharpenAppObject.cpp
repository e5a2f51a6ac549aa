// The module's application object and its loader entry.
#include "filter/SharpenApp.h"

#include "platform/win32/Framework.h"

CSharpenApp SharpenAppObject;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    return AfxDllMain(module, reason);
}
