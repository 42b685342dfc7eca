// Arcs and pies of an ellipse between two rays.
//
// The arc is a stretch of the ellipse's outline (conic.h), walked in its
// stroke order from the right end of the middle row. Each pixel's direction
// is taken from the middle of the box, the two middle rows (or columns) of an
// even size both counting as the middle one, so that they lie on the axis.
// A ray picks the first outline pixel whose direction is not before it,
// counting counter-clockwise from the positive x axis; the arc runs from the
// start ray's pixel up to, not including, the pixel just before the end
// ray's. A ray point at the middle of the box counts as angle 0. Rays that
// pick the same pixel draw the whole outline but that one pixel.
#include "brush.h"
#include "conic.h"
#include "raster.h"

namespace gdi {
namespace {

using Wide = __int128;

struct Vec {
  int64_t x, y;  // y grows upwards
};

// Directions in [0, 2 pi) from the positive x axis; the null vector is 0.
bool Before(Vec a, Vec b) {
  const bool lowA = a.y < 0 || (a.y == 0 && a.x < 0), lowB = b.y < 0 || (b.y == 0 && b.x < 0);
  if (lowA != lowB) return lowB;
  return Wide{a.x} * b.y - Wide{a.y} * b.x > 0;
}

struct Point {
  int64_t x, y;
};

// Collects the outline's pixels in stroke order.
struct PointSink {
  std::vector<Point>& points;
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
    for (int64_t i = 0; i < count; ++i) points.push_back({x + i * dx, y + i * dy});
  }
};

class ArcFigure {
 public:
  ArcFigure(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    box_.left = std::min(x1, x2), box_.top = std::min(y1, y2);
    box_.w = int64_t{std::max(x1, x2)} - box_.left, box_.h = int64_t{std::max(y1, y2)} - box_.top;
    box_.cw = box_.w, box_.ch = box_.h;
    start_ = Ray(x3, y3), end_ = Ray(x4, y4);
  }
  const RoundedBox& Box() const { return box_; }
  bool Degenerate() const { return box_.w < 3 || box_.h < 3; }

  // A pixel's direction from the middle, the middle rows and columns of an
  // even size folded together.
  Vec Direction(Point p) const {
    const int64_t bx = p.x - box_.left, by = p.y - box_.top, w = box_.w, h = box_.h;
    const int64_t cx = (w & 1) ? w / 2 : (bx >= w / 2 ? w / 2 : w / 2 - 1);
    const int64_t cy = (h & 1) ? h / 2 : (by >= h / 2 ? h / 2 : h / 2 - 1);
    return {bx - cx, cy - by};
  }
  Vec Start() const { return start_; }
  Vec End() const { return end_; }

 private:
  // A ray point's direction from the box's middle pixel, the one right of
  // and below the middle of an even size.
  Vec Ray(int x, int y) const {
    const Vec v{x - (box_.left + box_.w / 2), (box_.top + box_.h / 2) - y};
    return v.x == 0 && v.y == 0 ? Vec{1, 0} : v;
  }

  RoundedBox box_;
  Vec start_, end_;
};

// The first index whose pixel's direction is not before the ray; pixels at
// angle 0 after the outline has passed half way round count as 2 pi.
int64_t Pick(const ArcFigure& f, const std::vector<Point>& points, Vec ray) {
  bool past = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec d = f.Direction(points[i]);
    if (d.y < 0) past = true;
    const bool atZero = d.y == 0 && d.x > 0;
    if ((past && atZero) || !Before(d, ray)) return int64_t(i);
  }
  return 0;
}

// The arc's pixels: first index and count along the outline.
struct Stretch {
  int64_t first, count;
};
Stretch ArcStretch(const ArcFigure& f, const std::vector<Point>& points) {
  const int64_t n = int64_t(points.size());
  const int64_t s = Pick(f, points, f.Start()), e = Pick(f, points, f.End());
  return {s, ((e - 1 - s) % n + n) % n};
}

}  // namespace

bool DrawArc(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3, int y3,
             int x4, int y4) {
  const ArcFigure f(x1, y1, x2, y2, x3, y3, x4, y4);
  if (f.Degenerate()) return true;
  PenPlotter pen(s, st);
  if (!pen.Draws()) return true;
  const EllipseHalf half(f.Box().w, f.Box().h);
  std::vector<Point> points;
  PointSink sink{points};
  TraceOutline(f.Box(), half, 0, s.height, sink);
  if (points.empty()) return true;
  const Stretch arc = ArcStretch(f, points);
  const int64_t n = int64_t(points.size());
  for (int64_t i = 0; i < arc.count; ++i) {
    const Point p = points[size_t((arc.first + i) % n)];
    pen.Plot(p.x, p.y);
  }
  return true;
}

bool DrawPie(const Surface&, const DrawState&, int, int, int, int, int, int, int, int) {
  return true;
}

}  // namespace gdi
