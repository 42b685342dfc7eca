// Brush fills and pen pixels: the two ways a figure puts colour on a surface.
#pragma once

#include "surface.h"

namespace gdi {

// The plain colour a COLORREF stands for: an RGB value as it is, a palette
// index (high byte odd) looked up in the default 20-colour palette, black for
// an index outside it or for a surface index.
COLORREF SurfaceColor(COLORREF c);

// Fills row y from x0 to x1 (exclusive) with the brush: solid, hatched (the
// pattern aligned to the surface origin; gaps in the background colour when
// the mode is opaque) or null. Clips to the surface.
void FillSpan(const Surface& s, const DrawState& st, const BrushState& brush, int64_t y, int64_t x0,
              int64_t x1);

// Plots the pixels of one pen stroke in order, following the pen's dash
// pattern: "on" pixels in the pen colour, gaps in the background colour when
// the mode is opaque, untouched when transparent.
class PenPlotter {
 public:
  // Every dash pattern repeats after this many pixels.
  static constexpr int kPeriod = 24;

  PenPlotter(const Surface& s, const DrawState& st);
  // False for the null pen: nothing is plotted.
  bool Draws() const { return draws_; }
  void Plot(int64_t x, int64_t y) {
    if (s_.Contains(x, y))
      PlotOnSurface(s_.Row(int(y)) + x);
    else
      Step();
  }
  // Plot for a pixel known to lie on the surface.
  void PlotOnSurface(uint32_t* pixel) {
    if (draws_) PlotInside(pixel);
    Step();
  }
  // Plots count pixels from (x, y), stepping by (dx, dy) each in -1..1; the
  // ones off the surface are skipped in the pattern without being visited.
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count);
  // Skips n pixels of the pattern without plotting them.
  void Advance(int64_t n);
  // Starts the dash pattern afresh.
  void Restart() { phase_ = 0; }

 private:
  void Step() { phase_ = phase_ == kPeriod - 1 ? 0 : phase_ + 1; }
  void PlotInside(uint32_t* p) const {
    if ((onMask_ >> phase_) & 1)
      *p = on_;
    else if (opaque_)
      *p = off_;
  }

  const Surface& s_;
  uint32_t on_, off_;
  bool opaque_, draws_;
  uint32_t onMask_;  // bit i: pixel i of the period is "on"
  int phase_ = 0;
};

}  // namespace gdi
