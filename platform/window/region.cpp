#include "region.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

void UpdateRegion::Add(const RECT& rect) {
  for (const RECT& r : rects_)
    if (Contains(r, rect)) return;
  std::erase_if(rects_, [&](const RECT& r) { return Contains(rect, r); });
  rects_.push_back(rect);
  if (rects_.size() > kMaxRects) {
    RECT bounds = Bounds();
    rects_.assign(1, bounds);
  }
}

RECT UpdateRegion::Bounds() const {
  if (rects_.empty()) return {0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool NormalizedRect(const RECT& rect, int width, int height, RECT* out) {
  int64_t left = std::min<int64_t>(rect.left, rect.right);
  int64_t right = std::max<int64_t>(rect.left, rect.right);
  int64_t top = std::min<int64_t>(rect.top, rect.bottom);
  int64_t bottom = std::max<int64_t>(rect.top, rect.bottom);
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width);
  bottom = std::min<int64_t>(bottom, height);
  if (left >= right || top >= bottom) return false;
  *out = {LONG(left), LONG(top), LONG(right), LONG(bottom)};
  return true;
}

}  // namespace platform
