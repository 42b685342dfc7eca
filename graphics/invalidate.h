// Marking what a drawing operation changed, for the window's thread to copy.
#pragma once

#include <cstdint>

#include "platform.h"

namespace tesselo {

// Marks the rectangle left, top, right, bottom (right and bottom exclusive;
// corners in either order) of the main window for painting.
void Invalidate(int64_t left, int64_t top, int64_t right, int64_t bottom);
// Marks the rectangle as Invalidate does; with a pen wider than one pixel,
// ordered and grown on every side by what the pen draws beyond it.
void InvalidateStroked(int64_t left, int64_t top, int64_t right, int64_t bottom);
// Marks the whole client area.
void InvalidateAll();
// Marks the window's pixels that show the surface rectangle (corners in
// either order), whatever the window's scale: where every mark of the
// surface reaches the window.
void MarkOnWindow(RECT surface);

}  // namespace tesselo
