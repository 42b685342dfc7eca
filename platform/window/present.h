// What the drawing side needs of the window system: a window's device
// context draws on the window's shown pixels and hands each changed
// rectangle to the back end to show.
#pragma once

#include <windows.h>

#include <span>

namespace platform {

// Shows rectangles (client coordinates) of the window's shown pixels on
// screen, all in one go; parts outside the client are left out. A window that
// no longer exists is ignored.
void PresentWindow(HWND window, std::span<const RECT> rects);
inline void PresentWindow(HWND window, const RECT& rect) { PresentWindow(window, {&rect, 1}); }

}  // namespace platform
