/*
 * Plots one-pixel strokes in a 24-pixel dash pattern. The constructor settles colours, pattern and
 * mix effects once per stroke; PlotRun then clips a run by arithmetic, so that no pixel off the
 * surface is visited. The steps cut from either end still pass through Advance, which keeps the
 * dashes in place from one run to the next as long as runs come in stroke order.
 */
#include "pen.h"

#include <algorithm>
#include <initializer_list>

#include "spans.h"

namespace tesselo::gdi {
namespace {

// Dash patterns as "on" masks over one 24-pixel period, from run lengths.
constexpr uint32_t MaskOf(std::initializer_list<int> runs) {
  uint32_t mask = 0;
  int at = 0;
  bool on = true;
  while (at < PenPlotter::kPeriod)
    for (int run : runs) {
      // The on state carries over when the list repeats, so a list needs an even number of runs:
      // {3, 3} sets bits 0-2, 6-8, 12-14 and 18-20.
      for (int i = 0; i < run && at < PenPlotter::kPeriod; ++i, ++at)
        if (on) mask |= 1u << at;
      on = !on;
    }
  return mask;
}
constexpr uint32_t kSolid = (1u << PenPlotter::kPeriod) - 1;
constexpr uint32_t kDash = MaskOf({18, 6});
constexpr uint32_t kDot = MaskOf({3, 3});
constexpr uint32_t kDashDot = MaskOf({9, 6, 3, 6});
constexpr uint32_t kDashDotDot = MaskOf({9, 3, 3, 3, 3, 3});

uint32_t PatternOf(UINT style) {
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

// The steps k in [lo, hi) at which c + k * d lies in [0, limit).
void ClipSteps(int64_t c, int d, int64_t limit, int64_t& lo, int64_t& hi) {
  if (d == 0) {
    if (c < 0 || c >= limit) hi = lo;
    return;
  }
  if (d > 0) {
    lo = std::max(lo, -c);
    hi = std::min(hi, limit - c);
  } else {
    // With c = 105 and limit 100, k runs from 6 (at 99) to 105 (at 0).
    lo = std::max(lo, c - limit + 1);
    hi = std::min(hi, c + 1);
  }
}

}  // namespace

PenPlotter::PenPlotter(const Surface& s, const DrawState& st)
    : s_(s),
      on_(PixelOf(st.pen.color)),
      off_(PixelOf(st.bkColor)),
      opaque_(st.bkMode == OPAQUE),
      draws_(st.pen.style != PS_NULL),
      onMask_(PatternOf(st.pen.style)) {
  if (mix_ != R2_COPYPEN && mix_ >= R2_BLACK && mix_ <= R2_WHITE) {
    mixes_ = true;
    onMix_ = MixOf(mix_, on_);
    offMix_ = MixOf(mix_, off_);
  }
}

void PenPlotter::PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
  if (count <= 1) {  // the outlines of curves come a pixel at a time
    if (count == 1) Plot(x, y);
    return;
  }
  int64_t lo = 0, hi = count;
  ClipSteps(x, dx, s_.width, lo, hi);
  ClipSteps(y, dy, s_.height, lo, hi);
  if (!draws_ || lo >= hi) {
    Advance(count);
    return;
  }
  Advance(lo);
  const int64_t stride = int64_t{dy} * s_.width + dx;
  int64_t at = (y + lo * dy) * s_.width + (x + lo * dx);
  if (onMask_ == kSolid && dy == 0 && dx != 0) {
    // A leftward run starts from its last step, the lowest address; the phase can stay put because
    // every bit is on.
    StoreSolid(s_.pixels + (dx > 0 ? at : at - (hi - lo - 1)), hi - lo, on_);
  } else {
    uint32_t* pixels = s_.pixels;
    PlotEach(hi - lo, [&] {
      uint32_t* p = pixels + at;
      at += stride;
      return p;
    });
  }
  Advance(count - hi);
}

void PenPlotter::Advance(int64_t n) {
  if (n >= 0 && n < kPeriod) {
    phase_ += n;
    if (phase_ >= kPeriod) phase_ -= kPeriod;
    return;
  }
  // The remainder takes the sign of n: phase 5 and n = -30 give -1, wrapped to 23.
  int64_t phase = (phase_ + n % kPeriod) % kPeriod;
  phase_ = phase < 0 ? phase + kPeriod : phase;
}

}  // namespace tesselo::gdi
