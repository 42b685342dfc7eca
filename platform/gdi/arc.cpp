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
//
// An end ray at exactly 0 degrees runs the arc to the end of the outline: up
// to its last pixel, which is left out on a box of even height (it lies on
// the axis there) and kept on one of odd height. Two rays at 0 are the whole
// turn: the outline less its last pixel, or all of it on an odd height.
//
// Boxes 1 or 2 pixels wide or high have their middle pixel on the outline;
// it takes the direction of the side it lies on (see Direction). On a box 1
// or 2 pixels high and of odd width, the middle column leans left where a
// ray picks an end: the start on the walk out (the upper row), the end on
// the walk back (the lower row); rays that would pick one pixel but for the
// lean draw the whole outline. On a box 1 or 2 pixels wide and taller, every
// pixel points straight up or down, which leaves the rays nothing to tell
// apart: its arc is the one of the box turned on its side (see Sideways), and
// a whole turn there is the ellipse's outline.
//
// Boxes of at most 2 x 2 pixels (2 x 1, 1 x 2, 2 x 2) have too few pixels
// for directions to order them: every ray of one of the eight directions
// (the axes and the four quarters between them) picks the same pixels, so
// their arcs and pies are looked up by the two rays' directions (see
// TinyStretch). A whole turn on the 1 x 2 box is the ellipse's outline.
//
// A pie takes one more pixel, the end ray's own, and closes the arc with two
// lines through the middle pixel (right of and below the middle of an even
// size): from the arc's last pixel to it and from it back to the first. The
// brush fills the polygon of the arc's pixels and the middle one, a pixel
// being inside when its centre is, or on a left or top edge; the pen then
// strokes arc and lines as one run, its pattern going on from one to the
// next.
//
// A pen wider than one pixel strokes the pixels as wide lines (wide.h): an
// arc takes the pie's pixels (one more than with a thin pen); when they are
// a single pixel it is the pen's dot or nothing, by the quarters the rays
// point into (LeavesDot), and a box of one pixel is the dot for most pairs of
// quarters (SinglePixelDot). A pie strokes its arc and radii.
//
// Boxes too large for their outline to be walked whole draw the arc's
// pixels on the surface by their direction alone, and a pie's area as the
// ellipse's within the two rays.
#include <cmath>
#include <optional>
#include <utility>

#include "brush.h"
#include "conic.h"
#include "geometry.h"
#include "pen.h"
#include "polygon.h"
#include "raster.h"
#include "scratch.h"
#include "wide.h"

namespace tesselo::gdi {
namespace {

struct Vec {
  int64_t x, y;  // y grows upwards
};

// Directions in [0, 2 pi) from the positive x axis; the null vector is 0.
bool Before(Vec a, Vec b) {
  const bool lowA = a.y < 0 || (a.y == 0 && a.x < 0), lowB = b.y < 0 || (b.y == 0 && b.x < 0);
  if (lowA != lowB) return lowB;
  if (IsNarrow(a.x) && IsNarrow(a.y) && IsNarrow(b.x) && IsNarrow(b.y))
    return a.x * b.y - a.y * b.x > 0;
  return Wide{a.x} * b.y - Wide{a.y} * b.x > 0;
}

// Whether a ray points along the positive x axis.
bool IsZero(Vec v) { return v.y == 0 && v.x > 0; }

// Collects the outline's pixels in stroke order.
struct PointSink {
  std::vector<Point>& points;
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
    for (int64_t i = 0; i < count; ++i) points.push_back({x + i * dx, y + i * dy});
  }
};

enum class Judge { kPlain, kStart, kEnd };

class ArcFigure {
 public:
  // The ellipse of the corners' box, moved in by an inside-frame pen's inset.
  ArcFigure(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, FrameInset in) {
    box_.left = std::min(x1, x2), box_.top = std::min(y1, y2);
    box_.w = int64_t{std::max(x1, x2)} - box_.left, box_.h = int64_t{std::max(y1, y2)} - box_.top;
    if (in.Any() && box_.w > 0 && box_.h > 0) {
      box_.left += in.near, box_.top += in.near;
      box_.w -= in.near + in.far, box_.h -= in.near + in.far;
    }
    box_.cw = box_.w, box_.ch = box_.h;
    start_ = Ray(x3, y3), end_ = Ray(x4, y4);
  }
  const RoundedBox& Box() const { return box_; }
  bool Degenerate() const { return box_.w < 1 || box_.h < 1 || (box_.w == 1 && box_.h == 1); }

  // A pixel's direction from the middle, the middle rows and columns of an
  // even size folded together; p is relative to the box.
  // A box one pixel high is walked there and back: `back` tells the second
  // walk, on which its middle pixel points down.
  // A pixel's direction as a ray judges it: `judge` tells a start or an end
  // ray that picks the arc's ends, on which the middle column of a box of
  // odd width one or two pixels high leans left (see below).
  Vec Direction(Point p, bool back = false, Judge judge = Judge::kPlain) const {
    const int64_t bx = p.x, by = p.y, w = box_.w, h = box_.h;
    const int64_t cx = (w & 1) ? w / 2 : (bx >= w / 2 ? w / 2 : w / 2 - 1);
    const int64_t cy = (h & 1) ? h / 2 : (by >= h / 2 ? h / 2 : h / 2 - 1);
    const Vec d{bx - cx, cy - by};
    if (d.x != 0 || d.y != 0) return d;
    // The middle pixels of a box one or two pixels high: the one left of the
    // middle points left, the other away from the middle row. Of odd width,
    // the one middle pixel points left to a start ray on its first walk (the
    // upper row of a box two high), and to an end ray on its second (the
    // lower row).
    if (h <= w) {
      const bool leans = (w & 1) && ((judge == Judge::kStart && by == 0 && !back) ||
                                     (judge == Judge::kEnd && (h == 2 ? by == 1 : back)));
      if (bx < w / 2 || leans) return Vec{-1, 0};
      return Vec{0, (h & 1) ? (back ? -1 : 1) : (by >= h / 2 ? -1 : 1)};
    }
    return by < h / 2 ? Vec{0, 1} : Vec{(w & 1) ? 1 : (bx >= w / 2 ? 1 : -1), 0};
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

// The first index whose pixel's direction lies past the ray. A pixel right
// on the ray counts as past a start ray from 0 to 180 degrees and an end ray
// above 0 up to 180, and as before it otherwise; pixels at angle 0 in the
// outline's second half count as 2 pi. An end ray at 0 picks the outline's
// end (one past it on an odd height, whose middle row ends the stroke).
// Directions only grow along the outline, so the index is found by halving.
int64_t Pick(const ArcFigure& f, const std::vector<Point>& points, Vec ray, bool start,
             Judge judge) {
  const bool upper = ray.y > 0 || (ray.y == 0 && ray.x < 0);
  const bool zero = ray.y == 0 && ray.x > 0;
  const size_t n = points.size();
  if (zero && !start) return int64_t(n) + (f.Box().h & 1);
  const bool onRayIsPast = upper || zero;
  auto past = [&](size_t i) {
    const Vec d = f.Direction(points[i], i > n / 2, judge);
    const bool full = i > n / 2 && d.y == 0 && d.x > 0;
    return full || Before(ray, d) || (onRayIsPast && !Before(d, ray));
  };
  size_t lo = 0, hi = n;  // past(hi) holds, past(lo - 1) does not
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (past(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return int64_t(lo);
}

// The arc's pixels: first index and count along the outline. A pie's takes
// in one more.
struct Stretch {
  int64_t first, count;
};
Stretch ArcStretch(const ArcFigure& f, const std::vector<Point>& points, bool pie) {
  const int64_t n = int64_t(points.size());
  const int64_t s = Pick(f, points, f.Start(), true, Judge::kStart);
  const int64_t e = Pick(f, points, f.End(), false, Judge::kEnd);
  const bool wholeTurn = IsZero(f.Start()) && IsZero(f.End());
  int64_t count = wholeTurn ? e - 1 - s : ((e - 1 - s) % n + n) % n;
  // On a box one or two high and of odd width, rays that would pick one
  // pixel but for the middle column's lean, and so pick neighbours, draw the
  // whole outline.
  const RoundedBox& b = f.Box();
  if (count == 0 && b.h <= 2 && b.h <= b.w && (b.w & 1) &&
      Pick(f, points, f.Start(), true, Judge::kPlain) ==
          Pick(f, points, f.End(), false, Judge::kPlain))
    count = n;
  return {s, count + (pie ? 1 : 0)};
}

// The eight directions a ray can take: along an axis or between two,
// counter-clockwise from the positive x axis (a ray point at the middle
// counts as the positive x axis).
int Octant(Vec v) {
  if (v.y == 0) return v.x > 0 ? 0 : 4;
  if (v.x == 0) return v.y > 0 ? 2 : 6;
  return v.y > 0 ? (v.x > 0 ? 1 : 3) : (v.x < 0 ? 5 : 7);
}

bool IsTiny(const RoundedBox& b) { return b.w <= 2 && b.h <= 2; }

// The stretches of the boxes 2 x 1, 1 x 2 and 2 x 2, by start ray's octant
// (a row of eight letters) and end ray's (the letter in the row), each letter
// 'a' + 4 * count + first.
// A stretch of no pixels draws nothing, but for the dot a wide pen leaves
// where it starts past the first pixel ('b' on, 'c' on one pixel round the
// outline, which on a box of two pixels is the first): a pie's on the middle,
// an arc's on its pixel.
// clang-format off
constexpr const char* kTinyArcs[3] = {
    "iiiaaeii" "iiiaaeii" "iiiaaeii" "fffffbff" "fffffbff" "aaacceaa" "aaaaaeii" "aaaaaeii",
    "eeeaaeee" "eeeaaeee" "eeeaaeee" "eeeiieee" "eeeiieee" "aaaffiaa" "aaaaaeee" "aaaaaeee",
    "mmmaaimm" "mmmaaimm" "mmmaaimm" "jjjnnfjj" "jjjnnfjj" "aaahhpaa" "aaaaaimm" "aaaaaimm",
};
constexpr const char* kTinyPies[3] = {
    "fffbbfff" "fffbbfff" "fffbbfff" "ffffffff" "ffffffff" "bbbbbfbb" "aaabbfff" "aaabbfff",
    "eeeeeeee" "eeeeeeee" "eeeeeeee" "eeemmeee" "eeemmeee" "bbbeeebb" "aaaeeeee" "aaaeeeee",
    "mmmeemmm" "mmmeemmm" "mmmeemmm" "jjjrrjjj" "jjjrrjjj" "bbbeetbb" "aaaeemmm" "aaaeemmm",
};
// clang-format on

// The stretch of an arc or a pie on a box IsTiny lets through.
Stretch TinyStretch(const ArcFigure& f, bool pie) {
  const RoundedBox& b = f.Box();
  const int size = b.h == 1 ? 0 : b.w == 1 ? 1 : 2;
  const char* table = (pie ? kTinyPies : kTinyArcs)[size];
  const int code = table[Octant(f.Start()) * 8 + Octant(f.End())] - 'a';
  return {code % 4, code / 4};
}

// Whether both rays point the same way: the arc of a whole turn.
bool SameRays(const ArcFigure& f) {
  const Vec a = f.Start(), b = f.End();
  return Wide{a.x} * b.y == Wide{a.y} * b.x && Wide{a.x} * b.x + Wide{a.y} * b.y > 0;
}

// Whether b lies on the way from a to c, the three in one line.
bool Collinear(Point a, Point b, Point c) {
  const int64_t ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
  return ux * vy == uy * vx && ux * vx + uy * vy > 0;
}

// The outline's pixels in stroke order, relative to the box. Going round,
// the pixels climb to the top row, go down to the bottom one and climb back
// to the start: `top` and `bottom` are where the two turns are, when the
// outline goes so (`rises`; a box too small to have a top and bottom row
// apart walks its rows there and back).
struct Outline {
  std::vector<Point> points;
  size_t top = 0, bottom = 0;
  bool rises = false;

  // An outline of no pixels, which has no stretches to pass over.
  static const Outline& None() {
    static const Outline none;
    return none;
  }
};

// Where the outline turns, and whether its rows run as above.
void FindTurns(Outline& o) {
  const std::vector<Point>& p = o.points;
  const size_t n = p.size();
  size_t i = 0;
  while (i + 1 < n && p[i + 1].y <= p[i].y) ++i;
  o.top = i;
  while (i + 1 < n && p[i + 1].y >= p[i].y) ++i;
  o.bottom = i;
  while (i + 1 < n && p[i + 1].y <= p[i].y) ++i;
  o.rises = n > 0 && i + 1 == n;
}

// The outlines of the last two sizes walked. Figures of one size come again
// and again (a frame draws the same gauges and signals, a dial and its
// hand), so each thread keeps them; [0] is the newer.
struct LastOutlines {
  struct Kept {
    int64_t w = 0, h = 0;
    Outline outline;
  } kept[2];
  // The rows a new outline is traced from, their room kept from one to the next.
  std::optional<EllipseHalf> rows;
};
thread_local Reusable<LastOutlines> KeptOutlines;  // lent by a Lease: one holder at a time

// The outline of a w x h box, kept in `last`.
const Outline& OutlineOf(LastOutlines& last, int64_t w, int64_t h) {
  auto& kept = last.kept;
  for (int i = 0; i < 2; ++i)
    if (kept[i].w == w && kept[i].h == h && !kept[i].outline.points.empty()) {
      if (i == 1) std::swap(kept[0], kept[1]);
      return kept[0].outline;
    }
  std::swap(kept[0], kept[1]);  // the older one's room is used again
  std::vector<Point>& points = kept[0].outline.points;
  points.clear();
  points.reserve(size_t(2 * (w + h)));
  if (last.rows)
    last.rows->Reset(w, h);
  else
    last.rows.emplace(w, h);
  const RoundedBox box{0, 0, w, h, w, h};
  PointSink sink{points};
  TraceOutline(box, *last.rows, 0, 0, sink);
  FindTurns(kept[0].outline);
  kept[0].w = w, kept[0].h = h;
  return kept[0].outline;
}

// The stretches of an outline whose pixels all lie above the surface or all
// below it, found by halving along its rising and falling parts: a walk
// along the arc passes over all but the two ends of each. The pen plots
// nothing there, and the fill's polygon keeps the ends alone (the edges
// between them cross none of the surface's rows, and neither does the one
// that takes their place).
class OffSurface {
 public:
  OffSurface(const Outline& o, const RoundedBox& b, int64_t height) {
    if (!o.rises) return;
    const std::vector<Point>& p = o.points;
    const size_t n = p.size();
    // The first index in [lo, hi) where pred holds, pred false then true there.
    auto first = [&](size_t lo, size_t hi, auto pred) {
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (pred(b.top + p[mid].y))
          hi = mid;
        else
          lo = mid + 1;
      }
      return lo;
    };
    auto above = [](int64_t y) { return y < 0; };
    auto onOrAbove = [&](int64_t y) { return y < height; };
    auto onOrBelow = [](int64_t y) { return y >= 0; };
    auto below = [&](int64_t y) { return y >= height; };
    const size_t top = o.top, bottom = o.bottom;
    Add(0, first(0, top + 1, onOrAbove));  // falling from below the surface
    Add(first(0, top + 1, above), first(top + 1, bottom + 1, onOrBelow));
    Add(first(top + 1, bottom + 1, below), first(bottom + 1, n, onOrAbove));
    Add(first(bottom + 1, n, above), n);
  }
  bool None() const { return count_ == 0; }
  // How far the walk goes on from index i: to the last pixel of the
  // stretch it is in, or to the next one.
  size_t Step(size_t i) const {
    for (int k = 0; k < count_; ++k)
      if (i >= lo_[k] && i + 2 < hi_[k]) return hi_[k] - 1 - i;
    return 1;
  }

 private:
  void Add(size_t lo, size_t hi) {
    if (hi >= lo + 3) lo_[count_] = lo, hi_[count_] = hi, ++count_;
  }
  size_t lo_[4] = {}, hi_[4] = {};
  int count_ = 0;
};

// Walks `limit` pixels of the arc from its first: visit(index, passed) for
// each pixel visited, passed the pixels passed over just after it.
template <class Visit>
void WalkArc(const Stretch& arc, size_t n, const OffSurface& off, int64_t limit, Visit visit) {
  size_t at = size_t(arc.first) % n;
  if (off.None()) {
    for (int64_t i = 0; i < limit; ++i) {
      visit(at, 0);
      if (++at == n) at = 0;
    }
    return;
  }
  for (int64_t i = 0; i < limit;) {
    const int64_t step = std::max<int64_t>(1, std::min<int64_t>(off.Step(at), limit - 1 - i));
    visit(at, step - 1);
    i += step;
    at += size_t(step);
    if (at >= n) at -= n;
  }
}

// Whether direction d lies counter-clockwise from the start ray, before the
// end ray; the start ray's own direction is in, the end ray's out unless the
// two are one (the whole turn).
bool Within(const ArcFigure& f, Vec d) {
  // Angles measured from the start ray: a before b.
  const Vec base = f.Start();
  auto turn = [&](Vec v) {  // v rotated so that base lies along +x
    const Wide x = Wide{v.x} * base.x + Wide{v.y} * base.y;
    const Wide y = Wide{v.y} * base.x - Wide{v.x} * base.y;
    return std::pair<bool, std::pair<Wide, Wide>>{y < 0 || (y == 0 && x < 0), {x, y}};
  };
  const auto td = turn(d), te = turn(f.End());
  if (te.second.second == 0 && te.second.first > 0) return true;
  if (td.first != te.first) return td.first < te.first;
  const Wide cross = td.second.first * te.second.second - td.second.second * te.second.first;
  return cross > 0;
}

// Plots the arc's pixels on the surface rows, judged by direction alone.
struct DirectionSink {
  const Surface& s;
  PenPlotter& pen;
  const ArcFigure& f;
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
    if (dy != 0 || count <= 0 || y < 0 || y >= s.height) {
      for (int64_t i = 0; i < count && dy != 0; ++i) Plot(x + i * dx, y + i * dy);
      return;
    }
    int64_t lo = std::max<int64_t>(0, dx > 0 ? -x : x - s.width + 1);
    int64_t hi = std::min<int64_t>(count, dx > 0 ? s.width - x : x + 1);
    for (int64_t i = lo; i < hi; ++i) Plot(x + i * dx, y);
  }
  void Plot(int64_t x, int64_t y) {
    if (s.Contains(x, y) && Within(f, f.Direction({x - f.Box().left, y - f.Box().top})))
      pen.Plot(x, y);
  }
};

// The same for a wide pen: the arc's pixels near the surface, in stroke order.
struct WideDirectionSink {
  WideOutline& outline;
  const ArcFigure& f;
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
    int64_t lo, hi;
    if (count <= 0 || !outline.NearSteps(x, y, dx, dy, count, lo, hi)) return;
    for (int64_t i = lo; i <= hi; ++i) {
      const int64_t px = x + i * dx, py = y + i * dy;
      if (Within(f, f.Direction({px - f.Box().left, py - f.Box().top}))) outline.Add(px, py);
    }
  }
};

bool DrawLargeArc(const Surface& s, const DrawState& st, PenPlotter& pen, const ArcFigure& f,
                  const EllipseHalf& half) {
  if (PenWidthOf(st.pen) > 1) {
    WideOutline wide(s, st);
    WideDirectionSink sink{wide, f};
    TraceOutline(f.Box(), half, -wide.RowReach(), s.height + wide.RowReach(), sink);
    wide.Stroke(false);
    return true;
  }
  DirectionSink sink{s, pen, f};
  TraceOutline(f.Box(), half, 0, s.height, sink);
  return true;
}

// Where the ray from the middle meets the outline, near enough.
POINT RayEnd(const ArcFigure& f, Vec ray) {
  const RoundedBox& b = f.Box();
  // Half a pixel at least, so that a box 1 pixel wide or high has an end.
  const long double a = std::max((b.w - 1) / 2.0L, 0.5L), c = std::max((b.h - 1) / 2.0L, 0.5L);
  const long double x = ray.x, y = ray.y;
  const long double t = 1 / std::sqrt((x * x) / (a * a) + (y * y) / (c * c));
  const long double px = b.left + b.w / 2 + x * t, py = b.top + b.h / 2 - y * t;
  return {LONG(std::clamp<long double>(std::round(px), b.left, b.left + b.w - 1)),
          LONG(std::clamp<long double>(std::round(py), b.top, b.top + b.h - 1))};
}

// The brush over the pixels of a box too large for its outline to be walked
// that lie within its ellipse and where inside(x, y) holds.
template <class Inside>
void FillLargeWhere(const Surface& s, const DrawState& st, const RoundedBox& b,
                    const EllipseHalf& half, Inside inside) {
  int64_t y0 = b.top, y1 = b.top + b.h;
  if (st.brush.style == BS_NULL || !ClipRows(s, y0, y1)) return;
  for (int64_t y = y0; y < y1; ++y) {
    const int64_t by = y - b.top;
    const int64_t k = by >= b.h / 2 ? by - b.h / 2 : b.h - 1 - by - b.h / 2;
    int64_t x0 = b.LeftX(half.Right(k)), x1 = b.RightX(half.Right(k)) + 1;
    if (!ClipSpan(s, y, x0, x1)) continue;
    for (int64_t x = x0; x < x1; ++x)
      if (inside(x, y)) FillSpan(s, st.brush, y, x, x + 1);
  }
}

bool DrawLargePie(const Surface& s, const DrawState& st, PenPlotter& pen, const ArcFigure& f,
                  const EllipseHalf& half) {
  const RoundedBox& b = f.Box();
  FillLargeWhere(s, st, b, half, [&](int64_t x, int64_t y) {
    return Within(f, f.Direction({x - b.left, y - b.top}));
  });
  if (!pen.Draws()) return true;
  DrawLargeArc(s, st, pen, f, half);
  const POINT middle{LONG(b.left + b.w / 2), LONG(b.top + b.h / 2)};
  if (PenWidthOf(st.pen) > 1) {
    const POINT end = RayEnd(f, f.End()), first = RayEnd(f, f.Start());
    const Figure radii{{end.x, end.y}, {middle.x, middle.y}, {first.x, first.y}};
    StrokeWideFigures(s, st, std::span<const Figure>(&radii, 1), false);
    return true;
  }
  DrawState line = st;
  line.pos = RayEnd(f, f.End());
  DrawLineTo(s, line, middle.x, middle.y);
  const POINT first = RayEnd(f, f.Start());
  DrawLineTo(s, line, first.x, first.y);
  return true;
}

// A chord too large for its outline to be walked: the ellipse's pixels on
// the arc's side of the line between the rays' ends, then the arc and that
// line.
bool DrawLargeChord(const Surface& s, const DrawState& st, PenPlotter& pen, const ArcFigure& f,
                    const EllipseHalf& half) {
  const RoundedBox& b = f.Box();
  const POINT first = RayEnd(f, f.Start()), end = RayEnd(f, f.End());
  const long double ex = (long double)end.x - first.x, ey = (long double)end.y - first.y;
  auto side = [&](long double px, long double py) {
    return ex * (py - first.y) - ey * (px - first.x);
  };
  // The arc's side: the side of the point of the ellipse half way along it.
  const long double a0 = std::atan2((long double)f.Start().y, (long double)f.Start().x);
  long double a1 = std::atan2((long double)f.End().y, (long double)f.End().x);
  while (a1 <= a0) a1 += 2 * 3.14159265358979323846L;
  const long double mid = (a0 + a1) / 2;
  const bool positive = side(b.left + b.w / 2.0L + std::cos(mid) * b.w / 2,
                             b.top + b.h / 2.0L - std::sin(mid) * b.h / 2) > 0;
  FillLargeWhere(s, st, b, half,
                 [&](int64_t x, int64_t y) { return (side(x, y) > 0) == positive; });
  if (!pen.Draws()) return true;
  DrawLargeArc(s, st, pen, f, half);
  if (PenWidthOf(st.pen) > 1) {
    StrokeWideSegment(s, st, end.x, end.y, first.x, first.y);
    return true;
  }
  DrawState line = st;
  line.pos = end;
  DrawLineTo(s, line, first.x, first.y);
  return true;
}

// The quarter a ray points into, counter-clockwise from 0 at the positive x
// axis: [0, 90] degrees is 0, (90, 180] is 1, (180, 270) is 2 and
// [270, 360) is 3 (a ray left of the middle is in 1 or 2, one below it in 2
// or 3).
int Quarter(Vec v) {
  const bool left = v.x < 0, below = v.y < 0;
  return left ? (below ? 2 : 1) : (below ? 3 : 0);
}

// Whether a wide pen's arc of a single pixel leaves the pen's dot there (it
// draws nothing otherwise). On a box of 3 pixels and more each way: when the
// two rays point into different quarters, an end ray at exactly 0 degrees
// counting as the last quarter. On a box 1 or 2 pixels high: when the arc
// runs from the last quarter into the first, across the positive x axis.
bool LeavesDot(const ArcFigure& f) {
  const int from = Quarter(f.Start()), to = IsZero(f.End()) ? 3 : Quarter(f.End());
  if (f.Box().h <= 2) return from == 3 && to == 0;
  return from != to;
}

// Whether a wide pen's arc on a box of one pixel is its dot: by the rays'
// quarters (Quarter), start by end, the dot but for an arc from the first
// quarter into the second, from the third into the last or the first, and
// from the last into the first or the second.
bool SinglePixelDot(const ArcFigure& f) {
  // clang-format off
  constexpr bool kDot[4][4] = {
      {true, false, true, true},
      {true, true, true, true},
      {false, true, true, false},
      {false, false, true, true},
  };
  // clang-format on
  return kDot[Quarter(f.Start())][Quarter(f.End())];
}

// Strokes the wide pen's dot at (x, y).
void StrokeDot(const Surface& s, const DrawState& st, int64_t x, int64_t y) {
  WideOutline wide(s, st);
  wide.Add(x, y);
  wide.Stroke(false);
}

// Whether a figure's arc is drawn as the one of its box turned on its side.
bool Sideways(const RoundedBox& b) { return b.w <= 2 && b.h > 2; }

// The pixels of an arc (a pie's with `pie`) on a box 1 or 2 pixels wide,
// in stroke order: those of the same arc on the box mirrored along the
// diagonal, where the rows tell the rays apart, mirrored back. The mirror
// reverses the turn, so there the rays swap and the pixels come backwards.
// `whole` tells an arc of the whole turn. Boxes this narrow are few pixels.
std::vector<Point> SidewaysArc(LastOutlines& kept, int x1, int y1, int x2, int y2, int x3, int y3,
                               int x4, int y4, FrameInset in, bool pie, bool& whole) {
  const ArcFigure f(y1, x1, y2, x2, y4, x4, y3, x3, in);
  const RoundedBox& b = f.Box();
  const std::vector<Point>& points = OutlineOf(kept, b.w, b.h).points;
  const Stretch arc = ArcStretch(f, points, pie);
  const size_t n = points.size();
  whole = arc.count + (pie ? 0 : 1) >= int64_t(n);
  std::vector<Point> walk(size_t(std::max<int64_t>(arc.count, 0)));
  for (size_t i = 0, at = size_t(arc.first) % n; i < walk.size(); ++i) {
    walk[walk.size() - 1 - i] = {b.top + points[at].y, b.left + points[at].x};
    if (++at == n) at = 0;
  }
  return walk;
}

}  // namespace

bool DrawArc(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3, int y3,
             int x4, int y4) {
  const ArcFigure f(x1, y1, x2, y2, x3, y3, x4, y4, InsetOf(st.pen));
  PenPlotter pen(s, st);
  // A wide pen strokes the pie's pixels (see above).
  const bool widePen = pen.Draws() && PenWidthOf(st.pen) > 1;
  const RoundedBox& b = f.Box();
  if (widePen && b.w == 1 && b.h == 1) {
    if (SinglePixelDot(f)) StrokeDot(s, st, b.left, b.top);
    return true;
  }
  if (f.Degenerate() || !pen.Draws()) return true;
  if (!EllipseHalf::Stepped(b.w, b.h)) return DrawLargeArc(s, st, pen, f, EllipseHalf(b.w, b.h));
  Lease<LastOutlines> kept(KeptOutlines);
  bool whole = false;
  if (Sideways(b)) {
    const std::vector<Point> walk =
        SidewaysArc(*kept, x1, y1, x2, y2, x3, y3, x4, y4, InsetOf(st.pen), widePen, whole);
    if (!whole) {
      if (!widePen) {
        for (const Point& p : walk) pen.Plot(p.x, p.y);
      } else if (walk.size() >= 2) {
        WideOutline wide(s, st);
        for (const Point& p : walk) wide.Add(p.x, p.y);
        wide.Stroke(false);
      } else if (walk.size() == 1 &&
                 LeavesDot(ArcFigure(y1, x1, y2, x2, y4, x4, y3, x3, InsetOf(st.pen)))) {
        StrokeDot(s, st, walk[0].x, walk[0].y);  // as on the box turned on its side
      }
      return true;
    }
  }
  const Outline& outline = OutlineOf(*kept, b.w, b.h);
  const std::vector<Point>& points = outline.points;
  const size_t n = points.size();
  Stretch arc;
  if (IsTiny(b)) {
    arc = TinyStretch(f, false);
    if (b.h > b.w && SameRays(f)) arc = {0, int64_t(n)};
    if (widePen && arc.count == 0 && arc.first > 0) {  // a dot (see kTinyArcs)
      const Point& p = points[size_t(arc.first) % n];
      StrokeDot(s, st, b.left + p.x, b.top + p.y);
      return true;
    }
    if (widePen) ++arc.count;
  } else {
    arc = ArcStretch(f, points, widePen);
    // A whole turn on a box one or two pixels wide is the ellipse's outline.
    if (whole || (!widePen && b.w <= 2 && b.h > b.w && arc.count + 1 >= int64_t(n)))
      arc = {0, int64_t(n)};
  }
  if (widePen) {
    if (arc.count < 2) {  // a line of no length: a dot or nothing
      if (arc.count == 1 && !IsTiny(b) && LeavesDot(f)) {
        const Point& p = points[size_t(arc.first) % n];
        StrokeDot(s, st, b.left + p.x, b.top + p.y);
      }
      return true;
    }
    WideOutline wide(s, st);
    for (size_t i = 0, at = size_t(arc.first) % n; i < size_t(arc.count); ++i) {
      wide.Add(b.left + points[at].x, b.top + points[at].y);
      if (++at == n) at = 0;
    }
    wide.Stroke(false);
    return true;
  }
  WalkArc(arc, n, OffSurface(outline, b, s.height), arc.count, [&](size_t at, int64_t passed) {
    pen.Plot(b.left + points[at].x, b.top + points[at].y);
    if (passed) pen.Advance(passed);
  });
  return true;
}

namespace {

// A pie, or with `chord` a chord: the arc's pixels and the end ray's own,
// closed through the middle pixel, or straight from the last to the first.
bool DrawClosedArc(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3,
                   int y3, int x4, int y4, bool chord) {
  const ArcFigure f(x1, y1, x2, y2, x3, y3, x4, y4, InsetOf(st.pen));
  if (f.Degenerate()) return true;
  PenPlotter pen(s, st);
  const RoundedBox& b = f.Box();
  if (!EllipseHalf::Stepped(b.w, b.h))
    return chord ? DrawLargeChord(s, st, pen, f, EllipseHalf(b.w, b.h))
                 : DrawLargePie(s, st, pen, f, EllipseHalf(b.w, b.h));
  Lease<LastOutlines> kept(KeptOutlines);
  // A box 1 or 2 pixels wide walks the pixels of its box on its side; the
  // outline below stays empty then.
  std::vector<Point> sideways;
  if (Sideways(b)) {
    bool whole = false;
    sideways = SidewaysArc(*kept, x1, y1, x2, y2, x3, y3, x4, y4, InsetOf(st.pen), true, whole);
  }
  const Outline& outline = sideways.empty() ? OutlineOf(*kept, b.w, b.h) : Outline::None();
  const std::vector<Point>& points = sideways.empty() ? outline.points : sideways;
  const Point origin = sideways.empty() ? Point{b.left, b.top} : Point{0, 0};
  const Stretch arc = !sideways.empty() ? Stretch{0, int64_t(sideways.size())}
                      : IsTiny(b)       ? TinyStretch(f, true)
                                        : ArcStretch(f, points, true);
  if (arc.count <= 0) {
    if (arc.first > 0 && pen.Draws() && PenWidthOf(st.pen) > 1)  // a dot (see kTinyArcs)
      StrokeDot(s, st, b.left + b.w / 2, b.top + b.h / 2);
    return true;
  }
  const size_t n = points.size();
  const OffSurface off(outline, b, s.height);
  // The fill's polygon: the arc's pixels, a straight run of them kept as
  // its two ends (the same polygon, with fewer and longer edges), and the
  // middle pixel.
  thread_local Reusable<Figure> polygons;  // lent by a Lease: one holder at a time
  Lease<Figure> lease(polygons);
  Figure& poly = *lease;
  poly.clear();
  WalkArc(arc, n, off, arc.count, [&](size_t at, int64_t) {
    const Point v{origin.x + points[at].x, origin.y + points[at].y};
    const size_t k = poly.size();
    if (k >= 2 && Collinear(poly[k - 2], poly[k - 1], v))
      poly[k - 1] = v;
    else
      poly.push_back(v);
  });
  const Point first = poly.front(), last = poly.back();
  const Point middle{b.left + b.w / 2, b.top + b.h / 2};
  if (!chord) poly.push_back(middle);
  FillFigures(s, st, std::span<const Figure>(&poly, 1));
  if (!pen.Draws()) return true;
  if (PenWidthOf(st.pen) > 1) {
    WideOutline wide(s, st);
    for (size_t i = 0, at = size_t(arc.first) % n; i < size_t(arc.count); ++i) {
      wide.Add(origin.x + points[at].x, origin.y + points[at].y);
      if (++at == n) at = 0;
    }
    if (!chord) wide.LineTo(middle.x, middle.y);
    wide.LineTo(first.x, first.y);
    wide.Stroke(false);
    return true;
  }
  // The arc up to its last pixel, which starts the line to the middle.
  WalkArc(arc, n, off, arc.count - 1, [&](size_t at, int64_t passed) {
    pen.Plot(origin.x + points[at].x, origin.y + points[at].y);
    if (passed) pen.Advance(passed);
  });
  if (chord) {
    StrokeSegment(s, pen, last.x, last.y, first.x, first.y);
    return true;
  }
  StrokeSegment(s, pen, last.x, last.y, middle.x, middle.y);
  StrokeSegment(s, pen, middle.x, middle.y, first.x, first.y);
  return true;
}

}  // namespace

bool DrawPie(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3, int y3,
             int x4, int y4) {
  return DrawClosedArc(s, st, x1, y1, x2, y2, x3, y3, x4, y4, false);
}

bool DrawChord(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3,
               int y3, int x4, int y4) {
  return DrawClosedArc(s, st, x1, y1, x2, y2, x3, y3, x4, y4, true);
}

}  // namespace tesselo::gdi
