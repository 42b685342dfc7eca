// Rectangles: outline with the pen, inside with the brush.
//
// The outline is the ring of pixels just inside the corners' box, its last
// column and row one short of the right and bottom corner. It is stroked as
// one run round the box, counter-clockwise from the top-right pixel: along
// the top to the left, down the left side, along the bottom, up the right
// side; a box one pixel wide or high is thus stroked there and back. With the
// null pen the brush fills the box less its last column and row. A pen wider
// than one pixel strokes the ring's four sides as wide lines, round at the
// corners, over the same fill; a box of one pixel is then a dot.
#include "brush.h"
#include "pen.h"
#include "raster.h"
#include "wide.h"

namespace tesselo::gdi {
namespace {

// The outline of the box from (left, top) to (right, bottom), both inclusive.
void StrokeRing(PenPlotter& pen, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t w = right - left, h = bottom - top;
  pen.PlotRun(right, top, -1, 0, w);
  pen.PlotRun(left, top, 0, 1, h);
  pen.PlotRun(left, bottom, 1, 0, w);
  pen.PlotRun(right, bottom, 0, -1, h);
}

}  // namespace

bool DrawRectangle(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left, h = bottom - top;
  PenPlotter pen(s, st);
  const bool wide = pen.Draws() && PenWidthOf(st.pen) > 1;
  if (w == 0 || h == 0 || (w == 1 && h == 1 && !wide)) return true;
  if (!pen.Draws()) {
    FillBox(s, st.brush, left, top, right - 1, bottom - 1);
    return true;
  }
  if (wide) {
    // A wide pen strokes the ring's sides from corner to corner; an
    // inside-frame pen's ring lies inside the box by what the pen reaches
    // beyond it, its corners crossed when the box is narrower than the pen.
    const FrameInset in = InsetOf(st.pen);
    const int64_t l = left + in.near, t = top + in.near;
    const int64_t r = right - 1 - in.far, b = bottom - 1 - in.far;
    FillBox(s, st.brush, l + 1, t + 1, r, b);
    const Figure ring{{r, t}, {l, t}, {l, b}, {r, b}};
    StrokeWideFigures(s, st, std::span<const Figure>(&ring, 1), true);
    return true;
  }
  FillBox(s, st.brush, left + 1, top + 1, right - 1, bottom - 1);
  StrokeRing(pen, left, top, right - 1, bottom - 1);
  return true;
}

}  // namespace tesselo::gdi
