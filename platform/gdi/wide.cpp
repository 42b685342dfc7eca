// Lines with pens wider than one pixel.
//
// A wide line is the union of its body and two round caps, all in the pen's
// colour (a wide pen draws every style solid). Each cap is the filled
// ellipse of a w x w box whose middle pixel is the end point (the box starts
// w / 2 pixels above and left of it), so that an even width puts the end
// point just right of and below the middle. The end point is drawn too, and
// a line of no length is its one cap.
//
// The body is a four-cornered polygon with whole-pixel corners, pixel
// coordinates naming pixel centres: the two end points moved out to either
// side along the line's normal of length w / 2. On the side the normal points
// to the right (down, for a level line) each of its coordinates is rounded
// away from 0; on the other side to the nearest whole number, halves upwards.
// On a slanted line a coordinate exactly on a whole or half pixel counts as
// lying just beyond it, away from the line, and one short of it by however
// little (a line nearly level or plumb) as short of it: the coordinates are
// worked out exactly.
// A row y takes the pixels from the first column not left of the polygon's
// left edge up to, not including, the first not left of its right edge, an
// edge counting for the rows from its upper end to just above its lower one.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "wide.h"

#include "conic.h"
#include "edges.h"
#include "geometry.h"
#include "pen.h"
#include "raster.h"
#include "scratch.h"
#include "spans.h"

namespace tesselo::gdi {
namespace {

// Whether the corners go round a rectangle along the axes, the first edge
// level or plumb (a level or plumb line's body).
bool IsUpright(const Point (&p)[4]) {
  return (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
         (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
}

// Fills the convex polygon's rows on the surface as above.
void FillQuad(const Surface& s, uint32_t color, const Point (&p)[4]) {
  if (IsUpright(p)) {  // its left and right edges are its two columns
    const int64_t x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
    const int64_t y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
    FillSolidBox(s, x0, y0, x1, y1, color);
    return;
  }
  // The body's edges that cross the surface's rows, each with its rows.
  struct Edge {
    int64_t from, to;
    EdgeWalker walk;
  };
  const int64_t height = s.height;
  Edge edges[4];
  int count = 0;
  int64_t top = p[0].y, bottom = p[0].y;
  for (int i = 0; i < 4; ++i) {
    Point a = p[i], b = p[(i + 1) % 4];
    top = std::min(top, a.y), bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (b.y <= 0 || a.y >= height) continue;
    Edge& e = edges[count++];
    e.from = std::max<int64_t>(a.y, 0), e.to = b.y;
    e.walk.Start(a, b, e.from);
  }
  int64_t y0 = top, y1 = bottom;
  if (!ClipRows(s, y0, y1)) return;
  // Band by band: the rows up to the next corner have the same edges, two
  // of them but where the polygon folds onto itself.
  for (int64_t y = y0; y < y1;) {
    EdgeWalker* live[4];
    int n = 0;
    int64_t end = y1;
    for (int i = 0; i < count; ++i) {
      Edge& e = edges[i];
      if (y >= e.from && y < e.to)
        live[n++] = &e.walk, end = std::min(end, e.to);
      else if (e.from > y)
        end = std::min(end, e.from);
    }
    if (n == 2) {
      EdgeWalker &a = *live[0], &b = *live[1];
      for (; y < end; ++y) {
        const int64_t xa = a.Column(), xb = b.Column();
        a.Down(), b.Down();
        FillSolidSpan(s, y, std::min(xa, xb), std::max(xa, xb), color);
      }
      continue;
    }
    for (; y < end; ++y) {
      int64_t left = std::numeric_limits<int64_t>::max();
      int64_t right = std::numeric_limits<int64_t>::min();
      for (int i = 0; i < n; ++i) {
        const int64_t x = live[i]->Column();
        live[i]->Down();
        left = std::min(left, x), right = std::max(right, x);
      }
      FillSolidSpan(s, y, left, right, color);
    }
  }
}

int64_t RoundAway(double v) { return int64_t(v < 0 ? -std::ceil(-v) : std::ceil(v)); }
int64_t RoundNearest(double v) { return int64_t(RoundHalfUp(v)); }

// floor(a w / L) for L = sqrt(dx^2 + dy^2), a <= L: how many half pixels the
// normal of length w / 2 spans along the axis across which the line extends
// a pixels. Exact (by the largest t with t^2 L^2 <= (a w)^2) wherever the
// products fit in 128 bits, as they do for lines whose extents and width
// stay under 2^31; beyond that in long double.
int64_t HalfPixelsAcross(int64_t a, int64_t w, int64_t dx, int64_t dy) {
  const long double halves =
      (long double)a * w / std::sqrt((long double)dx * dx + (long double)dy * dy);
  int64_t t = int64_t(halves);
  constexpr int64_t kExact = int64_t{1} << 31;
  if (a < kExact && w < kExact && std::abs(dx) < kExact && std::abs(dy) < kExact) {
    using U = unsigned __int128;
    const U aw = U(uint64_t(a * w)), aw2 = aw * aw;
    const U l2 = U(uint64_t(dx * dx)) + U(uint64_t(dy * dy));
    while (t > 0 && U(uint64_t(t)) * U(uint64_t(t)) * l2 > aw2) --t;
    while (U(uint64_t(t + 1)) * U(uint64_t(t + 1)) * l2 <= aw2) ++t;
  }
  return t;
}

// The offsets of the body's corners from the line's ends: `out` on the side
// the normal points to the right (down, for a level line), `in` on the
// other. A level or plumb line's normal is w / 2 exactly. On a slanted one a
// coordinate exactly on a whole or half pixel counts as lying just beyond it,
// away from the line, and one just short of it (a line nearly level) as
// short of it: from h = floor(2 |c|), c the coordinate, the out side's is
// floor(h / 2) + 1 away from 0 and the in side's floor((h + 1) / 2).
void BodyOffsets(int64_t dx, int64_t dy, int64_t w, Point& out, Point& in) {
  if (dx == 0 || dy == 0) {
    const double half = double(w) / 2;
    double nx = dy == 0 ? 0 : (dy > 0 ? -half : half), ny = dx == 0 ? 0 : (dx > 0 ? half : -half);
    if (nx < 0 || (nx == 0 && ny < 0)) nx = -nx, ny = -ny;  // the normal to the right
    out = {RoundAway(nx), RoundAway(ny)}, in = {RoundNearest(-nx), RoundNearest(-ny)};
    return;
  }
  // The normal (-dy, dx) or (dy, -dx), whichever points right.
  const int64_t sy = dy < 0 ? (dx > 0 ? 1 : -1) : (dx > 0 ? -1 : 1);
  const int64_t hx = HalfPixelsAcross(std::abs(dy), w, dx, dy);
  const int64_t hy = HalfPixelsAcross(std::abs(dx), w, dx, dy);
  out = {hx / 2 + 1, sy * (hy / 2 + 1)};
  in = {-((hx + 1) / 2), -sy * ((hy + 1) / 2)};
}

// Whether the filled ellipse of the w x w box at (l, t) holds every pixel of
// the surface: each corner pixel's centre lies inside its circle, two pixels
// clear of the outline (well beyond any rounding of its rows).
bool CapCoversSurface(const Surface& s, int64_t l, int64_t t, int64_t w) {
  const long double r = (w - 1) / 2.0L, cx = l + r, cy = t + r;
  if (r < 4) return false;
  const long double inner = (r - 2) * (r - 2);
  for (long double px : {0.0L, s.width - 1.0L})
    for (long double py : {0.0L, s.height - 1.0L})
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > inner) return false;
  return true;
}

// Caps up to this width are drawn from their rows, worked out once.
constexpr int64_t kMaxCapRows = int64_t{1} << 16;

// The rows of the cap of the last width worked out, kept by each thread.
struct LastCap {
  int64_t w = 0;
  std::vector<std::pair<int64_t, int64_t>> rows;
};
thread_local Reusable<LastCap> LastCaps;  // lent by a Lease: one holder at a time

// The rows of a cap of width w, kept in `last`: row r covers the
// box-relative columns [rows[r].first, rows[r].second). The filled ellipse
// with its outline covers the ellipse's whole area in each row, one run: for
// w of 3 and more the columns w - 1 - Right(k) to Right(k) of the row's
// half-row k; a 2 x 2 box is all four pixels.
const std::vector<std::pair<int64_t, int64_t>>& CapRowsOf(LastCap& last, int64_t w) {
  if (last.w == w) return last.rows;
  last.w = w;
  last.rows.assign(size_t(w), {0, w});
  if (w >= 3) {
    const EllipseHalf half(w, w);
    for (int64_t r = 0; r < w; ++r) {
      const int64_t k = r >= w / 2 ? r - w / 2 : w - 1 - r - w / 2;
      const int64_t right = half.Right(k);
      last.rows[size_t(r)] = {w - 1 - right, right + 1};
    }
  }
  return last.rows;
}

// The cap of width w whose box starts at (l, t), from its rows; beside the
// same cap at `drawn`'s box corner, which is drawn already in the same
// colour, only where it reaches beyond that one: in each row the one or two
// runs of its run that the other's leaves out. So a step of a wide stroke
// costs the cap's rows, not its area.
void FillCap(const Surface& s, uint32_t color, int64_t l, int64_t t, int64_t w,
             const Point* drawn = nullptr) {
  Lease<LastCap> last(LastCaps);
  const auto& rows = CapRowsOf(*last, w);
  int64_t y0 = t, y1 = t + w;
  if (!ClipRows(s, y0, y1)) return;
  for (int64_t y = y0; y < y1; ++y) {
    const auto& row = rows[size_t(y - t)];
    const int64_t x0 = l + row.first, x1 = l + row.second;
    const int64_t r = drawn ? y - drawn->y : -1;
    const int64_t o0 = r >= 0 && r < w ? drawn->x + rows[size_t(r)].first : x1;
    const int64_t o1 = r >= 0 && r < w ? drawn->x + rows[size_t(r)].second : x1;
    if (x1 <= o0 || o1 <= x0) {
      FillSolidSpan(s, y, x0, x1, color);
      continue;
    }
    if (x0 < o0) FillSolidSpan(s, y, x0, o0, color);
    if (o1 < x1) FillSolidSpan(s, y, o1, x1, color);
  }
}

}  // namespace

int64_t PenWidthOf(const PenState& pen) {
  if (pen.width == std::numeric_limits<LONG>::min()) return 1;
  return std::abs(int64_t{pen.width});
}

FrameInset InsetOf(const PenState& pen) {
  const int64_t w = PenWidthOf(pen);
  if (pen.style != PS_INSIDEFRAME || w <= 1) return {};
  return {w / 2, (w - 1) / 2};
}

namespace {

// StrokeWideSegment, its first cap left out when `startCap` is false (the
// step before it in a stroke drew that one).
bool StrokeWideStep(const Surface& s, const DrawState& st, int64_t x0, int64_t y0, int64_t x1,
                    int64_t y1, bool startCap) {
  const int64_t w = PenWidthOf(st.pen);
  const uint32_t color = PixelOf(st.pen.color);
  DrawState cap;
  cap.pen = {PS_SOLID, 0, st.pen.color};
  cap.brush.style = BS_SOLID;
  cap.brush.color = st.pen.color;
  // Draws the cap at (x, y), beside the one at (x0, y0) when that is drawn;
  // true when it covers the whole surface.
  auto drawCap = [&](int64_t x, int64_t y, bool beside) {
    const int64_t l = x - w / 2, t = y - w / 2;
    if (l >= s.width || t >= s.height || l + w <= 0 || t + w <= 0) return false;  // misses it
    if (CapCoversSurface(s, l, t, w)) {
      FillSolidBox(s, 0, 0, s.width, s.height, color);
      return true;
    }
    const Point before{x0 - w / 2, y0 - w / 2};
    if (w <= kMaxCapRows)
      FillCap(s, color, l, t, w, beside ? &before : nullptr);
    else if (l >= INT32_MIN && t >= INT32_MIN && l + w <= INT32_MAX && t + w <= INT32_MAX)
      DrawEllipse(s, cap, int(l), int(t), int(l + w), int(t + w));
    return false;
  };
  // The step before drew the first cap, unless it is drawn here.
  if (startCap && drawCap(x0, y0, false)) return true;
  if (x0 == x1 && y0 == y1) return false;
  if (drawCap(x1, y1, true)) return true;
  Point out, in;
  BodyOffsets(x1 - x0, y1 - y0, w, out, in);
  const Point quad[4] = {
      {x0 + out.x, y0 + out.y}, {x1 + out.x, y1 + out.y}, {x1 + in.x, y1 + in.y},
      {x0 + in.x, y0 + in.y}};
  FillQuad(s, color, quad);
  return false;
}

}  // namespace

bool StrokeWideSegment(const Surface& s, const DrawState& st, int64_t x0, int64_t y0, int64_t x1,
                       int64_t y1) {
  return StrokeWideStep(s, st, x0, y0, x1, y1, true);
}

namespace {

// The strokes of the last wide outline; each keeps its room for the next.
thread_local Reusable<std::vector<Figure>> OutlineStrokes;  // lent by a Lease: one holder at a time

bool Touches(Point a, int64_t x, int64_t y) {
  return std::abs(a.x - x) <= 1 && std::abs(a.y - y) <= 1;
}

}  // namespace

WideOutline::WideOutline(const Surface& s, const DrawState& st)
    : s_(s),
      st_(st),
      reach_(PenWidthOf(st.pen) / 2 + 2),
      kept_(OutlineStrokes),
      figures_(*kept_) {}

bool WideOutline::Near(int64_t x, int64_t y) const {
  return x >= -reach_ && y >= -reach_ && x < s_.width + reach_ && y < s_.height + reach_;
}

bool WideOutline::NearSteps(int64_t x, int64_t y, int dx, int dy, int64_t count, int64_t& lo,
                            int64_t& hi) const {
  lo = 0, hi = count - 1;
  // The steps along one axis whose coordinate lies in [a, b].
  auto keep = [&](int64_t start, int d, int64_t size) {
    if (d == 0) return;
    const int64_t a = -RowReach() - 1, b = size + RowReach();
    lo = std::max(lo, d > 0 ? a - start : start - b);
    hi = std::min(hi, d > 0 ? b - start : start - a);
  };
  keep(x, dx, s_.width);
  keep(y, dy, s_.height);
  return lo <= hi;
}

void WideOutline::PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
  if (count <= 0) return;
  const Point end{x + dx * (count - 1), y + dy * (count - 1)};
  int64_t lo, hi;
  // A far first pixel is the outline's first all the same; a near one is
  // taken by Add, which starts the first stroke with it.
  const bool farStart = !NearSteps(x, y, dx, dy, count, lo, hi) || lo > 0;
  if (farStart && !seen_) first_ = {x, y}, seen_ = true;
  if (lo > hi) {
    last_ = end, cut_ = true;  // the whole run is far
    return;
  }
  if (lo > 0) last_ = {x + dx * (lo - 1), y + dy * (lo - 1)}, cut_ = true;
  for (int64_t i = lo; i <= hi; ++i) Add(x + dx * i, y + dy * i);
  if (hi < count - 1) last_ = end, cut_ = true;
}

void WideOutline::StartStroke() {
  if (count_ == figures_.size()) figures_.emplace_back();
  figures_[count_++].clear();
}

void WideOutline::Add(int64_t x, int64_t y) {
  const bool near = Near(x, y);
  const bool joins = seen_ && Touches(last_, x, y);
  if (!seen_) first_ = {x, y}, seen_ = true;
  if (!near && (cut_ || !joins)) {
    cut_ = true;  // a step between two far pixels, or a jump to a far one
  } else {
    if (!joins || cut_) StartStroke();
    if (joins && cut_) Append(last_.x, last_.y);
    Append(x, y);
    cut_ = !near;
  }
  last_ = {x, y};
}

void WideOutline::LineTo(int64_t x, int64_t y) {
  if (!seen_) {
    first_ = {x, y}, seen_ = true;
    StartStroke();
  } else if (count_ == 0 || cut_) {
    StartStroke();
    Append(last_.x, last_.y);
  }
  Append(x, y);
  last_ = {x, y};
  cut_ = false;
}

void WideOutline::Append(int64_t x, int64_t y) {
  Figure& f = figures_[count_ - 1];
  const size_t n = f.size();
  if (n >= 2) {
    // A step along the same row or column as the one before lengthens it.
    const Point a = f[n - 2], b = f[n - 1];
    const bool level = a.y == b.y && b.y == y && (b.x - a.x > 0) == (x - b.x > 0);
    const bool plumb = a.x == b.x && b.x == x && (b.y - a.y > 0) == (y - b.y > 0);
    if (level || plumb) {
      f[n - 1] = {x, y};
      return;
    }
  }
  f.push_back({x, y});
}

void WideOutline::Stroke(bool closed) {
  const size_t count = count_;
  const bool closes = closed && seen_ && Touches(first_, last_.x, last_.y) &&
                      (first_.x != last_.x || first_.y != last_.y) &&
                      (Near(first_.x, first_.y) || Near(last_.x, last_.y));
  count_ = 0, seen_ = cut_ = false;
  for (size_t i = 0; i < count; ++i) {
    const Figure& f = figures_[i];
    if (f.size() == 1 && StrokeWideSegment(s_, st_, f[0].x, f[0].y, f[0].x, f[0].y)) return;
    for (size_t k = 1; k < f.size(); ++k)
      if (StrokeWideStep(s_, st_, f[k - 1].x, f[k - 1].y, f[k].x, f[k].y, k == 1)) return;
  }
  if (closes) StrokeWideSegment(s_, st_, last_.x, last_.y, first_.x, first_.y);
}

}  // namespace tesselo::gdi
