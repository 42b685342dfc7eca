// A rectangle of a window's client to show, with its pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tesselo::platform {

// `origin` is the rectangle's top-left pixel in rows of 0x00RRGGBB,
// `stride` pixels apart.
struct Piece {
  const uint32_t* origin;
  size_t stride;
  RECT rect;
};

}  // namespace tesselo::platform
