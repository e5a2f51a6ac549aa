// Ids of the preview test dialog and its panel (PreviewTestDialog.rc).
#pragma once

#define IDD_PREVIEW_TEST 300
#define IDD_PREVIEW_TEST_PANEL 301
#define IDC_PANEL_TIPPED 1200
#define IDC_PANEL_LONG_TIP 1201
