// Ids of the control test dialog (CtrlTestDialog.rc).
#pragma once

#define IDD_CTRL_TEST 200

#define IDC_CTRL_BEFORE 1100
#define IDC_CTRL_A 1101
#define IDC_CTRL_B 1102
#define IDC_CTRL_C 1103
#define IDC_CTRL_AFTER 1104
