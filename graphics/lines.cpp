// Lines, the current position, and the wedge.
#include <algorithm>

#include "draw_state.h"
#include "host.h"
#include "invalidate.h"
#include "tesselo.h"

using namespace tesselo;

namespace {

// Lines mark the rectangle around both end points, end points inside, and
// what a wide pen draws beyond it.
void InvalidateLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Adding 1 in 64 bits keeps an end point at the 32-bit maximum from overflowing; a line from x
  // 10 to x 3 marks 3 up to 11, exclusive.
  InvalidateStroked(std::min(x1, x2), std::min(y1, y2), int64_t{std::max(x1, x2)} + 1,
                    int64_t{std::max(y1, y2)} + 1);
}

}  // namespace

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto lock = EnterSurface();
  if (!MoveToEx(SurfaceDC, x1, y1, nullptr)) return;
  LineTo(SurfaceDC, x2, y2);
  // Both calls above moved the surface's own position; without putting it back, the next
  // DrawLineTo would start at (x2, y2).
  MoveToEx(SurfaceDC, CurrentX, CurrentY, nullptr);
  InvalidateLine(x1, y1, x2, y2);
}

void DrawLineTo(int32_t x, int32_t y) {
  auto lock = EnterSurface();
  if (!LineTo(SurfaceDC, x, y)) return;
  // Must come before the update below, while CurrentX and CurrentY still hold the line's start.
  InvalidateLine(CurrentX, CurrentY, x, y);
  CurrentX = x;
  CurrentY = y;
}

void MovePen(int32_t x, int32_t y) {
  auto lock = EnterSurface();
  if (!MoveToEx(SurfaceDC, x, y, nullptr)) return;
  CurrentX = x;
  CurrentY = y;
}

void DrawWedge(int32_t x, int32_t y, int32_t r, double start, double sweep) {
  auto lock = EnterSurface();
  // AngleArc first joins the current position to the arc's start, so starting at the centre draws
  // the first radius.
  MoveToEx(SurfaceDC, x, y, nullptr);
  BeginPath(SurfaceDC);
  AngleArc(SurfaceDC, x, y, static_cast<DWORD>(r), static_cast<FLOAT>(start),
           static_cast<FLOAT>(sweep));
  LineTo(SurfaceDC, x, y);
  EndPath(SurfaceDC);
  StrokeAndFillPath(SurfaceDC);
  MoveToEx(SurfaceDC, CurrentX, CurrentY, nullptr);
  // Marks the whole circle's box whatever the sweep: x 100 with r 20 gives 80 to 121.
  InvalidateStroked(int64_t{x} - r, int64_t{y} - r, int64_t{x} + r + 1, int64_t{y} + r + 1);
}
