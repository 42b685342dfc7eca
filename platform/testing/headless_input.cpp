// The headless window's controls that only tests use: its caption, focus
// and another window covering it.
#include <algorithm>
#include <mutex>

#include "../headless/headless_window.h"
#include "../window/region.h"
#include "tesselo_testing.h"

namespace platform = tesselo::platform;

using platform::Window;

extern "C" {

int TesseloHeadlessCaption(char* out, int size) {
  // Done before the window lookup, so a caller reads an empty string even when there is no
  // headless window and 0 comes back.
  if (out && size > 0) out[0] = '\0';
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return 0;
  return GetWindowTextA(w->handle, out, size);
}

void TesseloHeadlessFocus(int focused) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return;
  {
    std::lock_guard lock(w->queue->mutex);
    platform::HeadlessWindow* h = platform::HeadlessPartOf(*w);
    // A repeat of the current state ends here, so a focus event is queued only on a real change.
    if (!h || h->focused == (focused != 0)) return;
    h->focused = focused != 0;
  }
  platform::QueueFocus(*w, focused != 0);
}

void TesseloHeadlessCover(int left, int top, int right, int bottom) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  RECT r;
  if (!w ||
      !platform::NormalizedRect({left, top, right, bottom}, w->clientWidth, w->clientHeight, &r))
    return;
  std::lock_guard lock(w->queue->mutex);
  platform::HeadlessWindow* h = platform::HeadlessPartOf(*w);
  if (!h) return;
  RECT& c = h->covered;
  // left >= right means nothing is covered yet. A later cover grows the box to hold both:
  // {0,0,10,10} then {20,20,30,30} gives {0,0,30,30}, while the loop below overwrites just the new
  // rectangle's pixels.
  if (c.left >= c.right) {
    c = r;
  } else {
    c = {std::min(c.left, r.left), std::min(c.top, r.top), std::max(c.right, r.right),
         std::max(c.bottom, r.bottom)};
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint32_t* row = h->screen.data() + static_cast<size_t>(y) * w->clientWidth;
    std::fill(row + r.left, row + r.right, platform::kCoverPixel);
  }
}

// What was under the cover shows the covering window's pixels until the
// window paints it again.
void TesseloHeadlessUncover(void) {
  std::shared_ptr<Window> w = platform::NewestHeadless();
  if (!w) return;
  RECT uncovered;
  {
    std::lock_guard lock(w->queue->mutex);
    platform::HeadlessWindow* h = platform::HeadlessPartOf(*w);
    if (!h || h->covered.left >= h->covered.right) return;
    uncovered = h->covered;
    // The box is copied and emptied under the lock, and the invalidation then uses the copy. A
    // second call finds an empty box and asks for no further paint.
    h->covered = {};
  }
  platform::Invalidate(*w, &uncovered, true);
}

}  // extern "C"
