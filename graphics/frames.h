// Whole frames: once the body shows frames with ShowFrame, the window shows
// a copy of the surface taken at the last one, and the drawing operations'
// marks wait for the next. All of it is guarded by the surface guard
// (TheSurface).
#pragma once

#include "platform.h"

namespace tesselo {

// The frame's copy of the surface: holds the last frame's bitmap once the
// first frame is shown, null before. Owned by frames.cpp; guarded by the
// surface guard.
extern HDC FrameDC;
// Whether the body shows whole frames; with the surface guard held. Inline:
// every drawing call asks it.
inline bool ShowingFrames() { return FrameDC != nullptr; }
// Adds a rectangle (corners in either order) of the surface to what the
// next frame copies; with the surface guard held.
void MarkForFrame(RECT r);
// What the window shows from: the last frame once there is one, else the
// surface. With the surface guard held.
HDC ShownSurface();
// Deletes the frame's copy at the teardown; with the surface guard held.
void ReleaseFrames();

}  // namespace tesselo
