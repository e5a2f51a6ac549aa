// The filter's dialog as the filter application runs it (FilterDialogFn).
#pragma once

#include "filter/FilterDialog.h"

// Builds the dialog and its panel over the request, runs it modally and
// answers its end code (kFilterDialogOK for OK; -1 when it could not run).
int RunSharpenDialog(const CFilterDialogRequest& request);
