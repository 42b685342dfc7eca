// Flood fills, 4-connected, in border and surface modes.
//
// The area is found first, as spans marked in a mask of the surface, and only
// then painted with the brush: a hatched brush's colours never feed back into
// the search. The search is a scanline fill with an explicit stack of row
// ranges, so its work and memory are bounded by the surface's area.
#include <vector>

#include "brush.h"
#include "raster.h"

namespace gdi {
namespace {

// The twenty entries of the default palette, as palette-index colours
// (0x01000000 | index) name them.
constexpr COLORREF kDefaultPalette[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                          0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
                                          0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00,
                                          0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The surface pixel a colour argument stands for: the low bit of the top byte
// makes the low word a palette index (black past the palette's end); the other
// flag bits are ignored.
uint32_t PixelOfArgument(COLORREF c) {
  if (c & 0x01000000u) {
    unsigned index = c & 0xFFFFu;
    return PixelOf(index < std::size(kDefaultPalette) ? kDefaultPalette[index] : 0);
  }
  return PixelOf(c & 0xFFFFFFu);
}

struct Span {
  int y, x0, x1;  // inclusive
};

// The connected area around a seed, as the spans that make it up.
class AreaFinder {
 public:
  AreaFinder(const Surface& s, uint32_t pixel, bool border)
      : s_(s), pixel_(pixel), border_(border), seen_(size_t(s.width) * size_t(s.height), 0) {}

  bool Inside(int x, int y) const {
    size_t at = size_t(y) * size_t(s_.width) + size_t(x);
    return !seen_[at] && ((s_.pixels[at] == pixel_) != border_);
  }

  const std::vector<Span>& Find(int x, int y) {
    pending_.push_back({y, x, x});
    while (!pending_.empty()) {
      Span range = pending_.back();
      pending_.pop_back();
      ScanRange(range);
    }
    return spans_;
  }

 private:
  // Takes every run of inside pixels that meets [x0, x1] on row y, whole, and
  // queues the rows above and below it.
  void ScanRange(const Span& range) {
    const int y = range.y;
    for (int x = range.x0; x <= range.x1; ++x) {
      if (!Inside(x, y)) continue;
      int a = x, b = x;
      while (a > 0 && Inside(a - 1, y)) --a;
      while (b + 1 < s_.width && Inside(b + 1, y)) ++b;
      std::fill_n(seen_.begin() + ptrdiff_t(size_t(y) * size_t(s_.width) + size_t(a)), b - a + 1,
                  1);
      spans_.push_back({y, a, b});
      if (y > 0) pending_.push_back({y - 1, a, b});
      if (y + 1 < s_.height) pending_.push_back({y + 1, a, b});
      x = b + 1;
    }
  }

  const Surface& s_;
  uint32_t pixel_;
  bool border_;
  std::vector<unsigned char> seen_;
  std::vector<Span> pending_, spans_;
};

}  // namespace

bool FloodFill(const Surface& s, const DrawState& st, int x, int y, COLORREF color, UINT mode) {
  if (mode != FLOODFILLBORDER && mode != FLOODFILLSURFACE) return false;
  if (!s.Contains(x, y)) return false;
  AreaFinder finder(s, PixelOfArgument(color), mode == FLOODFILLBORDER);
  if (!finder.Inside(x, y)) return false;
  for (const Span& span : finder.Find(x, y))
    FillSpan(s, st, st.brush, span.y, span.x0, span.x1 + 1);
  return true;
}

}  // namespace gdi
