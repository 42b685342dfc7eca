// A device context's path: the figures that BeginPath .. EndPath record.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "polygon.h"

namespace tesselo::gdi {

// Coordinates are whole pixels (kept as doubles, exact far beyond 32 bits).
// A BezierTo point comes in threes: two control points and the end point.
struct PathPoint {
  enum Kind : unsigned char { MoveTo, LineTo, BezierTo };
  double x, y;
  Kind kind;
};

struct Path {
  enum class Phase : unsigned char { None, Open, Closed };
  // More points than this and further figures are refused.
  static constexpr size_t kMaxPoints = 1 << 16;
  Phase phase = Phase::None;
  std::vector<PathPoint> points;
};

// Appends the line from the current position to the arc's start and the arc
// of the circle of centre (x, y) and radius r from start over sweep degrees
// (counter-clockwise on screen for a positive sweep); pos becomes the arc's
// end. False, with nothing appended, for an angle that is not a finite
// number, a radius above 2^31 - 1 or a full path.
bool PathAngleArc(Path& path, POINT& pos, int x, int y, DWORD r, float start, float sweep);
// Appends a line from the current position to (x, y); false for a full path.
bool PathLineTo(Path& path, POINT& pos, int x, int y);

// The path's figures with their curves flattened into lines, made in
// `figures`: the first ones of it, each keeping its vertices' room for the
// next path flattened there.
std::span<const Figure> FlattenPath(const Path& path, std::vector<Figure>& figures);

// Appends the flattened cubic curve from `from` through the control points
// a and b to `to`: the end point of each flat piece, `to` the last.
void FlattenBezier(Point from, Point a, Point b, Point to, Figure& out);

// Strokes the figures of the path with the pen without closing them.
bool StrokePath(const Surface& s, const DrawState& st, const Path& path);

}  // namespace tesselo::gdi
