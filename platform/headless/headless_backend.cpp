// The headless back end: a window's screen is a pixel buffer that tests and
// tools read, and input comes from the TesseloHeadless* calls (those only
// tests use are in platform/testing/headless_input.cpp).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "../crt/clock.h"
#include "../window/text.h"
#include "controls.h"
#include "headless_backend.h"
#include "headless_window.h"

namespace platform = tesselo::platform;

namespace tesselo::platform {
namespace {

// The live headless windows, oldest first. Owned by this file, guarded by
// `mutex`; never destroyed.
struct Registry {
  std::mutex mutex;
  // New windows go on at the back, so back() is the newest. The shared pointers keep a window
  // alive until Destroy takes it out.
  std::vector<std::shared_ptr<Window>> windows;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The screen a headless window is on: 1920 x 1080 pixels at 96 dpi, so its
// own factor is 1 and full screen shows the client at 2.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Copies columns [left, right) of row y. Both buffers have rows of clientWidth pixels and nothing
// is clipped here, so the caller passes ranges inside the client area and holds the queue mutex.
void CopyRow(const Window& w, HeadlessWindow& h, LONG y, LONG left, LONG right) {
  const uint32_t* from = w.shown.data() + static_cast<size_t>(y) * w.clientWidth;
  uint32_t* to = h.screen.data() + static_cast<size_t>(y) * w.clientWidth;
  std::copy(from + left, from + right, to + left);
}

class Headless final : public Backend {
 public:
  std::unique_ptr<NativeWindow> Create(Window& w) override {
    // A virtual Sleep lets the newest window catch up first.
    SetBeforeVirtualSleep([](int timeoutMs) { TesseloHeadlessWaitIdle(timeoutMs); });
    auto h = std::make_unique<HeadlessWindow>();
    h->screen.assign(w.shown.size(), 0);
    w.view = ViewAsked(w);
    std::shared_ptr<Window> shared = LookupWindow(w.handle);
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.windows.push_back(std::move(shared));
    return h;
  }

  void Destroy(Window& w) override {
    // Locals go in reverse order, so being declared before `lock` makes this outlive it. If it is
    // the last reference, the window's destructor runs with the registry unlocked.
    std::shared_ptr<Window> last;  // released after the lock
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = std::find_if(r.windows.begin(), r.windows.end(),
                           [&](const std::shared_ptr<Window>& p) { return p.get() == &w; });
    if (it == r.windows.end()) return;
    last = std::move(*it);
    r.windows.erase(it);
  }

  void Minimize(Window& w) override { SetMinimized(w, true); }
  void Restore(Window& w) override { SetMinimized(w, false); }

  // The screen shows the client's own pixels whatever the view; the view is
  // what the program reads back.
  void ApplyView(Window& w) override {
    const View v = ViewAsked(w);
    std::lock_guard lock(w.queue->mutex);
    w.view = v;
  }

  // Copies to the screen all of the rectangles that no other window covers.
  void Present(Window& w, std::span<const RECT> rects) override {
    std::lock_guard lock(w.queue->mutex);
    HeadlessWindow* h = HeadlessPartOf(w);
    if (!h) return;
    const RECT& c = h->covered;
    for (const RECT& r : rects)
      for (LONG y = r.top; y < r.bottom; ++y) {
        // A row that misses the covered box is copied whole; an empty box at 0 lets every row
        // through here. Otherwise the parts on either side are copied: for columns 0 to 100 with
        // 30 to 60 covered, that is 0 to 30 and 60 to 100.
        if (y < c.top || y >= c.bottom || c.right <= r.left || c.left >= r.right) {
          CopyRow(w, *h, y, r.left, r.right);
          continue;
        }
        if (r.left < c.left) CopyRow(w, *h, y, r.left, c.left);
        if (c.right < r.right) CopyRow(w, *h, y, c.right, r.right);
      }
  }

 private:
  static View ViewAsked(const Window& w) {
    if (w.asked.fullScreen)
      return FullScreenView(w.clientWidth, w.clientHeight, kScreenWidth, kScreenHeight);
    return WindowView(w.clientWidth, w.clientHeight, w.asked.factor ? w.asked.factor : 1);
  }
  static void SetMinimized(Window& w, bool minimized) {
    std::lock_guard lock(w.queue->mutex);
    if (HeadlessWindow* h = HeadlessPartOf(w)) h->minimized = minimized;
  }
};

// What a key types on a US keyboard, with Shift and Ctrl as given; 0 for none.
char32_t UsCharacterOf(int key, bool shift, bool control) {
  if (key >= 'A' && key <= 'Z') return control ? key - 'A' + 1 : shift ? key : key + ('a' - 'A');
  if (control) return 0;
  if (key >= '0' && key <= '9') return shift ? ")!@#$%^&*("[key - '0'] : key;
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    default: return 0;
  }
}

// The window's pointer is where it was last put, for buttons and the wheel.
POINT PointerOf(Window& w) {
  std::lock_guard lock(w.queue->mutex);
  return w.pointer.inside ? PointerPlaceLocked(w) : POINT{-1, -1};
}

bool FocusedLocked(Window& w) {
  HeadlessWindow* h = HeadlessPartOf(w);
  return h && h->focused;
}

}  // namespace

// The caller's reference keeps the window's memory valid after the lock is gone, but its
// destruction may begin at any time, hence the HeadlessPartOf checks under the queue mutex.
std::shared_ptr<Window> NewestHeadless() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.windows.empty() ? nullptr : r.windows.back();
}

HeadlessWindow* HeadlessPartOf(Window& w) {
  // The cast holds just for windows that this back end created.
  return w.destroying ? nullptr : static_cast<HeadlessWindow*>(w.native.get());
}

Backend* HeadlessBackend() {
  static Headless* backend = new Headless;
  return backend;
}

}  // namespace tesselo::platform

using platform::Window;

extern "C" {

int TesseloHeadlessClientSize(int* width, int* height) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return 0;
  if (width) *width = w->clientWidth;
  if (height) *height = w->clientHeight;
  return 1;
}

// `out` has rows of `width` pixels. Only the part shared with the client area is written: for a
// 320 x 200 window and a 640 x 480 buffer, the first 320 pixels of the first 200 rows, row y
// starting at y * 640.
int TesseloHeadlessShownPixels(uint32_t* out, int width, int height) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w || !out || width <= 0 || height <= 0) return 0;
  std::lock_guard lock(w->queue->mutex);
  platform::HeadlessWindow* h = platform::HeadlessPartOf(*w);
  if (!h) return 0;
  int rows = std::min(height, w->clientHeight);
  int columns = std::min(width, w->clientWidth);
  for (int y = 0; y < rows; ++y)
    std::memcpy(out + static_cast<size_t>(y) * width,
                h->screen.data() + static_cast<size_t>(y) * w->clientWidth,
                static_cast<size_t>(columns) * sizeof(uint32_t));
  return 1;
}

void TesseloHeadlessKey(int virtualKey, int down) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return;
  {
    std::lock_guard lock(w->queue->mutex);
    if (!platform::FocusedLocked(*w)) return;
  }
  platform::QueueKey(*w, virtualKey, down != 0);
  if (!down) return;
  char32_t typed;
  {
    std::lock_guard lock(w->queue->mutex);
    if (w->keys.IsDown(VK_MENU)) return;
    typed = platform::UsCharacterOf(virtualKey, w->keys.IsDown(VK_SHIFT),
                                    w->keys.IsDown(VK_CONTROL));
  }
  if (typed) platform::QueueText(*w, {&typed, 1});
}

void TesseloHeadlessType(const char* utf8) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w || !utf8) return;
  {
    std::lock_guard lock(w->queue->mutex);
    if (!platform::FocusedLocked(*w)) return;
  }
  platform::QueueText(*w, platform::CodePointsOfUtf8(utf8));
}

void TesseloHeadlessMouseMove(int x, int y) {
  if (std::shared_ptr<Window> w = platform::NewestHeadless()) platform::QueuePointerMove(*w, x, y);
}

void TesseloHeadlessMouseButton(int button, int down) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return;
  platform::PointerButton b;
  switch (button) {
    case VK_LBUTTON: b = platform::PointerButton::Left; break;
    case VK_RBUTTON: b = platform::PointerButton::Right; break;
    case VK_MBUTTON: b = platform::PointerButton::Middle; break;
    default: return;
  }
  POINT at = platform::PointerOf(*w);
  platform::QueuePointerButton(*w, b, down != 0, at.x, at.y);
}

void TesseloHeadlessMouseWheel(int delta) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return;
  POINT at = platform::PointerOf(*w);
  platform::QueuePointerWheel(*w, delta, at.x, at.y);
}

void TesseloHeadlessMouseLeave(void) {
  if (std::shared_ptr<Window> w = platform::NewestHeadless()) platform::QueuePointerLeave(*w);
}

void TesseloHeadlessClose(void) {
  if (std::shared_ptr<Window> w = platform::NewestHeadless())
    platform::QueueNotify(*w, WM_SYSCOMMAND, SC_CLOSE, 0);
}

int TesseloHeadlessWaitIdle(int timeoutMs) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return 0;
  platform::ThreadQueue& q = *w->queue;
  std::unique_lock lock(q.mutex);
  // The target is fixed at the call, so requests that come later do not lengthen the wait.
  uint64_t target = q.requested;
  auto caughtUp = [&] { return q.handled >= target || w->destroying || q.ownerGone; };
  // The window's own thread cannot wait for itself.
  if (!w->OnOwnerThread()) {
    platform::AnnounceMarksLocked(q);
    // Waiting gives up the mutex, which lets the owner thread get on. A negative timeout counts as
    // 0, and destruction or the owner's end wakes the wait early.
    q.idle.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), caughtUp);
  }
  return q.handled >= target && !w->destroying ? 1 : 0;
}

}  // extern "C"
