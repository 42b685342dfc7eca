// Figures by corners, pixels, flood fills and clearing the surface.
#include "draw_state.h"
#include "draw_target.h"
#include "host.h"
#include "invalidate.h"
#include "tesselo.h"

using namespace tesselo;

// Figures hand their corners to the platform and to the invalidation as
// passed; a refused figure marks nothing.

void DrawArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) {
  auto lock = EnterSurface();
  if (Arc(SurfaceDC, x1, y1, x2, y2, x3, y3, x4, y4)) InvalidateStroked(x1, y1, x2, y2);
}

void DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto lock = EnterSurface();
  if (Ellipse(SurfaceDC, x1, y1, x2, y2)) InvalidateStroked(x1, y1, x2, y2);
}

void DrawPie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) {
  auto lock = EnterSurface();
  if (Pie(SurfaceDC, x1, y1, x2, y2, x3, y3, x4, y4)) InvalidateStroked(x1, y1, x2, y2);
}

void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto lock = EnterSurface();
  if (Rectangle(SurfaceDC, x1, y1, x2, y2)) InvalidateStroked(x1, y1, x2, y2);
}

void DrawRoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h) {
  auto lock = EnterSurface();
  if (RoundRect(SurfaceDC, x1, y1, x2, y2, w, h)) InvalidateStroked(x1, y1, x2, y2);
}

void DrawPixel(int32_t x, int32_t y, TesseloColor color) {
  auto lock = EnterSurface();
  SetPixel(SurfaceDC, x, y, color);
  Invalidate(x, y, int64_t{x} + 1, int64_t{y} + 1);
}

// A fill marks the bounds of what it painted, as the surface's bounds
// accumulation reports them; where the platform reports none, the whole
// client area, so that nothing painted goes unshown.
void FillArea(int32_t x, int32_t y, TesseloColor color, int32_t mode) {
  auto lock = EnterSurface();
  SetBoundsRect(SurfaceDC, nullptr, DCB_ENABLE | DCB_RESET);
  ExtFloodFill(SurfaceDC, x, y, color, static_cast<UINT>(mode));
  RECT painted{};
  UINT state = GetBoundsRect(SurfaceDC, &painted, DCB_RESET);
  SetBoundsRect(SurfaceDC, nullptr, DCB_DISABLE);
  if ((state & DCB_SET) == DCB_SET)
    Invalidate(painted.left, painted.top, painted.right, painted.bottom);
  else
    InvalidateAll();
}

void ClearSurface(void) {
  auto lock = EnterSurface();
  HBRUSH brush = CreateSolidBrush(GetBkColor(SurfaceDC));
  if (!brush) return;
  const RECT target = TargetRect();
  FillRect(SurfaceDC, &target, brush);
  DeleteObject(brush);
  InvalidateAll();
}
