#include "ui/win32/SharpenDialogRunner.h"

#include "filter/SharpenCommand.h"
#include "ui/win32/SharpenDlg.h"
#include "ui/win32/SharpenPanelDlg.h"

int RunSharpenDialog(const CFilterDialogRequest& request)
{
    if (!request.command || !request.adapter)
        return -1;
    try
    {
        // The panel outlives the dialog that shows it.
        CSharpenPanelDlg panel;
        CSharpenDlg dialog;
        dialog.SetCommand(request.command);
        dialog.SetAdapter(request.adapter);
        dialog.SetPanel(&panel);
        dialog.SetRequestedSize(request.width, request.height);
        dialog.SetPresetsShown(request.presetsShown);
        dialog.SetZoomFloor(request.zoomFloor);
        return static_cast<int>(dialog.DoModal());
    }
    catch (...)
    {
        return -1;
    }
}

namespace
{

// The module's own copy of this file registers the dialog as it loads.
struct CSharpenDialogRegistrar
{
    CSharpenDialogRegistrar() { SetFilterDialog(&RunSharpenDialog); }
};
const CSharpenDialogRegistrar g_sharpenDialogRegistrar;

}  // namespace
