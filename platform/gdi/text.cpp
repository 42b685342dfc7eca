// Text in the layer's font at the selected size: each byte of code page 1251 takes a cell
// of its glyph's advance by the font's height, (x, y) the top-left of the
// first. Only the bytes whose cells or ink can reach the surface are looked at.
#include <algorithm>
#include <limits>

#include "font.h"
#include "raster.h"
#include "spans.h"

namespace tesselo::gdi {
namespace {

// The bytes [first, end) of a string that can show on a surface, the cells
// of the others lying wholly left or right of it; [left, right) their cells.
struct VisibleBytes {
  int first = 0, end = 0;
  int64_t left = 0, right = 0;
};

int AdvanceOf(const Font& font, const char* text, int i) {
  return font.glyphs[static_cast<unsigned char>(text[i])].advance;
}

VisibleBytes FindVisibleBytes(const Font& font, int64_t x, const char* text, int count, int width) {
  const int64_t margin = font.overhang;
  VisibleBytes v;
  int64_t pen = x;
  if (font.fixedAdvance > 0 && pen + margin < 0) {
    const int64_t hidden = std::min<int64_t>((-pen - margin) / font.fixedAdvance, count);
    v.first = static_cast<int>(hidden);
    pen += hidden * font.fixedAdvance;
  }
  for (; v.first < count; ++v.first) {
    const int advance = AdvanceOf(font, text, v.first);
    if (pen + advance + margin > 0) break;
    pen += advance;
  }
  v.left = pen;
  for (v.end = v.first; v.end < count && pen - margin < width; ++v.end)
    pen += AdvanceOf(font, text, v.end);
  v.right = pen;
  return v;
}

void DrawGlyph(const Surface& s, const Glyph& glyph, int64_t x, int64_t y, uint32_t pixel) {
  for (const InkRun& run : glyph.ink) FillSolidSpan(s, y + run.dy, x + run.x0, x + run.x1, pixel);
}

}  // namespace

// With no font nothing is drawn and the call fails, as measuring does.
bool DrawText(const Surface& s, const DrawState& st, int x, int y, const char* text, int count) {
  const Font* font = FontOfSize(st.fontSize);
  if (!font) return false;
  if (count <= 0 || !text || s.width <= 0 || s.height <= 0) return true;
  const int64_t top = y;
  if (top + font->bottom <= 0 || top + font->top >= s.height) return true;

  const VisibleBytes v = FindVisibleBytes(*font, x, text, count, s.width);
  if (st.bkMode == OPAQUE)
    FillSolidBox(s, v.left, top, v.right, top + font->Height(), PixelOf(st.bkColor));
  const uint32_t ink = PixelOf(st.textColor);
  int64_t pen = v.left;
  for (int i = v.first; i < v.end; ++i) {
    const Glyph& glyph = font->glyphs[static_cast<unsigned char>(text[i])];
    DrawGlyph(s, glyph, pen, top, ink);
    pen += glyph.advance;
  }
  return true;
}

bool MeasureText(const char* text, int count, int fontSize, SIZE* size) {
  const Font* font = FontOfSize(fontSize);
  if (!font || !size || count < 0 || (count > 0 && !text)) return false;
  int64_t width = int64_t{count} * font->fixedAdvance;
  if (font->fixedAdvance == 0)
    for (int i = 0; i < count; ++i) width += AdvanceOf(*font, text, i);
  size->cx = static_cast<LONG>(std::min<int64_t>(width, std::numeric_limits<LONG>::max()));
  size->cy = font->Height();
  return true;
}

}  // namespace tesselo::gdi
