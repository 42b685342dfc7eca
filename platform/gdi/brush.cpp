#include "brush.h"

namespace gdi {
namespace {

// Whether pixel (x, y) of the surface lies on a line of the hatch pattern.
// The patterns repeat every 8 pixels from the surface origin.
bool OnHatch(UINT hatch, int64_t x, int64_t y) {
  int cx = int(x & 7), cy = int(y & 7);
  switch (hatch) {
    case HS_HORIZONTAL: return cy == 7;
    case HS_VERTICAL: return cx == 7;
    case HS_FDIAGONAL: return cx == cy;
    case HS_BDIAGONAL: return cx == 7 - cy;
    case HS_CROSS: return cx == 7 || cy == 7;
    case HS_DIAGCROSS: return cx == cy || cx == 7 - cy;
    default: return false;
  }
}

// Dash patterns, on/off run lengths in pixels.
constexpr unsigned char kDash[] = {18, 6};
constexpr unsigned char kDot[] = {3, 3};
constexpr unsigned char kDashDot[] = {9, 6, 3, 6};
constexpr unsigned char kDashDotDot[] = {9, 3, 3, 3, 3, 3};

}  // namespace

void FillSpan(const Surface& s, const DrawState& st, const BrushState& brush, int64_t y, int64_t x0,
              int64_t x1) {
  if (brush.style == BS_NULL || y < 0 || y >= s.height) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, s.width);
  if (x0 >= x1) return;
  uint32_t* row = s.Row(int(y));
  uint32_t fg = PixelOf(brush.color);
  if (brush.style == BS_SOLID) {
    std::fill(row + x0, row + x1, fg);
    return;
  }
  uint32_t bg = PixelOf(st.bkColor);
  bool opaque = st.bkMode == OPAQUE;
  for (int64_t x = x0; x < x1; ++x) {
    if (OnHatch(brush.hatch, x, y))
      row[x] = fg;
    else if (opaque)
      row[x] = bg;
  }
}

PenPlotter::PenPlotter(const Surface& s, const DrawState& st)
    : s_(s),
      on_(PixelOf(st.pen.color)),
      off_(PixelOf(st.bkColor)),
      opaque_(st.bkMode == OPAQUE),
      draws_(st.pen.style != PS_NULL),
      dashes_(nullptr) {
  auto use = [this](const unsigned char* d, int n) {
    dashes_ = d;
    period_ = n;
  };
  switch (st.pen.style) {
    case PS_DASH: use(kDash, 2); break;
    case PS_DOT: use(kDot, 2); break;
    case PS_DASHDOT: use(kDashDot, 4); break;
    case PS_DASHDOTDOT: use(kDashDotDot, 6); break;
    default: break;
  }
}

void PenPlotter::Plot(int64_t x, int64_t y) {
  if (!draws_) return;
  if (!dashes_) {
    PutPixel(s_, x, y, on_);
    return;
  }
  // phase_ counts pixels into the pattern; find the run it falls in.
  int at = phase_, run = 0;
  while (at >= dashes_[run]) at -= dashes_[run++];
  if (run % 2 == 0)
    PutPixel(s_, x, y, on_);
  else if (opaque_)
    PutPixel(s_, x, y, off_);
  Advance(1);
}

void PenPlotter::Advance(int64_t n) {
  if (!dashes_) return;
  int total = 0;
  for (int i = 0; i < period_; ++i) total += dashes_[i];
  phase_ = int((phase_ + n % total) % total);
}

}  // namespace gdi
