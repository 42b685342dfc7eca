// What the X screen tells of its pixels: how dense they are, and how large
// the monitor a window goes to is.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace tesselo::platform::x11 {

// The screen's resolution in dots per inch: the desktop's Xft.dpi resource,
// else the physical size of the RandR output (the primary one, or the first
// that shows), else, where the output does not know its size, the screen's
// as the core protocol gives it; 0 when none tells.
double ScreenDpi(Display* display);
// Xft.dpi in resources as the RESOURCE_MANAGER property holds them; 0 when
// absent or no positive number.
double DpiResource(const std::string& resources);

// The size in pixels of the monitor windows go to (the RandR output above),
// or of the whole screen where RandR names none.
void MonitorSize(Display* display, int* width, int* height);

// The factor a window starts at on its own (view.h): the one nearest the
// screen's density, no larger than lets a window of that size (its frame
// included) fit on the monitor.
int ScreenFactor(Display* display, int windowWidth, int windowHeight);

}  // namespace tesselo::platform::x11
