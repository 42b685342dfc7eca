// Brush fills: spans and boxes in a solid or hatched brush.
#pragma once

#include "surface.h"

namespace tesselo::gdi {

// Fills row y from x0 to x1 (exclusive) with the brush: solid, hatched (the
// pattern aligned to the surface origin; gaps in the brush's background
// colour when its mode is opaque) or null. Clips to the surface.
void FillSpan(const Surface& s, const BrushState& brush, int64_t y, int64_t x0, int64_t x1);

// Fills the box [x0, x1) x [y0, y1) with the brush, as FillSpan row by row.
// Clips to the surface.
void FillBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
             int64_t y1);

}  // namespace tesselo::gdi
