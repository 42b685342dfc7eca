// Ellipses and rounded rectangles.
//
// Both are a box with rounded corners: a rounded rectangle's corners are the
// quarters of its corner ellipse (its size taken without sign and clamped to
// the box), moved out to the box's corners and joined by the straight sides;
// an ellipse is one whose corner ellipse fills the box. The figure covers the box less its
// last column and row, like a rectangle.
//
// The brush fills the whole area within the outline first, under the pen's
// gaps too. The outline (conic.h) is then stroked as one run
// counter-clockwise, from the right end of the corner ellipse's middle row
// (the upper one of two) on the right side: up round the top-right corner,
// along the top, down the left, along the bottom and up the right side; a
// pixel where two parts meet is stroked once. A corner ellipse less than 3
// pixels wide or high draws a rectangle. A pen wider than one pixel strokes
// the same outline's pixels as wide lines, one step to the next (wide.h).
#include <optional>

#include "brush.h"
#include "conic.h"
#include "pen.h"
#include "raster.h"
#include "scratch.h"
#include "wide.h"

namespace tesselo::gdi {
namespace {

void FillRounded(const Surface& s, const DrawState& st, const RoundedBox& f,
                 const EllipseHalf& half) {
  int64_t y0 = f.top, y1 = f.top + f.h;
  if (st.brush.style == BS_NULL || !ClipRows(s, y0, y1)) return;
  const int64_t upperEnd = f.Upper(0), lowerStart = f.Lower(0);
  const BrushRows rows(st.brush);
  for (int64_t y = y0; y < y1; ++y) {
    int64_t x0 = f.left, x1 = f.left + f.w;
    if (y <= upperEnd || y >= lowerStart) {
      const int64_t right = half.Right(y <= upperEnd ? upperEnd - y : y - lowerStart);
      x0 = f.LeftX(right), x1 = f.RightX(right) + 1;
    }
    rows.Span(s, y, x0, x1);
  }
}

// Hands the outline's runs to the pen: one that lies on the surface straight
// to the pen's pixels, one that does not through the pen's own clipping (a
// solid pen's not at all when it misses the surface: there is no pattern to
// step on). The runs are short (a curve's come a pixel or two at a time), so
// a call for each would cost more than the run.
struct OutlineSink {
  const Surface& s;
  PenPlotter& pen;
  bool solid;

  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
    const int64_t xEnd = x + dx * (count - 1), yEnd = y + dy * (count - 1);
    if (count <= 0 || !s.Contains(x, y) || !s.Contains(xEnd, yEnd)) {
      if (solid && !RunMeetsSurface(x, y, xEnd, yEnd)) return;  // nothing to step past
      pen.PlotRun(x, y, dx, dy, count);
      return;
    }
    uint32_t* p = s.Row(int(y)) + x;
    const int64_t stride = int64_t{dy} * s.width + dx;
    pen.PlotEach(count, [&] {
      uint32_t* at = p;
      p += stride;
      return at;
    });
  }
  // Whether the box spanned by a run's two ends touches the surface.
  bool RunMeetsSurface(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    return std::max(x0, x1) >= 0 && std::min(x0, x1) < s.width && std::max(y0, y1) >= 0 &&
           std::min(y0, y1) < s.height;
  }
};

// A solid pen's ellipse under the copy mode: the stroke's pixels are those
// of its runs, in whatever order and however often they are set, so each
// surface row's runs are filled in place. (An ellipse's runs meet without the side joins of a
// rounded box's straight edges.)
void StrokeSolidEllipse(const Surface& s, const RoundedBox& f, const EllipseHalf& half,
                        uint32_t color) {
  const SolidRows stores;
  auto runs = [&](int64_t y, int64_t k) {
    const int64_t inner = half.RunStart(k), outer = half.Right(k);
    stores.Span(s, y, f.RightX(inner), f.RightX(outer) + 1, color);
    stores.Span(s, y, f.LeftX(outer), f.LeftX(inner) + 1, color);
  };
  const int64_t rows = half.Rows(), up = f.Upper(0), down = f.Lower(0);
  // Upper row up - k and lower row down + k, for the k whose row is on the surface.
  for (int64_t k = std::max<int64_t>(0, up - (s.height - 1)); k < rows && up - k >= 0; ++k)
    runs(up - k, k);
  for (int64_t k = std::max<int64_t>(0, -down); k < rows && down + k < s.height; ++k)
    runs(down + k, k);
}

void StrokeRounded(const Surface& s, const DrawState& st, PenPlotter& pen, const RoundedBox& f,
                   const EllipseHalf& half) {
  // Only the plain solid style is taken as solid here; the other styles go
  // through the pen's pattern, which draws a solid one just the same.
  // Under a mix mode every pixel must be set once: the stroke is traced.
  const bool solid = st.pen.style == PS_SOLID;
  if (solid && f.cw == f.w && f.ch == f.h && half.Whole() && ActiveMix == R2_COPYPEN) {
    StrokeSolidEllipse(s, f, half, PixelOf(st.pen.color));
    return;
  }
  OutlineSink sink{s, pen, solid};
  TraceOutline(f, half, 0, s.height, sink);
}

// The rows of the corner ellipse of the last size worked out. Each thread
// keeps them: a frame draws the same wheels and gauges again and again.
struct LastHalf {
  int64_t w = 0, h = 0;
  std::optional<EllipseHalf> half;
};
thread_local Reusable<LastHalf> LastHalves;  // lent by a Lease: one holder at a time

// The rows of a corner ellipse of this size, kept in `last`.
const EllipseHalf& HalfOf(LastHalf& last, int64_t w, int64_t h) {
  if (!last.half) {
    last.half.emplace(w, h);
    last.w = w, last.h = h;
  } else if (last.w != w || last.h != h) {
    last.half->Reset(w, h);
    last.w = w, last.h = h;
  }
  return *last.half;
}

bool DrawRounded(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int64_t cw,
                 int64_t ch) {
  RoundedBox f;
  f.left = std::min(x1, x2), f.top = std::min(y1, y2);
  f.w = int64_t{std::max(x1, x2)} - f.left, f.h = int64_t{std::max(y1, y2)} - f.top;
  if (const FrameInset in = InsetOf(st.pen); in.Any() && f.w > 0 && f.h > 0) {
    f.left += in.near, f.top += in.near;
    f.w -= in.near + in.far, f.h -= in.near + in.far;
  }
  f.cw = std::min(std::abs(cw), f.w), f.ch = std::min(std::abs(ch), f.h);
  if (f.cw < 3 || f.ch < 3) return DrawRectangle(s, st, x1, y1, x2, y2);
  Lease<LastHalf> last(LastHalves);
  const EllipseHalf& half = HalfOf(*last, f.cw, f.ch);
  PenPlotter pen(s, st);
  if (pen.Draws() && PenWidthOf(st.pen) > 1) {
    WideOutline outline(s, st);
    TraceOutline(f, half, -outline.RowReach(), s.height + outline.RowReach(), outline);
    FillRounded(s, st, f, half);
    outline.Stroke(true);
    return true;
  }
  FillRounded(s, st, f, half);
  if (pen.Draws()) StrokeRounded(s, st, pen, f, half);
  return true;
}

}  // namespace

bool DrawEllipse(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2) {
  return DrawRounded(s, st, x1, y1, x2, y2, int64_t{1} << 40, int64_t{1} << 40);
}

bool DrawRoundRect(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int w,
                   int h) {
  return DrawRounded(s, st, x1, y1, x2, y2, w, h);
}

}  // namespace tesselo::gdi
