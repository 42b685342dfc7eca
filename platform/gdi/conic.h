// The outline of an ellipse inscribed in a box of w x h pixels (both at
// least 3), as rows of its lower half: row k is box row h/2 + k, and box row
// h - 1 - (h/2 + k) of the upper half is its mirror image. The left half
// mirrors the right one about the box's middle (x -> w - 1 - x).
//
// In row k the outline's pixels on the right are the run RunStart(k) ..
// Right(k), and the ellipse's area spans w - 1 - Right(k) .. Right(k).
//
// A rounded box puts the quarters of such an ellipse at its four corners and
// joins them with its sides; TraceOutline walks that outline as one stroke.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tesselo::gdi {

class EllipseHalf {
 public:
  EllipseHalf(int64_t w, int64_t h) { Reset(w, h); }
  // Makes this the outline of a w x h box, keeping the rows' storage.
  void Reset(int64_t w, int64_t h);
  // Whether a box of this size is stepped out row by row (and so held whole).
  static bool Stepped(int64_t w, int64_t h);

  int64_t Rows() const { return rows_; }
  // Box-relative x of the rightmost pixel of lower-half row k.
  int64_t Right(int64_t k) const {
    if (k < 0 || k >= rows_) return -1;
    return Whole() ? right_[size_t(k)] : RightByFormula(k);
  }
  // Box-relative x of the outline run's first pixel in row k (its innermost).
  int64_t RunStart(int64_t k) const { return Whole() ? runStart_[size_t(k)] : RunStartOf(k); }
  // Whether every row is held, so that the outline can be walked from end to
  // end; very large boxes work out only the rows asked for.
  bool Whole() const { return !right_.empty(); }

 private:
  int64_t RightByFormula(int64_t k) const;
  int64_t RunStartOf(int64_t k) const;

  int64_t w_ = 0, h_ = 0, rows_ = 0;
  // Right(k) and RunStart(k) of each row, when held.
  std::vector<int64_t> right_, runStart_;
};

// A box with rounded corners, in surface coordinates: the corner ellipse is
// cw x ch, at most the box's size. An ellipse is the box whose corner ellipse
// is the box.
struct RoundedBox {
  int64_t left, top, w, h;
  int64_t cw, ch;
  // Rows of the corner ellipse's upper half and lower half, by surface y.
  int64_t Upper(int64_t k) const { return top + ch - 1 - ch / 2 - k; }
  int64_t Lower(int64_t k) const { return top + h - ch + ch / 2 + k; }
  // Columns of its right and left halves, by surface x.
  int64_t RightX(int64_t x) const { return left + w - cw + x; }
  int64_t LeftX(int64_t x) const { return left + cw - 1 - x; }
};

// Walks the outline counter-clockwise as one stroke, from the right end of
// the corner ellipse's middle row (the upper one of two) on the right side:
// up round the top-right corner, along the top, down the left side, along
// the bottom and up the right side. A pixel where two parts meet is visited
// once. sink.PlotRun(x, y, dx, dy, count) receives the stroke's runs.
//
// When the outline is not held whole, only the rows within [rowFrom, rowTo)
// are walked.
template <class Sink>
void TraceOutline(const RoundedBox& box, const EllipseHalf& half, int64_t rowFrom, int64_t rowTo,
                  Sink& sink);

namespace conic_detail {

// Joins runs into one stroke: a run that begins where the stroke is skips
// that pixel, and one that begins further along a side of the box joins it
// with the pixels between.
template <class Sink>
class Tracer {
 public:
  Tracer(Sink& sink, const RoundedBox& box) : sink_(sink), box_(box) {}
  void Run(int64_t x, int64_t y, int dx, int64_t count, bool closing) {
    if (count <= 0) return;
    if (!started_) {
      firstX_ = x, firstY_ = y, started_ = true;
    } else {
      Join(x, y);
      if (x == lastX_ && y == lastY_) x += dx, --count;
    }
    if (closing && x + dx * (count - 1) == firstX_ && y == firstY_) --count;
    if (count <= 0) return;
    sink_.PlotRun(x, y, dx, 0, count);
    lastX_ = x + dx * (count - 1), lastY_ = y;
  }
  void Close() {
    if (started_) Join(firstX_, firstY_);
  }

 private:
  // The pixels strictly between the last one and (x, y) along a side.
  void Join(int64_t x, int64_t y) {
    const int64_t right = box_.left + box_.w - 1, bottom = box_.top + box_.h - 1;
    if (y == lastY_ && (y == box_.top || y == bottom) && std::abs(x - lastX_) > 1) {
      const int step = x > lastX_ ? 1 : -1;
      sink_.PlotRun(lastX_ + step, y, step, 0, std::abs(x - lastX_) - 1);
    } else if (x == lastX_ && (x == box_.left || x == right) && std::abs(y - lastY_) > 1) {
      const int step = y > lastY_ ? 1 : -1;
      sink_.PlotRun(x, lastY_ + step, 0, step, std::abs(y - lastY_) - 1);
    }
  }

  Sink& sink_;
  const RoundedBox& box_;
  bool started_ = false;
  int64_t firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
};

// The rows k of a half whose surface row is base + sign * k and lies in
// [rowFrom, rowTo): all of them when the outline is held whole.
inline void HalfRows(const EllipseHalf& half, int64_t base, int sign, int64_t rowFrom,
                     int64_t rowTo, int64_t& from, int64_t& to) {
  const int64_t n = half.Rows();
  from = 0, to = n;
  if (half.Whole()) return;
  from = std::clamp<int64_t>(sign > 0 ? rowFrom - base : base - rowTo + 1, 0, n);
  to = std::clamp<int64_t>(sign > 0 ? rowTo - base : base - rowFrom + 1, 0, n);
}

}  // namespace conic_detail

template <class Sink>
void TraceOutline(const RoundedBox& box, const EllipseHalf& half, int64_t rowFrom, int64_t rowTo,
                  Sink& sink) {
  conic_detail::Tracer<Sink> t(sink, box);
  auto run = [&](int64_t k) { return half.Right(k) - half.RunStart(k) + 1; };
  int64_t u0, u1, d0, d1;
  conic_detail::HalfRows(half, box.Upper(0), -1, rowFrom, rowTo, u0, u1);
  conic_detail::HalfRows(half, box.Lower(0), 1, rowFrom, rowTo, d0, d1);
  for (int64_t k = u0; k < u1; ++k) t.Run(box.RightX(half.Right(k)), box.Upper(k), -1, run(k), 0);
  for (int64_t k = u1 - 1; k >= u0; --k)
    t.Run(box.LeftX(half.RunStart(k)), box.Upper(k), -1, run(k), false);
  for (int64_t k = d0; k < d1; ++k) t.Run(box.LeftX(half.Right(k)), box.Lower(k), 1, run(k), 0);
  for (int64_t k = d1 - 1; k >= d0; --k)
    t.Run(box.RightX(half.RunStart(k)), box.Lower(k), 1, run(k), k == 0);
  t.Close();
}

}  // namespace tesselo::gdi
