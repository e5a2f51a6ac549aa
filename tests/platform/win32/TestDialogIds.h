// Ids of the test program's resources (TestDialogs.rc).
#pragma once

// Numbers the dialogs, accelerators, strings, controls and commands that the tests look up; the
// values must agree with the resource script built into the test program.
#define IDD_TEST 100
#define IDD_TEST_CHILD 110
#define IDR_TEST_ACCEL 120
#define IDS_TEST_TEXT 130
#define IDS_TEST_WIDE 131

#define IDC_TEST_EDIT 101
#define IDC_TEST_DRAWN 102
#define IDC_TEST_CHECK 103
#define IDC_TEST_LABEL 104
#define IDC_TEST_PLAIN 105
#define IDC_CHILD_EDIT 111

#define ID_TEST_ACCEL_CMD 40001
#define ID_TEST_TOOL_CHECKED 40010
#define ID_TEST_TOOL_HANDLED 40011
#define ID_TEST_TOOL_UNHANDLED 40012
