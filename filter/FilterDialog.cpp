/*
 * Holds one process-wide function pointer without a lock; a later registration replaces it.
 */
#include "filter/FilterDialog.h"

namespace
{
FilterDialogFn g_filterDialog = nullptr;
}

void SetFilterDialog(FilterDialogFn dialog)
{
    g_filterDialog = dialog;
}

FilterDialogFn GetFilterDialog()
{
    return g_filterDialog;
}
