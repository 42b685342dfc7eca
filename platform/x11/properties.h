// What a top-level window tells the window manager: its fixed size, its
// buttons, the protocols it answers and its caption.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace tesselo::platform::x11 {

struct Atoms {
  explicit Atoms(Display* display);
  Atom protocols, deleteWindow, ping, utf8String, netName, netIconName, motifHints, netPid;
};

// Size hints (minimum = maximum: no resizing, no maximise), the caption's
// buttons (close and minimise), the protocols and the class. The position
// (x, y) is the outer corner's.
void DescribeTopLevel(Display* display, const Atoms& atoms, ::Window window, int x, int y,
                      int width, int height);

// The caption from code page 1251 text, as UTF-8 and as Latin-1.
void SetCaption(Display* display, const Atoms& atoms, ::Window window, const std::string& text1251);

}  // namespace tesselo::platform::x11
