// The font of a page: made from the tables the build compiled in, the one
// nearest the size asked for.
#include <cstdlib>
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

// A page has one thread at a time (its threads are cooperative): the fonts
// made so far need no lock.
const Font* FontOfSize(int pixels) {
  if (pixels <= 0) pixels = kDefaultFontSize;
  int best = 0;
  for (int i = 1; i < kGlyphTableCount; ++i)
    if (std::abs(kGlyphTables[i].size - pixels) < std::abs(kGlyphTables[best].size - pixels))
      best = i;
  static std::unique_ptr<Font> made[kGlyphTableCount];
  if (!made[best]) made[best] = FontOf(kGlyphTables[best]);
  return made[best].get();
}

}  // namespace tesselo::gdi
