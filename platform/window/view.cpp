/*
 * Picks the whole-number factor for a window and maps rectangles and points between client and
 * screen pixels. A View is built once from the client size and the area, and the mapping functions
 * then work from its origin and factor alone, cutting to its width and height. They compute in 64
 * bits and round by floor or ceiling, since a centred client larger than the area has a negative
 * origin.
 */
#include "view.h"

#include <algorithm>
#include <cmath>

namespace tesselo::platform {
namespace {

// Division truncates toward zero, so a negative inexact quotient is lowered by one: -1 / 2 gives
// -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

LONG Clamp(int64_t v, int64_t low, int64_t high) {
  // std::clamp needs low <= high; a negative size as `high` collapses to `low`.
  return static_cast<LONG>(std::clamp(v, low, std::max(low, high)));
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

int FactorForScale(double scale) {
  // Written as a negation so that NaN is caught too.
  if (!(scale > 0) || !std::isfinite(scale)) return 1;
  // Clamped while still a double, as a huge value would not fit the int.
  return static_cast<int>(std::clamp(std::floor(scale + 0.5), 1.0, double{kMaxScale}));
}

int FactorForDpi(double dpi) { return FactorForScale(dpi / 96.0); }

int FactorToFit(int clientWidth, int clientHeight, int areaWidth, int areaHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return 1;
  // A 640x480 client in 1920x1080 gets min(3, 2) = 2.
  return std::max(1, std::min(areaWidth / clientWidth, areaHeight / clientHeight));
}

int BoundedFactor(int factor, int clientWidth, int clientHeight) {
  const int side = std::max({clientWidth, clientHeight, 1});
  // A side of 3000 allows at most 16384 / 3000 = 5. A client wider than the limit still gets 1.
  return std::clamp(factor, 1, std::max(1, kMaxScreenSide / side));
}

View WindowView(int clientWidth, int clientHeight, int factor) {
  View v;
  v.factor = BoundedFactor(std::min(factor, kMaxScale), clientWidth, clientHeight);
  v.width = std::max(clientWidth, 0) * v.factor;
  v.height = std::max(clientHeight, 0) * v.factor;
  return v;
}

View FullScreenView(int clientWidth, int clientHeight, int areaWidth, int areaHeight) {
  View v = WindowView(clientWidth, clientHeight,
                      FactorToFit(clientWidth, clientHeight, areaWidth, areaHeight));
  if (areaWidth <= 0 || areaHeight <= 0) return v;
  v.fullScreen = true;
  // Uses the size of the blocks, so it must come before width and height are replaced by the
  // area's. 640x480 on 1920x1080 has blocks of 1280x960 and its origin at (320, 60).
  v.origin = {static_cast<LONG>(FloorDiv(int64_t{areaWidth} - v.width, 2)),
              static_cast<LONG>(FloorDiv(int64_t{areaHeight} - v.height, 2))};
  v.width = areaWidth;
  v.height = areaHeight;
  return v;
}

RECT ScreenRectOf(const View& v, const RECT& c) {
  const int64_t n = v.factor;
  RECT s{Clamp(v.origin.x + c.left * n, 0, v.width), Clamp(v.origin.y + c.top * n, 0, v.height),
         Clamp(v.origin.x + c.right * n, 0, v.width),
         Clamp(v.origin.y + c.bottom * n, 0, v.height)};
  return Empty(s) ? RECT{} : s;
}

RECT ClientRectOf(const View& v, const RECT& s, int clientWidth, int clientHeight) {
  const int64_t n = v.factor;
  // Left and top round down, right and bottom up, so partly touched blocks count: at factor 2 and
  // origin 0, screen columns 3..5 give client columns 1..3.
  RECT c{Clamp(FloorDiv(int64_t{s.left} - v.origin.x, n), 0, clientWidth),
         Clamp(FloorDiv(int64_t{s.top} - v.origin.y, n), 0, clientHeight),
         Clamp(CeilDiv(int64_t{s.right} - v.origin.x, n), 0, clientWidth),
         Clamp(CeilDiv(int64_t{s.bottom} - v.origin.y, n), 0, clientHeight)};
  return Empty(c) ? RECT{} : c;
}

POINT ClientPointOf(const View& v, POINT s) {
  return {static_cast<LONG>(FloorDiv(int64_t{s.x} - v.origin.x, v.factor)),
          static_cast<LONG>(FloorDiv(int64_t{s.y} - v.origin.y, v.factor))};
}

RECT VisibleClientRect(const View& v, const RECT& c) {
  // The client pixels whose blocks lie wholly in the area.
  const int64_t n = v.factor;
  // Rounds inward, the opposite of ClientRectOf: CopyScaled writes whole blocks without clipping,
  // so a block cut by the area's edge has to be left out.
  RECT seen{
      static_cast<LONG>(std::max<int64_t>(c.left, CeilDiv(-int64_t{v.origin.x}, n))),
      static_cast<LONG>(std::max<int64_t>(c.top, CeilDiv(-int64_t{v.origin.y}, n))),
      static_cast<LONG>(std::min<int64_t>(c.right, FloorDiv(int64_t{v.width} - v.origin.x, n))),
      static_cast<LONG>(std::min<int64_t>(c.bottom, FloorDiv(int64_t{v.height} - v.origin.y, n)))};
  return Empty(seen) ? RECT{} : seen;
}

int BarsOf(const View& v, int clientWidth, int clientHeight, RECT bars[4]) {
  const RECT b = ScreenRectOf(v, {0, 0, clientWidth, clientHeight});
  int count = 0;
  auto add = [&](RECT r) {
    if (!Empty(r)) bars[count++] = r;
  };
  if (Empty(b)) {
    add({0, 0, v.width, v.height});
    return count;
  }
  // The upper and lower bars take the full width and the side bars only the height between them,
  // so no two overlap. Entries of `bars` past the count are left unset.
  add({0, 0, v.width, b.top});
  add({0, b.bottom, v.width, v.height});
  add({0, b.top, b.left, b.bottom});
  add({b.right, b.top, v.width, b.bottom});
  return count;
}

}  // namespace tesselo::platform
