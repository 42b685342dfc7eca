// Figures by their points: polygons, polylines, Bezier curves; chords; the
// polygon fill mode and the pen's and brush's mix mode.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "draw_state.h"
#include "host.h"
#include "invalidate.h"
#include "tesselo.h"

using namespace tesselo;

namespace {

// The caller's points as the platform takes them, in storage the drawing
// thread keeps from call to call. Null or a count below 1: none.
const POINT* PlatformPoints(const TesseloPoint* points, int64_t count) {
  thread_local std::vector<POINT> kept;  // the drawing thread's own
  if (!points || count < 1) return nullptr;
  kept.resize(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) kept[size_t(i)] = {points[i].x, points[i].y};
  return kept.data();
}

// Marks the box of the points, both ends in, and a wide pen's reach; with
// `from`, the current position as well.
void InvalidatePoints(const POINT* p, int64_t count, const POINT* from = nullptr) {
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  auto take = [&](const POINT& q) {
    left = std::min<int64_t>(left, q.x), right = std::max<int64_t>(right, q.x);
    top = std::min<int64_t>(top, q.y), bottom = std::max<int64_t>(bottom, q.y);
  };
  if (from) take(*from);
  for (int64_t i = 0; i < count; ++i) take(p[i]);
  InvalidateStroked(left, top, right + 1, bottom + 1);
}

}  // namespace

void DrawPolygon(const TesseloPoint* points, int32_t count) {
  auto lock = EnterSurface();
  const POINT* p = PlatformPoints(points, count);
  if (p && Polygon(SurfaceDC, p, count)) InvalidatePoints(p, count);
}

void DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  const TesseloPoint points[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  DrawPolygon(points, 3);
}

void DrawPolygons(const TesseloPoint* points, const int32_t* counts, int32_t polygons) {
  auto lock = EnterSurface();
  if (!counts || polygons < 1) return;
  int64_t total = 0;
  for (int32_t i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return;
    total += counts[i];
  }
  const POINT* p = PlatformPoints(points, total);
  thread_local std::vector<INT> kept;  // the drawing thread's own
  kept.assign(counts, counts + polygons);
  if (p && PolyPolygon(SurfaceDC, p, kept.data(), polygons)) InvalidatePoints(p, total);
}

void DrawPolyline(const TesseloPoint* points, int32_t count) {
  auto lock = EnterSurface();
  const POINT* p = PlatformPoints(points, count);
  if (p && Polyline(SurfaceDC, p, count)) InvalidatePoints(p, count);
}

namespace {

// After a figure drawn from the current position through the points: marks
// them and the old position, and the last point becomes the current one.
void MovedThrough(const POINT* p, int32_t count) {
  const POINT from{CurrentX, CurrentY};
  InvalidatePoints(p, count, &from);
  CurrentX = p[count - 1].x;
  CurrentY = p[count - 1].y;
}

}  // namespace

void DrawPolylineTo(const TesseloPoint* points, int32_t count) {
  auto lock = EnterSurface();
  const POINT* p = PlatformPoints(points, count);
  if (p && PolylineTo(SurfaceDC, p, static_cast<DWORD>(count))) MovedThrough(p, count);
}

// A curve lies within its control points' box, so that box is marked.
void DrawBezier(const TesseloPoint* points, int32_t count) {
  auto lock = EnterSurface();
  const POINT* p = PlatformPoints(points, count);
  if (p && PolyBezier(SurfaceDC, p, static_cast<DWORD>(count))) InvalidatePoints(p, count);
}

void DrawBezierTo(const TesseloPoint* points, int32_t count) {
  auto lock = EnterSurface();
  const POINT* p = PlatformPoints(points, count);
  if (p && PolyBezierTo(SurfaceDC, p, static_cast<DWORD>(count))) MovedThrough(p, count);
}

void DrawChord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4) {
  auto lock = EnterSurface();
  if (Chord(SurfaceDC, x1, y1, x2, y2, x3, y3, x4, y4)) InvalidateStroked(x1, y1, x2, y2);
}

void SetPolygonFillMode(int32_t mode) {
  auto lock = EnterSurface();
  SetPolyFillMode(SurfaceDC, mode);
}

void SetMixMode(int32_t mode) {
  auto lock = EnterSurface();
  SetROP2(SurfaceDC, mode);
}
