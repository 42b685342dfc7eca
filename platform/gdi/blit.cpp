// Copies between surfaces.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster.h"

namespace tesselo::gdi {

Blit ClipBlit(const Surface& dest, int x, int y, int width, int height, const Surface& source,
              int sx, int sy) {
  // In 64 bits, so no coordinate overflows.
  int64_t dx = x, dy = y, sx0 = sx, sy0 = sy, w = width, h = height;
  if (w <= 0 || h <= 0) return {};
  auto clip = [](int64_t& a, int64_t& b, int64_t& len, int64_t limA, int64_t limB) {
    int64_t lo = std::max<int64_t>({0, -a, -b});
    a += lo;
    b += lo;
    len -= lo;
    len = std::min({len, limA - a, limB - b});
  };
  clip(dx, sx0, w, dest.width, source.width);
  clip(dy, sy0, h, dest.height, source.height);
  if (w <= 0 || h <= 0) return {};
  return {{LONG(dx), LONG(dy), LONG(dx + w), LONG(dy + h)}, {LONG(sx0), LONG(sy0)}};
}

void CopyPixels(const Surface& dest, const Surface& source, const Blit& blit, const RECT& r) {
  for (LONG row = r.top; row < r.bottom; ++row)
    std::memmove(
        dest.Row(row) + r.left,
        source.Row(int(blit.from.y + row - blit.to.top)) + blit.from.x + (r.left - blit.to.left),
        size_t(r.right - r.left) * sizeof(uint32_t));
}

}  // namespace tesselo::gdi
