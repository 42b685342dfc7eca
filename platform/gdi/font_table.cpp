// The default font of a page: made from the table the build compiled in.
#include <memory>

#include "glyph_table.h"

namespace tesselo::gdi {
namespace {

std::unique_ptr<Font> FontOf(const GlyphTable& t) {
  auto font = std::make_unique<Font>();
  font->ascent = t.ascent;
  font->descent = t.descent;
  font->fixedAdvance = t.fixedAdvance;
  font->top = t.top;
  font->bottom = t.bottom;
  font->overhang = t.overhang;
  for (int b = 0; b < 256; ++b) {
    Glyph& g = font->glyphs[b];
    g.advance = t.advances[b];
    g.ink.assign(t.runs + t.firstRun[b], t.runs + t.firstRun[b + 1]);
  }
  return font;
}

}  // namespace

const Font* DefaultFont() {
  static std::unique_ptr<Font> font = FontOf(kGlyphTable);
  return font.get();
}

}  // namespace tesselo::gdi
