// Pixels that a thread other than the window's own presents: copied aside
// under the window's queue mutex, for the window's thread to send on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace tesselo::platform {

struct Window;

struct Handover {
  RECT rect;
  std::vector<uint32_t> pixels;  // the rectangle's rows, its width apart
};

// With the window's queue mutex held: copies the rectangle of the window's
// shown pixels to the end of `waiting`. At most a few wait; past that they
// merge into one of the whole client area.
void HandOverLocked(const Window& window, const RECT& rect, std::vector<Handover>& waiting);

}  // namespace tesselo::platform
