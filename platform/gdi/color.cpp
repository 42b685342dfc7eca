#include "color.h"

#include <iterator>

#include "surface.h"

namespace tesselo::gdi {
namespace {

// The default palette, as COLORREF values; palette-index colours
// (0x01000000 | index) name its entries.
constexpr COLORREF kDefaultPalette[20] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The entry of the palette index in c's low word; black past the palette's end.
COLORREF PaletteEntry(COLORREF c) {
  const unsigned index = c & 0xFFFFu;
  return index < std::size(kDefaultPalette) ? kDefaultPalette[index] : 0;
}

bool IsPaletteIndex(COLORREF c) { return (c >> 24) & 1; }

}  // namespace

COLORREF SurfaceColor(COLORREF c) {
  if ((c >> 24) == 0x10 && ((c >> 16) & 0xFF) == 0xFF) return 0;  // an index into the surface
  if (IsPaletteIndex(c)) return PaletteEntry(c);
  return c & 0xFFFFFF;
}

uint32_t FloodFillPixel(COLORREF c) {
  return PixelOf(IsPaletteIndex(c) ? PaletteEntry(c) : c & 0xFFFFFF);
}

}  // namespace tesselo::gdi
