// The mouse: where the pointer is over the surface, the buttons held, and
// the presses, releases and wheel notches that wait for the body.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "host.h"
#include "input_record.h"
#include "tesselo.h"
#include "view.h"

namespace tesselo {
namespace {

constexpr int kButtons = 3;

// Written by the window's thread (RecordMouse), read and taken by the
// drawing thread, each field without a lock.
struct MouseState {
  // x in the high 32 bits, y in the low: one read gives a place the
  // pointer had.
  std::atomic<uint64_t> at{~uint64_t{0}};
  std::atomic<uint8_t> onSurface{0};
  std::atomic<uint8_t> down[kButtons]{};
  std::atomic<int32_t> presses[kButtons]{};
  std::atomic<int32_t> releases[kButtons]{};
  std::atomic<int32_t> wheel{0};  // in WHEEL_DELTA units, whole notches not yet taken
};
MouseState Mouse;

// Whether WM_MOUSELEAVE has been asked for since the pointer came. The
// window's thread's alone.
bool TrackingLeave = false;

// The index of a button code of the header, or -1.
int IndexOf(int32_t button) {
  switch (button) {
    case MouseLeft: return 0;
    case MouseRight: return 1;
    case MouseMiddle: return 2;
    default: return -1;
  }
}

constexpr WPARAM kFlags[kButtons] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

// Counts saturate rather than wrap, however long nobody asks.
void CountOne(std::atomic<int32_t>& count) {
  int32_t n = count.load(std::memory_order_relaxed);
  while (n < INT32_MAX && !count.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {
  }
}

void Press(int i) {
  if (Mouse.down[i].exchange(1, std::memory_order_relaxed)) return;
  CountOne(Mouse.presses[i]);
}

void Release(int i) {
  if (!Mouse.down[i].exchange(0, std::memory_order_relaxed)) return;
  CountOne(Mouse.releases[i]);
}

// The client point of a mouse message's lParam, in surface pixels.
void MoveTo(HWND window, LPARAM lParam) {
  const POINT at = SurfacePointOf({static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF),
                                   static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF)});
  const LONG x = at.x, y = at.y;
  if (x < 0 || y < 0 || x >= ClientRect.right || y >= ClientRect.bottom) {
    Mouse.onSurface.store(0, std::memory_order_relaxed);
    return;
  }
  Mouse.at.store(uint64_t{static_cast<uint32_t>(x)} << 32 | static_cast<uint32_t>(y),
                 std::memory_order_relaxed);
  Mouse.onSurface.store(1, std::memory_order_relaxed);
  if (TrackingLeave) return;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
  TrackingLeave = TrackMouseEvent(&track) != 0;
}

void AddWheel(int16_t delta) {
  int32_t v = Mouse.wheel.load(std::memory_order_relaxed);
  int32_t next;
  do {
    next = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + delta, INT32_MIN / 2, INT32_MAX / 2));
  } while (!Mouse.wheel.compare_exchange_weak(v, next, std::memory_order_relaxed));
}

int32_t Take(std::atomic<int32_t>& count) { return count.exchange(0, std::memory_order_relaxed); }

}  // namespace

void ReleaseMouseButtons() {
  for (int i = 0; i < kButtons; ++i) Release(i);
}

bool RecordMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      MoveTo(window, lParam);
      // A release that never came (it went to another window): the flags say.
      for (int i = 0; i < kButtons; ++i)
        if (!(wParam & kFlags[i])) Release(i);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      MoveTo(window, lParam);
      Press(message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2);
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MoveTo(window, lParam);
      Release(message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2);
      return true;
    case WM_MOUSEWHEEL:
      AddWheel(static_cast<int16_t>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFF));
      return true;
    case WM_MOUSELEAVE:
      TrackingLeave = false;
      Mouse.onSurface.store(0, std::memory_order_relaxed);
      ReleaseMouseButtons();
      return true;
    default: return false;
  }
}

}  // namespace tesselo

using tesselo::EndWithTheWindow;
using tesselo::Mouse;

int32_t MouseX(void) {
  EndWithTheWindow();
  uint64_t at = Mouse.at.load(std::memory_order_relaxed);
  return at == ~uint64_t{0} ? -1 : static_cast<int32_t>(at >> 32);
}

int32_t MouseY(void) {
  EndWithTheWindow();
  uint64_t at = Mouse.at.load(std::memory_order_relaxed);
  return at == ~uint64_t{0} ? -1 : static_cast<int32_t>(at & 0xFFFFFFFF);
}

bool MouseOnSurface(void) {
  EndWithTheWindow();
  return Mouse.onSurface.load(std::memory_order_relaxed) != 0;
}

bool MouseButtonDown(int32_t button) {
  EndWithTheWindow();
  int i = tesselo::IndexOf(button);
  return i >= 0 && Mouse.down[i].load(std::memory_order_relaxed) != 0;
}

int32_t MouseButtonPresses(int32_t button) {
  EndWithTheWindow();
  int i = tesselo::IndexOf(button);
  return i < 0 ? 0 : tesselo::Take(Mouse.presses[i]);
}

int32_t MouseButtonReleases(int32_t button) {
  EndWithTheWindow();
  int i = tesselo::IndexOf(button);
  return i < 0 ? 0 : tesselo::Take(Mouse.releases[i]);
}

int32_t MouseWheelSteps(void) {
  EndWithTheWindow();
  int32_t v = Mouse.wheel.load(std::memory_order_relaxed);
  int32_t steps;
  do {
    steps = v / WHEEL_DELTA;
  } while (steps != 0 &&
           !Mouse.wheel.compare_exchange_weak(v, v - steps * WHEEL_DELTA, std::memory_order_relaxed));
  return steps;
}
