// Lines with pens wider than one pixel.
//
// A wide line is the union of its body and two round caps, all in the pen's
// colour (a wide pen draws every style solid). Each cap is the filled
// ellipse of a w x w box whose middle pixel is the end point (the box starts
// w / 2 pixels above and left of it), so that an even width puts the end
// point just right of and below the middle. The body is the band along the
// line between the pixel centres of its ends, reaching w / 2 from the line
// along the minor axis (and the matching share of that along the major one),
// filled by pixel centres: a pixel is in when its centre lies inside, or on
// its left or top edge. Lines along an axis come out exactly so; slanted ones
// may differ by a pixel at either side of a row.
// The end point is drawn too, and a line of no length is its one cap.
#include <cmath>
#include <limits>

#include "brush.h"
#include "raster.h"

namespace gdi {
namespace {

using Real = double;

struct RealPoint {
  Real x, y;
};

// Fills the pixels whose centres lie within the convex polygon, rows of the
// surface only.
void FillConvex(const Surface& s, uint32_t color, const RealPoint* p, int n) {
  // The edges that are not level, top end first, with their steps in x a row.
  struct Edge {
    Real top, bottom, x, slope;
  };
  Edge edges[4];
  int count = 0;
  Real top = p[0].y, bottom = p[0].y;
  for (int i = 0; i < n && count < 4; ++i) {
    RealPoint a = p[i], b = p[(i + 1) % n];
    top = std::min(top, a.y), bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    edges[count++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
  }
  // Rows whose centre y + 0.5 lies in [top, bottom).
  const int64_t y0 = std::max<int64_t>(int64_t(std::ceil(std::max<Real>(top, -1) - 0.5)), 0);
  const int64_t y1 = std::min<int64_t>(
      int64_t(std::ceil(std::min<Real>(bottom, s.height + 1) - 0.5)), s.height);
  for (int64_t y = y0; y < y1; ++y) {
    const Real cy = Real(y) + 0.5;
    Real left = INFINITY, right = -INFINITY;
    for (int i = 0; i < count; ++i) {
      const Edge& e = edges[i];
      if (cy < e.top || cy >= e.bottom) continue;
      const Real x = e.x + (cy - e.top) * e.slope;
      left = std::min(left, x), right = std::max(right, x);
    }
    if (!(left < right)) continue;
    // Columns whose centre x + 0.5 lies in [left, right).
    const int64_t x0 = std::max<int64_t>(int64_t(std::ceil(std::max<Real>(left, -1) - 0.5)), 0);
    const int64_t x1 =
        std::min<int64_t>(int64_t(std::ceil(std::min<Real>(right, s.width + 1) - 0.5)), s.width);
    if (x0 < x1) FillPixels(s.Row(int(y)) + x0, x1 - x0, color);
  }
}

}  // namespace

int64_t PenWidthOf(const PenState& pen) {
  if (pen.width == std::numeric_limits<LONG>::min()) return 1;
  return std::abs(int64_t{pen.width});
}

void StrokeWideSegment(const Surface& s, const DrawState& st, int64_t x0, int64_t y0, int64_t x1,
                       int64_t y1) {
  const int64_t w = PenWidthOf(st.pen);
  const uint32_t color = PixelOf(st.pen.color);
  DrawState cap;
  cap.pen = {PS_SOLID, 0, st.pen.color};
  cap.brush.style = BS_SOLID;
  cap.brush.color = st.pen.color;
  auto drawCap = [&](int64_t x, int64_t y) {
    const int64_t l = x - w / 2, t = y - w / 2;
    if (l >= INT32_MIN && t >= INT32_MIN && l + w <= INT32_MAX && t + w <= INT32_MAX)
      DrawEllipse(s, cap, int(l), int(t), int(l + w), int(t + w));
  };
  drawCap(x0, y0);
  if (x0 == x1 && y0 == y1) return;
  drawCap(x1, y1);
  // The body's sides lie half the width away from the line, measured along
  // the minor axis's share of the major one.
  const Real ax = Real(x0) + 0.5, ay = Real(y0) + 0.5, bx = Real(x1) + 0.5, by = Real(y1) + 0.5;
  const Real dx = bx - ax, dy = by - ay, major = std::max(std::abs(dx), std::abs(dy));
  const Real nx = -dy / major * (Real(w) / 2), ny = dx / major * (Real(w) / 2);
  const RealPoint quad[4] = {
      {ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  FillConvex(s, color, quad, 4);
}

}  // namespace gdi
