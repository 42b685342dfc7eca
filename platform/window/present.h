// What the drawing side needs of the window system: a window's device
// context draws on the window's shown pixels and hands each changed
// rectangle to the back end to show.
#pragma once

#include <windows.h>

#include <span>

namespace tesselo::platform {

// Shows rectangles (client coordinates) of the window's shown pixels on
// screen, all in one go; parts outside the client are left out. A window that
// no longer exists is ignored.
void PresentWindow(HWND window, std::span<const RECT> rects);
inline void PresentWindow(HWND window, const RECT& rect) { PresentWindow(window, {&rect, 1}); }

// A thread that marks windows of other threads does not wake them per mark:
// they are woken when it calls this, which it does as it goes to sleep, so
// that a frame is shown once, whole. Windows never wait longer than
// kShowWithinMs after their first such mark.
void AnnounceMarks();
constexpr int kShowWithinMs = 16;

}  // namespace tesselo::platform
