// A device context's path: the figures that BeginPath .. EndPath record.
#pragma once

#include <windows.h>

#include <vector>

namespace gdi {

struct PathPoint {
  enum Kind : unsigned char { MoveTo, LineTo, BezierTo };
  double x, y;
  Kind kind;
};

struct Path {
  enum class Phase : unsigned char { None, Open, Closed };
  Phase phase = Phase::None;
  std::vector<PathPoint> points;
};

// Appends the line from the current position to the arc's start and the arc
// of centre (x, y), radius r, from start over sweep degrees (counter-clockwise
// on screen for a positive sweep). Updates pos to the arc's end.
bool PathAngleArc(Path& path, POINT& pos, int x, int y, DWORD r, float start, float sweep);
// Appends a line from the current position to (x, y).
void PathLineTo(Path& path, POINT& pos, int x, int y);

}  // namespace gdi
