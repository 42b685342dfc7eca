// Where drawing goes: the surface, or an image the body made the target.
// The state (DrawTarget, the surface's bitmap while an image stands in its
// place) belongs to the drawing thread and changes with the surface held (TheSurface); the
// window's thread reads it holding it when it paints.
#pragma once

#include "platform.h"
#include "tesselo.h"

namespace tesselo {

// The drawing thread's target: null for the surface. Owned by
// draw_target.cpp; changed by the drawing thread with the surface held
// (EnterSurface).
extern TesseloImage* DrawTarget;
// Whether drawing goes to an image (nothing is marked on the window then).
// Inline: every drawing call asks it.
inline bool DrawingOnImage() { return DrawTarget != nullptr; }
// The device context holding the surface's pixels: SurfaceDC, or while an
// image is the target the one the surface's bitmap waits in (what the window
// shows, or the frames copy, from). With the surface held.
HDC SurfaceBitmapDC();
// The target's rectangle: the client area, or the image's.
RECT TargetRect();
// Puts the surface's bitmap back into SurfaceDC (the teardown's first step).
void RestoreSurfaceTarget();
// Makes the image (null: the surface) the target; false when the context
// the surface's bitmap waits in cannot be made.
bool SwitchTarget(TesseloImage* image);
// Whether the image is the target.
bool IsDrawTarget(const TesseloImage* image);

}  // namespace tesselo
