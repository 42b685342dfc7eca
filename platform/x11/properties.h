// What a top-level window tells the window manager: its fixed size, its
// buttons, the protocols it answers and its caption; and full screen, asked
// of the window manager and read back.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace tesselo::platform::x11 {

struct Atoms {
  explicit Atoms(Display* display);
  Atom protocols, deleteWindow, ping, utf8String, netName, netIconName, motifHints, netPid;
  Atom netState, netFullScreen, netCheck;
};

// Size hints (minimum = maximum: no resizing, no maximise), the caption's
// buttons (close and minimise), the protocols and the class. The position
// (x, y) is the outer corner's.
void DescribeTopLevel(Display* display, const Atoms& atoms, ::Window window, int x, int y,
                      int width, int height);

// The size hints alone: a fixed size (minimum = maximum) of width x height,
// or none at all (`fixed` false: full screen takes the monitor's size).
void SetSizeLimits(Display* display, ::Window window, int width, int height, bool fixed);

// Whether a window manager that follows the desktop's conventions runs (it
// names its check window on the root).
bool WindowManagerRuns(Display* display, const Atoms& atoms);
// Asks the window manager to show the mapped window full screen (on) or as
// before; the window's state property tells when it has.
void AskFullScreen(Display* display, const Atoms& atoms, ::Window window, bool on);
// Whether the window's state property says full screen.
bool FullScreenState(Display* display, const Atoms& atoms, ::Window window);

// The caption from code page 1251 text, as UTF-8 and as Latin-1.
void SetCaption(Display* display, const Atoms& atoms, ::Window window, const std::string& text1251);

}  // namespace tesselo::platform::x11
