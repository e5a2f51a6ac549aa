// The filter's dialog lives in the user-interface layer, above this one: the
// module registers it at load and DoFilter runs it through this seam.
#pragma once

class CSharpenCommand;
class CHostImageAdapter;

// What the filter application hands its dialog.
struct CFilterDialogRequest
{
    CSharpenCommand* command = nullptr;
    CHostImageAdapter* adapter = nullptr;
    int width = 800;
    int height = 600;
    bool presetsShown = true;
    // The preview starts at a zoom of at least 100 %.
    bool zoomFloor = true;
};

// The dialog's end code for OK.
constexpr int kFilterDialogOK = 1;

// Runs the dialog modally on the host's thread and answers its end code;
// on OK the adapter's working image holds the last whole-image result.
using FilterDialogFn = int (*)(const CFilterDialogRequest& request);

void SetFilterDialog(FilterDialogFn dialog);
// Null until the module registers one.
FilterDialogFn GetFilterDialog();
