// Paths: recording lines and angle arcs, flattening their curves, and
// stroking and filling the result.
//
// An angle arc is placed as the platform places it. Its two ends are first
// taken as ray points: the points at the start and end angles on the circle
// of radius r round the centre, rounded to whole pixels. The arc itself runs
// on the circle inscribed in the box [x - r, x + r - 1] x [y - r, y + r - 1]
// (a figure's right and bottom edge lie one pixel in, as for ellipses), from
// the ray through the first ray point to the ray through the second, seen
// from (x, y). When the two ray points coincide the arc is the whole circle
// for a sweep of half a turn or more and empty otherwise, so a sliver of a
// small sweep stays a sliver. The arc is cut at every quarter turn and each
// piece becomes a cubic Bezier curve with its control points rounded to whole
// pixels.
//
// Curves are flattened by halving them, in sixteenths of a pixel, until a
// piece is flat: its control points lie within the span of its chord along
// the chord's major axis, and within one pixel, across that axis, of the
// chord's slope taken in whole sixteenths per pixel. Each flat piece adds its
// end point, rounded to whole pixels.
#include "path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry.h"
#include "raster.h"
#include "scratch.h"

namespace tesselo::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQuarter = kPi / 2;
// A piece is halved at most this many times, so a curve gives at most 1024
// lines however large it is (within a pixel of the circle up to radii of
// about a million).
constexpr int kMaxDepth = 10;

// The circle of an arc: its box, inclusive, and the point at an angle.
struct Circle {
  double left, top, right, bottom;
  PointD At(double cosine, double sine) const {
    return {left + (right - left) * ((cosine + 1) / 2), top + (bottom - top) * ((1 - sine) / 2)};
  }
};

// The cosine and sine of an angle where arcs are cut at a quarter turn, and
// the tangent a piece between two such cuts takes. The cuts are whole
// multiples of a quarter turn, worked out the same way each time, so there
// are a few dozen of these values in all: each thread keeps the ones it has
// met, in slots picked by the angle's bits, and works out a value afresh
// when its slot holds another.
struct Memo {
  struct Slot {
    uint64_t key = 0;
    double a = 0, b = 0;
    bool used = false;
  };
  std::array<Slot, 64> slots;

  template <class Work>
  Slot& At(double angle, Work work) {
    uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    Slot& slot = slots[(bits ^ (bits >> 17) ^ (bits >> 31) ^ (bits >> 47)) & 63];
    if (!slot.used || slot.key != bits) {
      slot.key = bits, slot.used = true;
      work(angle, slot.a, slot.b);
    }
    return slot;
  }
};

void QuarterCut(double angle, double& cosine, double& sine) {
  thread_local Memo memo;  // its values are copied out before the next call: no view escapes
  const Memo::Slot& slot = memo.At(angle, [](double u, double& c, double& s) {
    c = std::cos(u);
    s = std::sin(u);
  });
  cosine = slot.a, sine = slot.b;
}

double QuarterTangent(double quarterOfSweep) {
  thread_local Memo memo;  // its values are copied out before the next call: no view escapes
  return memo.At(quarterOfSweep, [](double u, double& t, double&) { t = std::tan(u); }).a;
}

// The points of one arc, gathered before they join the path in one go.
struct ArcPoints {
  std::array<PathPoint, 16> at;  // a line and at most five pieces of three
  size_t count = 0;
  void Append(PointD p, PathPoint::Kind kind) {
    at[count++] = {RoundHalfUp(p.x), RoundHalfUp(p.y), kind};
  }
};

// The Bezier curve of the arc from angle u0 to u1 (at most a quarter turn
// apart), in the circle's unit terms, appended as three points; c and s are
// the cosines and sines of the two angles.
void AppendArcPiece(ArcPoints& path, const Circle& c, double u0, double c0, double s0, double u1,
                    double c1, double s1, bool betweenCuts) {
  const double quarter = (u1 - u0) / 4;
  const double k = 4.0 / 3.0 * (betweenCuts ? QuarterTangent(quarter) : std::tan(quarter));
  path.Append(c.At(c0 - k * s0, s0 + k * c0), PathPoint::BezierTo);
  path.Append(c.At(c1 + k * s1, s1 - k * c1), PathPoint::BezierTo);
  path.Append(c.At(c1, s1), PathPoint::BezierTo);
}

// The angles from t0 to t1 at which the arc is cut: t0, every quarter turn
// strictly between, then t1; at most a whole turn, so at most six.
struct Cuts {
  std::array<double, 6> at;
  size_t count = 0;
};

Cuts CutsOf(double t0, double t1) {
  constexpr double kSlack = 1e-9;
  Cuts cuts;
  cuts.at[cuts.count++] = t0;
  if (t1 > t0) {
    for (double c = (std::floor(t0 / kQuarter) + 1) * kQuarter; c < t1 - kSlack; c += kQuarter)
      if (c > t0 + kSlack && cuts.count < cuts.at.size() - 1) cuts.at[cuts.count++] = c;
  } else {
    for (double c = (std::ceil(t0 / kQuarter) - 1) * kQuarter; c > t1 + kSlack; c -= kQuarter)
      if (c < t0 - kSlack && cuts.count < cuts.at.size() - 1) cuts.at[cuts.count++] = c;
  }
  if (t1 != t0) cuts.at[cuts.count++] = t1;
  return cuts;
}

// Points in sixteenths of a pixel.
struct Fixed {
  int64_t x, y;
};

Fixed Midpoint(Fixed a, Fixed b) { return {(a.x + b.x + 1) / 2, (a.y + b.y + 1) / 2}; }
int64_t ToPixel(int64_t v) { return (v + 8) >> 4; }

bool IsFlat(Fixed p0, Fixed p1, Fixed p2, Fixed p3) {
  // Along the chord's major axis as x.
  const bool swap = std::abs(p3.y - p0.y) > std::abs(p3.x - p0.x);
  const int64_t x0 = swap ? p0.y : p0.x, y0 = swap ? p0.x : p0.y;
  const int64_t x1 = swap ? p1.y : p1.x, y1 = swap ? p1.x : p1.y;
  const int64_t x2 = swap ? p2.y : p2.x, y2 = swap ? p2.x : p2.y;
  const int64_t x3 = swap ? p3.y : p3.x, y3 = swap ? p3.x : p3.y;
  // A control point left of the start must not be left of the end too, one
  // at or right of the start not right of the end. Taken without branches:
  // the outcome is hard to foresee.
  const bool out1 = (x1 < x0) ? (x1 < x3) : (x1 > x3);
  const bool out2 = (x2 < x0) ? (x2 < x3) : (x2 > x3);
  if (out1 | out2) return false;
  const int64_t run = ToPixel(x3 - x0);
  if (run == 0) return true;
  const int64_t slope = (y3 - y0) / run;
  const int64_t r1 = ToPixel(x1 - x0), r2 = ToPixel(x2 - x0);
  if (IsNarrow(slope) && IsNarrow(r1) && IsNarrow(r2) && IsNarrow(y1 - y0) && IsNarrow(y2 - y0)) {
    const int64_t off1 = (y1 - y0) - slope * r1, off2 = (y2 - y0) - slope * r2;
    return (off1 <= 16) & (off1 >= -16) & (off2 <= 16) & (off2 >= -16);
  }
  for (const Wide off : {Wide(y1 - y0) - Wide(slope) * r1, Wide(y2 - y0) - Wide(slope) * r2})
    if (off > 16 || off < -16) return false;
  return true;
}

// Halves the curve depth first, the first half before the second, keeping
// the second halves still to do on a stack; each flat piece adds its end.
void FlattenCurve(Fixed p0, Fixed p1, Fixed p2, Fixed p3, Figure& out) {
  struct Half {
    Fixed p1, p2, p3;  // its start is the end of the piece before it
    int depth;
  };
  std::array<Half, kMaxDepth> pending;
  size_t count = 0;
  int depth = 0;
  for (;;) {
    if (depth == kMaxDepth || IsFlat(p0, p1, p2, p3)) {
      out.push_back({ToPixel(p3.x), ToPixel(p3.y)});
      if (count == 0) return;
      const Half& h = pending[--count];
      p0 = p3, p1 = h.p1, p2 = h.p2, p3 = h.p3, depth = h.depth;
      continue;
    }
    const Fixed a = Midpoint(p0, p1), b = Midpoint(p1, p2), c = Midpoint(p2, p3);
    const Fixed ab = Midpoint(a, b), bc = Midpoint(b, c), m = Midpoint(ab, bc);
    pending[count++] = {bc, c, p3, depth + 1};
    p1 = a, p2 = ab, p3 = m, ++depth;
  }
}

Fixed FixedOf(const PathPoint& p) { return {int64_t(p.x) * 16, int64_t(p.y) * 16}; }

bool HasRoom(const Path& path, size_t n) { return path.points.size() + n <= Path::kMaxPoints; }

// The end of an arc of a large radius can lie past the 32-bit range; the
// current position then stands at the range's end.
LONG PositionOf(double v) { return LONG(std::clamp(v, -2147483648.0, 2147483647.0)); }

// The points of the angle arc of centre (x, y), radius r > 0, from start
// over sweep degrees: the line to its start and its pieces.
ArcPoints ArcPointsOf(int x, int y, DWORD r, float start, float sweep) {
  const double cx = x, cy = y, radius = r;
  const double a0 = double(start) * (kPi / 180), a1 = (double(start) + sweep) * (kPi / 180);
  const double sx = RoundHalfUp(cx + radius * std::cos(a0)),
               sy = RoundHalfUp(cy - radius * std::sin(a0));
  const double ex = RoundHalfUp(cx + radius * std::cos(a1)),
               ey = RoundHalfUp(cy - radius * std::sin(a1));
  // The ray angles as the platform takes them: a ray point level with the
  // centre on its left is at -180 degrees, the sign of the zero kept.
  const double t0 = std::atan2(-(sy - cy), sx - cx);
  double t1 = std::atan2(-(ey - cy), ex - cx);
  if (sx == ex && sy == ey)
    t1 = std::abs(sweep) >= 180 ? t0 + (sweep < 0 ? -2 : 2) * kPi : t0;
  else if (sweep >= 0)
    while (t1 <= t0) t1 += 2 * kPi;
  else
    while (t1 >= t0) t1 -= 2 * kPi;

  const Circle circle{cx - radius, cy - radius, cx + radius - 1, cy + radius - 1};
  const Cuts cuts = CutsOf(t0, t1);
  double c0 = std::cos(t0), s0 = std::sin(t0);
  ArcPoints arc;
  arc.Append(circle.At(c0, s0), PathPoint::LineTo);
  // Cuts 1 .. count - 2 lie at quarter turns; the first and last are the rays.
  for (size_t i = 0; i + 1 < cuts.count; ++i) {
    const bool atQuarter = i + 2 < cuts.count;
    double c1, s1;
    if (atQuarter)
      QuarterCut(cuts.at[i + 1], c1, s1);
    else
      c1 = std::cos(cuts.at[i + 1]), s1 = std::sin(cuts.at[i + 1]);
    AppendArcPiece(arc, circle, cuts.at[i], c0, s0, cuts.at[i + 1], c1, s1, i > 0 && atQuarter);
    c0 = c1, s0 = s1;
  }
  return arc;
}

// The points of the angle arcs drawn lately, so that a frame drawing the
// same wedges again (a gauge, a clock's hands) does no trigonometry for
// them: each thread keeps them in slots picked by the arc's arguments, an
// arc worked out afresh when its slot holds another. Arcs whose points lie
// beyond 32 bits are never kept.
class ArcMemo {
 public:
  // Puts the kept points of the arc in out; false when they are not kept.
  bool Find(int x, int y, DWORD r, float start, float sweep, ArcPoints& out) const {
    if (slots_.empty()) return false;
    const Key key = KeyOf(x, y, r, start, sweep);
    const Slot& slot = slots_[SlotOf(key)];
    if (slot.count == 0 || slot.key != key) return false;
    out.count = slot.count;
    out.at[0] = {double(slot.at[0][0]), double(slot.at[0][1]), PathPoint::LineTo};
    for (size_t i = 1; i < slot.count; ++i)
      out.at[i] = {double(slot.at[i][0]), double(slot.at[i][1]), PathPoint::BezierTo};
    return true;
  }
  void Keep(int x, int y, DWORD r, float start, float sweep, const ArcPoints& arc) {
    for (size_t i = 0; i < arc.count; ++i)
      if (!FitsInt32(arc.at[i].x) || !FitsInt32(arc.at[i].y)) return;
    if (slots_.empty()) slots_.resize(kSlots);
    const Key key = KeyOf(x, y, r, start, sweep);
    Slot& slot = slots_[SlotOf(key)];
    slot.key = key;
    slot.count = uint8_t(arc.count);
    for (size_t i = 0; i < arc.count; ++i)
      slot.at[i] = {int32_t(arc.at[i].x), int32_t(arc.at[i].y)};
  }

 private:
  static constexpr size_t kSlots = 256;
  struct Key {
    int32_t x, y;
    uint32_t r, start, sweep;  // the angles' bits
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key{};
    uint8_t count = 0;  // 0: empty
    std::array<std::array<int32_t, 2>, 16> at;
  };
  static bool FitsInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }
  static Key KeyOf(int x, int y, DWORD r, float start, float sweep) {
    Key k{x, y, r, 0, 0};
    std::memcpy(&k.start, &start, sizeof start);
    std::memcpy(&k.sweep, &sweep, sizeof sweep);
    return k;
  }
  static size_t SlotOf(const Key& k) {
    uint64_t h = uint64_t(uint32_t(k.x)) * 0x9E3779B97F4A7C15u;
    h ^= (uint64_t(uint32_t(k.y)) + (h >> 29)) * 0xBF58476D1CE4E5B9u;
    h ^= (uint64_t(k.r) + (h >> 31)) * 0x94D049BB133111EBu;
    h ^= (uint64_t(k.start) + (h >> 27)) * 0x9E3779B97F4A7C15u;
    h ^= (uint64_t(k.sweep) + (h >> 30)) * 0xBF58476D1CE4E5B9u;
    return size_t(h >> 56);  // kSlots = 256
  }
  std::vector<Slot> slots_;  // made on the first arc kept: threads that draw none pay nothing
};

}  // namespace

bool PathAngleArc(Path& path, POINT& pos, int x, int y, DWORD r, float start, float sweep) {
  if (!std::isfinite(start) || !std::isfinite(sweep) || r > 0x7FFFFFFFu) return false;
  // A line and at most five quarter pieces of three points each.
  if (!HasRoom(path, 16)) return false;
  if (r == 0) {
    path.points.push_back({double(x), double(y), PathPoint::LineTo});
    pos = {x, y};
    return true;
  }
  thread_local ArcMemo memo;  // this thread's own; its points are copied out
  ArcPoints arc;
  if (!memo.Find(x, y, r, start, sweep, arc)) {
    arc = ArcPointsOf(x, y, r, start, sweep);
    memo.Keep(x, y, r, start, sweep, arc);
  }
  path.points.insert(path.points.end(), arc.at.begin(), arc.at.begin() + arc.count);
  const PathPoint& end = path.points.back();
  pos = {PositionOf(end.x), PositionOf(end.y)};
  return true;
}

bool PathLineTo(Path& path, POINT& pos, int x, int y) {
  if (!HasRoom(path, 1)) return false;
  path.points.push_back({double(x), double(y), PathPoint::LineTo});
  pos = {x, y};
  return true;
}

std::span<const Figure> FlattenPath(const Path& path, std::vector<Figure>& figures) {
  size_t count = 0;
  Figure* f = nullptr;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const PathPoint& p = path.points[i];
    if (p.kind == PathPoint::MoveTo || !f) {
      if (count == figures.size()) {
        figures.emplace_back();
        figures.back().reserve(64);
      }
      f = &figures[count++];
      f->clear();
    }
    if (p.kind != PathPoint::BezierTo || i + 2 >= path.points.size() || f->empty()) {
      f->push_back({int64_t(p.x), int64_t(p.y)});
      continue;
    }
    const Point from = f->back();
    FlattenCurve({from.x * 16, from.y * 16}, FixedOf(p), FixedOf(path.points[i + 1]),
                 FixedOf(path.points[i + 2]), *f);
    i += 2;
  }
  return {figures.data(), count};
}

void FlattenBezier(Point from, Point a, Point b, Point to, Figure& out) {
  auto fixed = [](Point p) { return Fixed{p.x * 16, p.y * 16}; };
  FlattenCurve(fixed(from), fixed(a), fixed(b), fixed(to), out);
}

namespace {

// The figures of the last path flattened, kept so that the next allocates nothing.
thread_local Reusable<std::vector<Figure>> Flattened;  // lent by a Lease: one holder at a time

}  // namespace

bool StrokeAndFill(const Surface& s, const DrawState& st, const Path& path) {
  Lease<std::vector<Figure>> kept(Flattened);
  const std::span<const Figure> figures = FlattenPath(path, *kept);
  FillFigures(s, st, figures, st.polyFillMode);
  StrokeFigures(s, st, figures, true);
  return true;
}

bool StrokePath(const Surface& s, const DrawState& st, const Path& path) {
  Lease<std::vector<Figure>> kept(Flattened);
  StrokeFigures(s, st, FlattenPath(path, *kept), false);
  return true;
}

}  // namespace tesselo::gdi
