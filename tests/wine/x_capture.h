// Reading windows of an X display directly, fast enough to poll every few
// milliseconds: finding a window by its name and taking its picture.
#pragma once

#include <cstdint>
#include <string>

#include "png_io.h"

namespace wine_host {

struct XConnection;  // an open display; owned by whoever opened it

XConnection* OpenDisplay(const std::string& display);
void CloseDisplay(XConnection* connection);

// The first window (searched from the root down) named `name`, or 0.
unsigned long FindWindowNamed(XConnection* connection, const std::string& name);

// The window's picture; false when the window is gone or not shown.
bool CaptureWindow(XConnection* connection, unsigned long window, tesselo::image::Image& picture);

}  // namespace wine_host
