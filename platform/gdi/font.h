// The layer's font: crisp (1-bit) glyphs, one for every byte of code page
// 1251, at 16 pixels by default and at other sizes from the same family,
// each size rendered once on first use.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tesselo::gdi {

// Ink of a glyph on row dy of its cell, columns [x0, x1), relative to the
// cell's top-left corner.
struct InkRun {
  int16_t dy, x0, x1;
};

struct Glyph {
  int advance = 0;
  std::vector<InkRun> ink;
};

struct Font {
  int ascent = 0, descent = 0;
  int Height() const { return ascent + descent; }
  // The advance of every byte when they all have the same one, else 0.
  int fixedAdvance = 0;
  // Bounds of every glyph's ink and cell together, relative to a cell's
  // top-left corner: rows [top, bottom), and at most `overhang` columns
  // left of the cell or right of its advance.
  int top = 0, bottom = 0, overhang = 0;
  std::array<Glyph, 256> glyphs;  // by byte of code page 1251
};

// The font at a size in pixels (1 to kMaxFontSize; 0 the default, 16):
// a bitmap font's strike nearest the size, a scalable font at the size.
// Each size is loaded on its first call from any thread and kept; null when
// no font could be loaded.
constexpr int kDefaultFontSize = 16;
constexpr int kMaxFontSize = 255;
const Font* FontOfSize(int pixels);
inline const Font* DefaultFont() { return FontOfSize(0); }

}  // namespace tesselo::gdi
