// Brush fills and pen pixels: the two ways a figure puts colour on a surface.
#pragma once

#include "surface.h"

namespace gdi {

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
  PenPlotter(const Surface& s, const DrawState& st);
  // False for the null pen: nothing is plotted.
  bool Draws() const { return draws_; }
  void Plot(int64_t x, int64_t y);
  // Skips n pixels of the pattern without plotting them.
  void Advance(int64_t n);
  // Starts the dash pattern afresh.
  void Restart() { phase_ = 0; }

 private:
  const Surface& s_;
  uint32_t on_, off_;
  bool opaque_, draws_;
  const unsigned char* dashes_;  // on, off, on, off, ... lengths; null = solid
  int period_ = 0;
  int phase_ = 0;
};

}  // namespace gdi
