// Ellipses and rounded rectangles.
//
// Both are a box with rounded corners: a rounded rectangle's corners are the
// quarters of its corner ellipse (its size clamped to the box), moved out to
// the box's corners and joined by the straight sides; an ellipse is one
// whose corner ellipse fills the box. The figure covers the box less its
// last column and row, like a rectangle.
//
// The brush fills the whole area within the outline first, under the pen's
// gaps too. The outline (conic.h) is then stroked as one run
// counter-clockwise, from the right end of the corner ellipse's middle row
// (the upper one of two) on the right side: up round the top-right corner,
// along the top, down the left, along the bottom and up the right side; a
// pixel where two parts meet is stroked once. A corner ellipse less than 3
// pixels wide or high draws a rectangle.
#include "brush.h"
#include "conic.h"
#include "raster.h"

namespace gdi {
namespace {

struct Rounded {
  int64_t left, top, w, h;  // the box
  int64_t cw, ch;           // the corner ellipse, within the box
  // Rows of the corner ellipse's upper half and lower half, by surface y.
  int64_t Upper(int64_t k) const { return top + ch - 1 - ch / 2 - k; }
  int64_t Lower(int64_t k) const { return top + h - ch + ch / 2 + k; }
  // Columns of its right and left halves, by surface x.
  int64_t RightX(int64_t x) const { return left + w - cw + x; }
  int64_t LeftX(int64_t x) const { return left + cw - 1 - x; }
};

void FillRounded(const Surface& s, const DrawState& st, const Rounded& f, const EllipseHalf& half) {
  if (st.brush.style == BS_NULL) return;
  const int64_t y0 = std::max<int64_t>(f.top, 0), y1 = std::min<int64_t>(f.top + f.h, s.height);
  const int64_t upperEnd = f.Upper(0), lowerStart = f.Lower(0);
  for (int64_t y = y0; y < y1; ++y) {
    int64_t x0 = f.left, x1 = f.left + f.w;
    if (y <= upperEnd || y >= lowerStart) {
      const int64_t right = half.Right(y <= upperEnd ? upperEnd - y : y - lowerStart);
      x0 = f.LeftX(right), x1 = f.RightX(right) + 1;
    }
    FillSpan(s, st, st.brush, y, x0, x1);
  }
}

// Plots horizontal runs one after the other as one stroke: a run that begins
// where the stroke is skips that pixel, and a run that begins further along
// the box's side joins it with the pixels between.
class Tracer {
 public:
  Tracer(PenPlotter& pen, const Rounded& f) : pen_(pen), f_(f) {}
  void Run(int64_t x, int64_t y, int dx, int64_t count, bool closing = false) {
    if (count <= 0) return;
    if (!started_) {
      firstX_ = x, firstY_ = y, started_ = true;
    } else {
      Join(x, y);
      if (x == lastX_ && y == lastY_) x += dx, --count;
    }
    if (closing && x + dx * (count - 1) == firstX_ && y == firstY_) --count;
    if (count <= 0) return;
    pen_.PlotRun(x, y, dx, 0, count);
    lastX_ = x + dx * (count - 1), lastY_ = y;
  }
  // Joins the stroke back to its first pixel.
  void Close() {
    if (started_) Join(firstX_, firstY_);
  }

 private:
  // The pixels strictly between the last one and (x, y) along a side.
  void Join(int64_t x, int64_t y) {
    const int64_t boxRight = f_.left + f_.w - 1, boxBottom = f_.top + f_.h - 1;
    if (y == lastY_ && (y == f_.top || y == boxBottom) && std::abs(x - lastX_) > 1) {
      const int step = x > lastX_ ? 1 : -1;
      pen_.PlotRun(lastX_ + step, y, step, 0, std::abs(x - lastX_) - 1);
    } else if (x == lastX_ && (x == f_.left || x == boxRight) && std::abs(y - lastY_) > 1) {
      const int step = y > lastY_ ? 1 : -1;
      pen_.PlotRun(x, lastY_ + step, 0, step, std::abs(y - lastY_) - 1);
    }
  }

  PenPlotter& pen_;
  const Rounded& f_;
  bool started_ = false;
  int64_t firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
};

// The rows k in [0, n) of a quarter whose surface row is base + sign * k
// that lie on the surface: all of them when the outline is held whole.
struct Rows {
  int64_t from, to;
};
Rows QuarterRows(const Surface& s, const EllipseHalf& half, int64_t base, int sign) {
  const int64_t n = half.Rows();
  if (half.Whole()) return {0, n};
  int64_t from = sign > 0 ? -base : base - s.height + 1;
  int64_t to = sign > 0 ? s.height - base : base + 1;
  return {std::clamp<int64_t>(from, 0, n), std::clamp<int64_t>(to, 0, n)};
}

void StrokeRounded(const Surface& s, PenPlotter& pen, const Rounded& f, const EllipseHalf& half) {
  Tracer t(pen, f);
  auto run = [&](int64_t k) { return half.Right(k) - half.RunStart(k) + 1; };
  const Rows up = QuarterRows(s, half, f.Upper(0), -1);
  const Rows down = QuarterRows(s, half, f.Lower(0), 1);
  for (int64_t k = up.from; k < up.to; ++k) t.Run(f.RightX(half.Right(k)), f.Upper(k), -1, run(k));
  for (int64_t k = up.to - 1; k >= up.from; --k)
    t.Run(f.LeftX(half.RunStart(k)), f.Upper(k), -1, run(k));
  for (int64_t k = down.from; k < down.to; ++k)
    t.Run(f.LeftX(half.Right(k)), f.Lower(k), 1, run(k));
  for (int64_t k = down.to - 1; k >= down.from; --k)
    t.Run(f.RightX(half.RunStart(k)), f.Lower(k), 1, run(k), k == 0);
  t.Close();
}

bool DrawRounded(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int64_t cw,
                 int64_t ch) {
  Rounded f;
  f.left = std::min(x1, x2), f.top = std::min(y1, y2);
  f.w = int64_t{std::max(x1, x2)} - f.left, f.h = int64_t{std::max(y1, y2)} - f.top;
  f.cw = std::min(cw, f.w), f.ch = std::min(ch, f.h);
  if (f.cw < 3 || f.ch < 3) return DrawRectangle(s, st, x1, y1, x2, y2);
  const EllipseHalf half(f.cw, f.ch);
  FillRounded(s, st, f, half);
  PenPlotter pen(s, st);
  if (pen.Draws()) StrokeRounded(s, pen, f, half);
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

}  // namespace gdi
