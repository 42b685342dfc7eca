// Pixel surfaces and the drawing state that the rasterizer draws with.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace tesselo::gdi {

// A 32-bit surface, top-down, one uint32_t a pixel laid out 0x00RRGGBB
// (the byte order of a 32-bit device-independent bitmap).
struct Surface {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;

  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t* Row(int y) const { return pixels + static_cast<int64_t>(y) * width; }
};

// COLORREF (0x00BBGGRR) to a surface pixel (0x00RRGGBB) and back.
constexpr uint32_t PixelOf(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorOf(uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

struct PenState {
  UINT style = PS_SOLID;
  LONG width = 0;
  COLORREF color = 0;
};

struct BrushState {
  UINT style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
  UINT hatch = 0;
  // What the gaps of a hatch get: the context's background colour and mode,
  // taken as each call that fills begins.
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
};

// Everything a device context draws with, as the rasterizer sees it.
struct DrawState {
  PenState pen;
  BrushState brush;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  COLORREF textColor = 0;
  POINT pos = {0, 0};
  int polyFillMode = ALTERNATE;  // ALTERNATE or WINDING
  int rop2 = R2_COPYPEN;         // R2_BLACK .. R2_WHITE
  int stretchMode = BLACKONWHITE;
  int fontSize = 0;  // the selected font's size in pixels; 0 the default
};

}  // namespace tesselo::gdi
