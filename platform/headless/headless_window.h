// The headless back end's windows, as its controls see them: the screen of
// each, what covers it and whether it has the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../window/window.h"

namespace tesselo::platform {

// What the screen shows where another window covers this one.
constexpr uint32_t kCoverPixel = 0x00C0C0C0;

// The screen side of a headless window. Guarded by the window's queue mutex.
struct HeadlessWindow : NativeWindow {
  std::vector<uint32_t> screen;
  RECT covered{};  // empty when nothing covers the window
  bool focused = true;
  bool minimized = false;
};

// The newest live window of the headless back end, or null.
std::shared_ptr<Window> NewestHeadless();

// The headless part of a live window, null once it is being destroyed; call
// with the window's queue mutex held.
HeadlessWindow* HeadlessPartOf(Window& window);

}  // namespace tesselo::platform
