// What the drawing side needs of the window system: a window's device
// context draws on the window's shown pixels and hands each changed
// rectangle to the back end to show.
#pragma once

#include <windows.h>

namespace platform {

// Shows the rectangle (client coordinates, already clipped to the client) of
// the window's shown pixels on screen. A window that no longer exists is ignored.
void PresentWindow(HWND window, const RECT& rect);

}  // namespace platform
