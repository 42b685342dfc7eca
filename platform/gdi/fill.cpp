// Rectangle fills without an outline: FillRect.
#include <climits>

#include "brush.h"
#include "raster.h"

namespace tesselo::gdi {
namespace {

// FillRect's extent along one axis from the rectangle's two edges: [a, b)
// when in order; when swapped, one pixel further, [b + 1, a + 1), the edges
// reckoned in 32 bits as the reference does, so a swapped edge at INT_MAX
// leaves nothing.
void FillExtent(LONG a, LONG b, int64_t& from, int64_t& to) {
  if (a <= b) {
    from = a;
    to = b;
  } else {
    from = int64_t{b} + 1;
    to = a == INT_MAX ? INT_MIN : int64_t{a} + 1;
  }
}

}  // namespace

void FillRectWithBrush(const Surface& s, const BrushState& brush, RECT r) {
  int64_t x0, x1, y0, y1;
  FillExtent(r.left, r.right, x0, x1);
  FillExtent(r.top, r.bottom, y0, y1);
  FillBox(s, brush, x0, y0, x1, y1);
}

}  // namespace tesselo::gdi
