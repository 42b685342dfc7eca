// Brush fills: spans and boxes in a solid or hatched brush, through the
// stores of spans.h.
#pragma once

#include "spans.h"
#include "surface.h"

namespace tesselo::gdi {

// A hatched brush's row y, from x0 up to x1, already clipped.
void StoreHatchedSpan(const Surface& s, const BrushState& brush, int64_t y, int64_t x0,
                      int64_t x1);

// Fills row y from x0 to x1 (exclusive) with the brush: solid, hatched (the
// pattern aligned to the surface origin; gaps in the brush's background
// colour when its mode is opaque, left alone when transparent) or null.
// Clips to the surface.
inline void FillSpan(const Surface& s, const BrushState& brush, int64_t y, int64_t x0,
                     int64_t x1) {
  if (brush.style == BS_NULL || !ClipSpan(s, y, x0, x1)) return;
  if (brush.style == BS_SOLID)
    StoreSolid(s.Row(int(y)) + x0, x1 - x0, PixelOf(brush.color));
  else
    StoreHatchedSpan(s, brush, y, x0, x1);
}

// FillSpan for the many rows of one figure: the brush's pixel, the mix mode
// and the store path taken once, as the figure begins.
class BrushRows {
 public:
  explicit BrushRows(const BrushState& brush) : brush_(brush), pixel_(PixelOf(brush.color)) {}
  void Span(const Surface& s, int64_t y, int64_t x0, int64_t x1) const {
    if (brush_.style == BS_NULL || !ClipSpan(s, y, x0, x1)) return;
    if (brush_.style == BS_SOLID)
      solid_.Store(s.Row(int(y)) + x0, x1 - x0, pixel_);
    else
      StoreHatchedSpan(s, brush_, y, x0, x1);
  }

 private:
  BrushState brush_;  // a copy of its own, which the pixel stores cannot alias
  uint32_t pixel_;
  SolidRows solid_;
};

// Fills the box [x0, x1) x [y0, y1) with the brush, as FillSpan row by row.
// Clips to the surface.
void FillBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
             int64_t y1);

}  // namespace tesselo::gdi
