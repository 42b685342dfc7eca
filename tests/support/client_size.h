// The size of the client area of a 600 x 400 window (the library's host
// window, and the window tests' own), from the platform's frame metrics.
#pragma once

#include "window/metrics.h"

namespace test_support {

constexpr int kOuterWidth = 600;
constexpr int kOuterHeight = 400;
constexpr int kClientWidth = kOuterWidth - 2 * tesselo::platform::kFrameWidth;
constexpr int kClientHeight =
    kOuterHeight - tesselo::platform::kCaptionHeight - 2 * tesselo::platform::kFrameWidth;

}  // namespace test_support
