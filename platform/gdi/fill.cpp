// Rectangle fills without an outline: FillRect and plain colour fills.
#include "brush.h"
#include "raster.h"

namespace gdi {

void FillSolidRect(const Surface& s, const RECT& r, COLORREF color) {
  int64_t x0 = std::max<int64_t>(r.left, 0), x1 = std::min<int64_t>(r.right, s.width);
  int64_t y0 = std::max<int64_t>(r.top, 0), y1 = std::min<int64_t>(r.bottom, s.height);
  if (x0 >= x1) return;
  uint32_t p = PixelOf(color);
  for (int64_t y = y0; y < y1; ++y) std::fill(s.Row(int(y)) + x0, s.Row(int(y)) + x1, p);
}

void FillRectWithBrush(const Surface& s, const DrawState& st, const BrushState& brush, RECT r) {
  for (int64_t y = std::max<int64_t>(r.top, 0); y < std::min<int64_t>(r.bottom, s.height); ++y)
    FillSpan(s, st, brush, y, r.left, r.right);
}

}  // namespace gdi
