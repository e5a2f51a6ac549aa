// A window's pixels as the screen shows them, its children included, for
// pictures people look at. Needs a display: Wine's null driver has none.
#pragma once

#include "tools/testhost/PngIo.h"

#include <windows.h>

bool CaptureWindow(HWND window, CHostImage& image);
