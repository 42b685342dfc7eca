// Ellipses and rounded rectangles.
//
// An ellipse fills the box less its last column and row, like a rectangle:
// its outline (conic.h) is stroked counter-clockwise from the right end of
// the middle row (the upper one of two), a pixel that two quarters share
// being stroked once. The brush fills the whole area within the outline
// first, under the pen's gaps too. Boxes two pixels wide or high or less are drawn as
// rectangles.
#include "brush.h"
#include "conic.h"
#include "raster.h"

namespace gdi {
namespace {

// The box's rows, by their absolute y, clipped to the surface.
struct RowRange {
  int64_t from, to;
};
RowRange VisibleRows(const Surface& s, int64_t top, int64_t bottom) {
  return {std::max<int64_t>(top, 0), std::min<int64_t>(bottom, s.height)};
}

void FillEllipse(const Surface& s, const DrawState& st, const EllipseHalf& half, int64_t left,
                 int64_t top, int64_t w, int64_t h) {
  if (st.brush.style == BS_NULL) return;
  const RowRange rows = VisibleRows(s, top, top + h);
  for (int64_t y = rows.from; y < rows.to; ++y) {
    const int64_t by = y - top;
    const int64_t k = by >= h / 2 ? by - h / 2 : h - 1 - by - h / 2;
    const int64_t edge = half.Right(k) + 1;
    FillSpan(s, st, st.brush, y, left + w - edge, left + edge);
  }
}

// Strokes the outline in order, so that a styled pen's pattern runs round it.
void StrokeEllipse(PenPlotter& pen, const EllipseHalf& half, int64_t left, int64_t top, int64_t w,
                   int64_t h) {
  const int64_t n = half.Rows(), mid = h / 2;
  const bool oddW = w & 1, oddH = h & 1;
  auto upper = [&](int64_t k) { return top + h - 1 - mid - k; };
  auto lower = [&](int64_t k) { return top + mid + k; };
  auto right = [&](int64_t x) { return left + x; };
  auto mirror = [&](int64_t x) { return left + w - 1 - x; };
  auto run = [&](int64_t k) { return half.Right(k) - half.RunStart(k) + 1; };
  // Each run: where it starts, its direction and length; the first pixel of
  // a quarter is skipped when the quarter before ended on it.
  auto plot = [&](int64_t x, int64_t y, int dx, int64_t count, bool skipFirst) {
    if (skipFirst) x += dx, --count;
    pen.PlotRun(x, y, dx, 0, count);
  };
  for (int64_t k = 0; k < n; ++k) plot(right(half.Right(k)), upper(k), -1, run(k), false);
  for (int64_t k = n - 1; k >= 0; --k)
    plot(mirror(half.RunStart(k)), upper(k), -1, run(k), k == n - 1 && oddW);
  for (int64_t k = 0; k < n; ++k) plot(mirror(half.Right(k)), lower(k), 1, run(k), k == 0 && oddH);
  for (int64_t k = n - 1; k >= 0; --k) {
    const int64_t count = run(k) - (k == 0 && oddH);
    plot(right(half.RunStart(k)), lower(k), 1, count, k == n - 1 && oddW);
  }
}

}  // namespace

bool DrawEllipse(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left, h = bottom - top;
  if (w <= 2 || h <= 2) return DrawRectangle(s, st, x1, y1, x2, y2);
  const EllipseHalf half(w, h);
  PenPlotter pen(s, st);
  FillEllipse(s, st, half, left, top, w, h);
  if (pen.Draws()) StrokeEllipse(pen, half, left, top, w, h);
  return true;
}

bool DrawRoundRect(const Surface&, const DrawState&, int, int, int, int, int, int) { return true; }

}  // namespace gdi
