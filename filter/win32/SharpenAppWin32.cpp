#include "filter/SharpenApp.h"

#include "host/win32/AboutDlg.h"
#include "platform/win32/Framework.h"

void CSharpenApp::ShowUnsupportedFormat()
{
    AfxShowMessageBox(nullptr, kUnsupportedFormatText, kUnsupportedFormatTitle, MB_OK);
}

void CSharpenApp::ShowAboutBox(void*)
{
    // The box has no owner; texts come from this module's version block.
    ShowModuleAboutBox(AfxGetResourceHandle(), AfxGetInstanceHandle(), nullptr);
}
