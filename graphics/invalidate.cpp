#include "invalidate.h"

#include <algorithm>
#include <limits>

#include "draw_state.h"
#include "draw_target.h"
#include "frames.h"
#include "host.h"
#include "view.h"

namespace tesselo {
namespace {

// Coordinates past the 32-bit range (a line's end plus one, a wedge's square)
// stand at the range's end, so the rectangle still covers what was drawn.
LONG Saturate(int64_t v) {
  return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

}  // namespace

void MarkOnWindow(RECT surface) {
  const RECT r = ClientRectOfSurface(surface);
  InvalidateRect(MainWindow, &r, FALSE);
}

// Drawing on an image changes nothing the window shows; while the body
// shows whole frames the marks wait for its next frame.
void Invalidate(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (DrawingOnImage()) return;
  RECT r{Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
  if (ShowingFrames()) return MarkForFrame(r);
  MarkOnWindow(r);
}

void InvalidateStroked(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t reach = PenReach();
  if (reach == 0) return Invalidate(left, top, right, bottom);
  Invalidate(std::min(left, right) - reach, std::min(top, bottom) - reach,
             std::max(left, right) + reach, std::max(top, bottom) + reach);
}

void InvalidateAll() {
  if (DrawingOnImage()) return;
  if (ShowingFrames()) return MarkForFrame(ClientRect);
  InvalidateRect(MainWindow, nullptr, FALSE);
}

}  // namespace tesselo
