// What a COLORREF argument stands for on a surface: a plain RGB value, or an
// index into the default 20-colour palette.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tesselo::gdi {

// The plain colour a pen, brush or pixel colour stands for: an RGB value as
// it is, a palette index (high byte odd) looked up in the default palette,
// black for an index outside it or for a surface index (0x10FF....).
COLORREF SurfaceColor(COLORREF c);

// The surface pixel a flood fill's colour argument stands for: as
// SurfaceColor, but a surface index is taken by its low 24 bits as any
// other value whose high byte is even.
uint32_t FloodFillPixel(COLORREF c);

}  // namespace tesselo::gdi
