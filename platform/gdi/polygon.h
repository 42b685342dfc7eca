// Closed polygons of whole-pixel vertices: filled with the brush, outlined
// with the pen. Vertices may lie anywhere in 64-bit space; the work is bounded
// by the surface, not by the coordinates.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry.h"
#include "surface.h"

namespace tesselo::gdi {

// A polyline; closed figures repeat nothing: the edge from the last vertex
// back to the first is implied where a caller closes it.
using Figure = std::vector<Point>;

// Fills the figures, each taken as closed, with the brush: on row y an edge
// covering the rows from its upper end to one short of its lower end
// crosses it, and a span between two crossings takes the pixels x from the
// ceiling of the left crossing to one short of the ceiling of the right one.
// ALTERNATE (even-odd) fills every second span, WINDING every span where the
// edges crossed from the left do not cancel out (as many running down as up).
void FillFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                 int mode = ALTERNATE);

// Strokes each figure's edges with the pen, one run of the dash pattern over
// all of them, each edge from its first vertex up to its last, which is left
// out; closed figures also get the edge from the last vertex to the first.
void StrokeFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                   bool closed);

}  // namespace tesselo::gdi
