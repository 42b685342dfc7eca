#include "handover.h"

#include "../window/window.h"

namespace tesselo::platform {
namespace {

// At most this many handovers wait; more merge into one of the whole client.
constexpr size_t kMaxHandovers = 8;

}  // namespace

void HandOverLocked(const Window& w, const RECT& r, std::vector<Handover>& waiting) {
  RECT take = r;
  if (waiting.size() >= kMaxHandovers) {
    waiting.clear();
    take = {0, 0, w.clientWidth, w.clientHeight};
  }
  Handover h{take, {}};
  auto width = static_cast<size_t>(take.right - take.left);
  h.pixels.reserve(width * static_cast<size_t>(take.bottom - take.top));
  for (LONG y = take.top; y < take.bottom; ++y) {
    const uint32_t* row = w.shown.data() + static_cast<size_t>(y) * w.clientWidth + take.left;
    h.pixels.insert(h.pixels.end(), row, row + width);
  }
  waiting.push_back(std::move(h));
}

}  // namespace tesselo::platform
