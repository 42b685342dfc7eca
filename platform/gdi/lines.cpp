// Lines with one-pixel pens.
//
// A line takes one pixel a step along its major axis (the one it moves most
// along), from the start point up to the end point, which is left out. At
// step i the minor coordinate is the ideal one, i * minor delta / major
// delta, rounded to the nearest pixel, halves going to the smaller
// coordinate. The steps are clipped to the surface before any pixel is
// visited, so a line costs no more than the surface is wide or high, however
// far away its end points lie.
#include "brush.h"
#include "raster.h"

namespace gdi {
namespace {

using Wide = __int128;

Wide FloorDiv(Wide p, Wide q) {  // q > 0
  Wide d = p / q;
  return (p % q != 0 && p < 0) ? d - 1 : d;
}
Wide CeilDiv(Wide p, Wide q) { return -FloorDiv(-p, q); }

// A line in major/minor terms: at step i in [0, a) it is at major coordinate
// major0 + majorSign * i and minor coordinate minor0 + minorSign * k(i),
// k(i) = floor((2 * i * b + c) / (2 * a)).
struct Steps {
  int64_t major0, minor0;
  int majorSign, minorSign;
  int64_t a, b, c;
  int64_t majorLimit, minorLimit;  // the surface's extent along each axis
};

Steps StepsOf(const Surface& s, POINT from, int x, int y) {
  const int64_t dx = int64_t{x} - from.x, dy = int64_t{y} - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  Steps l;
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  l.major0 = xMajor ? from.x : from.y;
  l.minor0 = xMajor ? from.y : from.x;
  l.majorSign = dMajor < 0 ? -1 : 1;
  l.minorSign = dMinor < 0 ? -1 : 1;
  l.a = std::abs(dMajor);
  l.b = std::abs(dMinor);
  // Rounding i * b / a half down for a rising minor coordinate, half up (so
  // again towards the smaller coordinate) for a falling one.
  l.c = dMinor < 0 ? l.a : l.a - 1;
  l.majorLimit = xMajor ? s.width : s.height;
  l.minorLimit = xMajor ? s.height : s.width;
  return l;
}

// The steps [lo, hi) whose pixels lie on the surface.
void VisibleSteps(const Steps& l, int64_t& lo, int64_t& hi) {
  lo = 0;
  hi = l.a;
  if (l.majorSign > 0) {
    lo = std::max(lo, -l.major0);
    hi = std::min(hi, l.majorLimit - l.major0);
  } else {
    lo = std::max(lo, l.major0 - l.majorLimit + 1);
    hi = std::min(hi, l.major0 + 1);
  }
  // The minor offsets k that land on the surface, then the steps that give them.
  int64_t kLo = l.minorSign > 0 ? -l.minor0 : l.minor0 - l.minorLimit + 1;
  int64_t kHi = l.minorSign > 0 ? l.minorLimit - 1 - l.minor0 : l.minor0;
  if (l.b == 0) {
    if (kLo > 0 || kHi < 0) hi = lo;
    return;
  }
  const Wide a2 = Wide{2} * l.a, b2 = Wide{2} * l.b;
  const Wide first = CeilDiv(a2 * kLo - l.c, b2), end = CeilDiv(a2 * (Wide{kHi} + 1) - l.c, b2);
  if (first > lo) lo = first > hi ? hi : int64_t(first);
  if (end < hi) hi = end < lo ? lo : int64_t(end);
}

void Stroke(const Surface& s, PenPlotter& pen, const Steps& l, bool xMajor) {
  int64_t lo, hi;
  VisibleSteps(l, lo, hi);
  if (lo >= hi) return;
  pen.Advance(lo);
  const int64_t a2 = 2 * l.a, b2 = 2 * l.b;
  const Wide start = Wide{b2} * lo + l.c;
  int64_t k = int64_t(start / a2), rest = int64_t(start % a2);
  const int64_t majorStride = xMajor ? l.majorSign : l.majorSign * int64_t{s.width};
  const int64_t minorStride = xMajor ? l.minorSign * int64_t{s.width} : l.minorSign;
  const int64_t major = l.major0 + l.majorSign * lo, minor = l.minor0 + l.minorSign * k;
  int64_t at = xMajor ? minor * s.width + major : major * s.width + minor;
  for (int64_t i = lo; i < hi; ++i) {
    pen.PlotOnSurface(s.pixels + at);
    at += majorStride;
    rest += b2;
    if (rest >= a2) {
      rest -= a2;
      at += minorStride;
    }
  }
}

}  // namespace

bool DrawLineTo(const Surface& s, DrawState& st, int x, int y) {
  const POINT from = st.pos;
  st.pos = {x, y};
  PenPlotter pen(s, st);
  if (!pen.Draws() || (from.x == x && from.y == y)) return true;
  const bool xMajor = std::abs(int64_t{x} - from.x) >= std::abs(int64_t{y} - from.y);
  Stroke(s, pen, StepsOf(s, from, x, y), xMajor);
  return true;
}

}  // namespace gdi
