// What the demo's window shows, as the suites that run the real demo on a
// display look at it.
#pragma once

#include <cstdint>

#include "client_size.h"
#include "picture.h"

namespace test_support {

inline constexpr char kDemoTitle[] = "Ravex Tesselo using example (press Esc to exit)";
inline constexpr uint32_t kSky = 0x000080;  // the demo's dark blue as a shown pixel

// The leftmost column of the launcher: the first pixel in the field, on the
// row just above the ground, that is not sky; -1 when the picture is not
// the client area or shows none.
inline int LauncherLeft(const Picture& p) {
  if (p.width != kClientWidth || p.height != kClientHeight) return -1;
  for (int x = 50; x < 300; ++x)
    if (p.At(x, 290) != kSky) return x;
  return -1;
}

}  // namespace test_support
