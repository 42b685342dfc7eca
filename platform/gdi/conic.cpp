// The ellipse's outline is stepped out along its lower-right quarter from the
// middle of the right side to the bottom, one pixel at a time, with an
// integer error term: the squared-diameter form of the ellipse equation at
// the next diagonal pixel. A step down is taken while the point half a pixel
// below and one pixel in stays inside, a step in while the point one pixel
// below and half a pixel in stays outside; both tests use the error before
// either step. A narrow, tall ellipse can end the loop above its last row
// (width 3 from height 8 on, 4 from 7, 5 from 32, ...); its tip is then
// finished straight down to the last row, as every other size reaches it.
//
// Boxes too large to step through (beyond kMaxStepped pixels of width plus
// height) have their rows worked out from the ellipse equation in floating
// point, row by row as they are asked for; those rows may differ from the
// stepped ones by a pixel.
#include "conic.h"

#include <algorithm>
#include <cmath>

#include "geometry.h"

namespace tesselo::gdi {
namespace {

constexpr int64_t kMaxStepped = int64_t{1} << 17;

// The error terms reach about 16 a^2 b^2: 64 bits hold them for boxes up to
// kNarrow wide and high.
constexpr int64_t kNarrow = int64_t{1} << 13;

template <class Wide>
void StepRows(int64_t w, int64_t h, std::vector<int64_t>& right) {
  const int64_t a = w - 1, b = h - 1, b1 = b & 1;
  const Wide a8 = Wide{8} * a * a, b8 = Wide{8} * b * b;
  Wide dx = Wide{4} * (1 - a) * b * b, dy = Wide{4} * (b1 + 1) * a * a;
  Wide err = dx + dy + Wide{b1} * a * a;
  int64_t xl = 0, xr = a, yl = h / 2;
  auto mark = [&](int64_t x, int64_t y) {
    if (y >= h) return;
    int64_t& r = right[size_t(y - h / 2)];
    r = std::max(r, x);
  };
  do {
    mark(xr, yl);
    const Wide e2 = 2 * err;
    if (e2 <= dy) {
      ++yl;
      dy += a8;
      err += dy;
    }
    if (e2 >= dx) {
      ++xl, --xr;
      dx += b8;
      err += dx;
    }
  } while (xl <= xr);
  while (yl < h) {
    mark(xr + 1, yl);
    ++yl;
  }
}

}  // namespace

bool EllipseHalf::Stepped(int64_t w, int64_t h) { return w + h <= kMaxStepped; }

void EllipseHalf::Reset(int64_t w, int64_t h) {
  w_ = w, h_ = h, rows_ = h - h / 2;
  right_.clear(), runStart_.clear();
  if (!Stepped(w, h)) return;
  right_.assign(size_t(rows_), -1);
  if (w <= kNarrow && h <= kNarrow)
    StepRows<int64_t>(w, h, right_);
  else
    StepRows<Wide>(w, h, right_);
  // RunStartOf(k) of every row, from the rows just worked out.
  runStart_.resize(size_t(rows_));
  const int64_t middle = w / 2;
  for (size_t k = 0; k < size_t(rows_); ++k) {
    const int64_t inner = k + 1 < size_t(rows_) ? right_[k + 1] + 1 : middle;
    runStart_[k] = std::min(right_[k], std::max(inner, middle));
  }
}

int64_t EllipseHalf::RunStartOf(int64_t k) const {
  const int64_t inner = k + 1 < rows_ ? Right(k + 1) + 1 : w_ / 2;
  return std::min(Right(k), std::max(inner, w_ / 2));
}

int64_t EllipseHalf::RightByFormula(int64_t k) const {
  // Offsets from the middle in half pixels, diameters in pixels less one;
  // a row reaches as far as the ellipse does half a pixel nearer the middle.
  const long double a = w_ - 1, b = h_ - 1;
  const long double y = std::max<long double>(2 * (h_ / 2 + k) - b - 1, 0);
  const long double t = 1 - (y * y) / (b * b);
  const long double x = t > 0 ? a * std::sqrt(t) : 0;
  // The rightmost pixel whose doubled offset a - 2 * (w - 1 - px) is within x.
  int64_t px = int64_t(std::floor((x + a) / 2));
  return std::clamp<int64_t>(px, w_ / 2, w_ - 1);
}

}  // namespace tesselo::gdi
