// A window's update region: the rectangles marked for painting.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tesselo::platform {

class UpdateRegion {
 public:
  bool Empty() const { return rects_.empty(); }
  // Adds a non-empty rectangle (left < right, top < bottom).
  void Add(const RECT& rect);
  // The bounding rectangle; all zero when empty.
  RECT Bounds() const;
  const std::vector<RECT>& Rects() const { return rects_; }
  // The same pixels as rectangles that do not overlap, in bands from top to
  // bottom, left to right within a band.
  std::vector<RECT> Disjoint() const;
  void Clear() { rects_.clear(); }

 private:
  // Past this many rectangles the region becomes its bounding rectangle.
  static constexpr size_t kMaxRects = 32;
  std::vector<RECT> rects_;
};

// The pixels a rectangle marks, corners in either order: min <= x < max on
// each axis, cut to 0..width x 0..height. False when that is no pixel.
// Inline: every mark takes it.
inline bool NormalizedRect(const RECT& rect, int width, int height, RECT* out) {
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

}  // namespace tesselo::platform
