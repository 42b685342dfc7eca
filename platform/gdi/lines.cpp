// Lines with one-pixel pens.
//
// A line takes one pixel a step along its major axis (the one it moves most
// along), from the start point up to the end point, which is left out. At
// step i the minor coordinate is the ideal one, i * minor delta / major
// delta, rounded to the nearest pixel, halves going to the smaller
// coordinate. The steps are clipped to the surface before any pixel is
// visited, so a line costs no more than the surface is wide or high, however
// far away its end points lie.
#include "geometry.h"
#include "pen.h"
#include "raster.h"

namespace tesselo::gdi {
namespace {

// A line in major/minor terms: at step i in [0, a) it is at major coordinate
// major0 + majorSign * i and minor coordinate minor0 + minorSign * k(i), with
// k(i) = floor((2 * i * b + c) / (2 * a)).
struct Steps {
  bool xMajor;
  int64_t major0, minor0;
  int majorSign, minorSign;
  int64_t a, b, c;
  int64_t majorLimit, minorLimit;  // the surface's extent along each axis
};

Steps StepsOf(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  Steps l;
  l.xMajor = std::abs(dx) >= std::abs(dy);
  const int64_t dMajor = l.xMajor ? dx : dy, dMinor = l.xMajor ? dy : dx;
  l.major0 = l.xMajor ? x0 : y0;
  l.minor0 = l.xMajor ? y0 : x0;
  l.majorSign = dMajor < 0 ? -1 : 1;
  l.minorSign = dMinor < 0 ? -1 : 1;
  l.a = std::abs(dMajor);
  l.b = std::abs(dMinor);
  // i * b / a rounded half down for a rising minor coordinate, half up (so
  // again towards the smaller coordinate) for a falling one.
  l.c = dMinor < 0 ? l.a : l.a - 1;
  l.majorLimit = l.xMajor ? s.width : s.height;
  l.minorLimit = l.xMajor ? s.height : s.width;
  return l;
}

// The first step whose minor offset k(i) reaches k, and the first beyond
// the last step whose offset is at most kLast; in T, wide enough for 2 a k.
template <class T>
void StepsForOffsets(const Steps& l, int64_t k, int64_t kLast, int64_t& first, int64_t& end) {
  const T a2 = T{2} * l.a, b2 = T{2} * l.b;
  first = int64_t(std::max<T>(CeilDiv<T>(a2 * k - l.c, b2), T{0}));
  end = int64_t(std::min<T>(CeilDiv<T>(a2 * (T{kLast} + 1) - l.c, b2), T{l.a}));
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
  const int64_t minorEnd = l.minor0 + l.minorSign * l.b;
  if (l.minor0 >= 0 && l.minor0 < l.minorLimit && minorEnd >= 0 && minorEnd < l.minorLimit) return;
  // The minor offsets that land on the surface, then the steps that give them.
  const int64_t k = l.minorSign > 0 ? -l.minor0 : l.minor0 - l.minorLimit + 1;
  const int64_t kLast = l.minorSign > 0 ? l.minorLimit - 1 - l.minor0 : l.minor0;
  if (l.b == 0) {
    if (k > 0 || kLast < 0) hi = lo;
    return;
  }
  int64_t first, end;
  constexpr int64_t kNarrow = int64_t{1} << 30;  // 2 a k stays within 64 bits
  if (l.a < kNarrow && std::abs(k) < kNarrow && std::abs(kLast) < kNarrow)
    StepsForOffsets<int64_t>(l, k, kLast, first, end);
  else
    StepsForOffsets<Wide>(l, k, kLast, first, end);
  lo = std::max(lo, first);
  hi = std::min(hi, end);
}

}  // namespace

void StrokeSteps(const Surface& s, PenPlotter& pen, int64_t x0, int64_t y0, int64_t x1,
                 int64_t y1) {
  const Steps l = StepsOf(s, x0, y0, x1, y1);
  int64_t lo, hi;
  VisibleSteps(l, lo, hi);
  if (lo >= hi) {
    pen.Advance(l.a);
    return;
  }
  pen.Advance(lo);
  // Bresenham from step lo on: k(i) and the remainder of its division.
  const int64_t a2 = 2 * l.a, b2 = 2 * l.b;
  int64_t k = 0, rest = l.c;
  if (lo == 0) {
  } else if (l.b < (int64_t{1} << 30) && lo < (int64_t{1} << 31)) {
    k = (b2 * lo + l.c) / a2;
    rest = (b2 * lo + l.c) % a2;
  } else {
    const Wide start = Wide{b2} * lo + l.c;
    k = int64_t(start / a2);
    rest = int64_t(start % a2);
  }
  const int64_t width = s.width;
  const int64_t majorStride = l.xMajor ? l.majorSign : l.majorSign * width;
  const int64_t minorStride = l.xMajor ? l.minorSign * width : l.minorSign;
  const int64_t major = l.major0 + l.majorSign * lo, minor = l.minor0 + l.minorSign * k;
  int64_t at = l.xMajor ? minor * width + major : major * width + minor;
  uint32_t* const pixels = s.pixels;
  // A shallow line of a solid pen in the copy mode, as the runs it makes
  // along its rows (two pixels or more each) unless the generic stores are
  // forced. Row by row: the pixels left in the row are the steps until the
  // remainder reaches 2a, after which each full row takes q or q + 1.
  if (l.xMajor && 4 * l.b <= l.a && pen.SolidCopy() && Forced() != StorePath::Generic) {
    const uint32_t colour = pen.Colour();
    const int64_t q = b2 ? a2 / b2 : INT64_MAX;
    int64_t left = hi - lo;
    int64_t t = b2 ? (a2 - rest + b2 - 1) / b2 : left;  // pixels left in this row
    for (;;) {
      const int64_t n = std::min(t, left);
      uint32_t* const first = pixels + (l.majorSign > 0 ? at : at - n + 1);
      if (n < kShortRun)
        CopyShortSolid(first, n, colour, true);
      else
        CopyLongSolid(first, n, colour);
      left -= n;
      if (left == 0) break;
      // On to the next row: the remainder after the step that left this one.
      rest += t * b2 - a2;
      at += l.majorSign * t + minorStride;
      t = rest + q * b2 >= a2 ? q : q + 1;
    }
    pen.Advance(l.a - hi);
    return;
  }
  pen.PlotEach(hi - lo, [&] {
    uint32_t* p = pixels + at;
    at += majorStride;
    rest += b2;
    if (rest >= a2) {
      rest -= a2;
      at += minorStride;
    }
    return p;
  });
  pen.Advance(l.a - hi);
}

bool DrawLineTo(const Surface& s, DrawState& st, int x, int y) {
  const POINT from = st.pos;
  st.pos = {x, y};
  PenPlotter pen(s, st);
  if (!pen.Draws()) return true;
  if (PenWidthOf(st.pen) > 1) {
    StrokeWideSegment(s, st, from.x, from.y, x, y);
    return true;
  }
  if (from.x == x && from.y == y) return true;
  StrokeSegment(s, pen, from.x, from.y, x, y);
  return true;
}

}  // namespace tesselo::gdi
