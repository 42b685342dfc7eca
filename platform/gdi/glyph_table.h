// The font as tables compiled into the program, one a size, for hosts that
// cannot load fonts (a page): the build renders them with the host's font
// renderer (tools/glyph-table) from the same font, so text looks the same
// pixel for pixel.
#pragma once

#include <cstdint>

#include "font.h"

namespace tesselo::gdi {

struct GlyphTable {
  int size;  // the size in pixels it was rendered for
  int ascent, descent, fixedAdvance, top, bottom, overhang;
  int16_t advances[256];
  // Glyph b's ink is runs[firstRun[b]] up to runs[firstRun[b + 1]].
  uint32_t firstRun[257];
  const InkRun* runs;
};

// The sizes a build renders: the family's strikes.
constexpr int kGlyphTableSizes[] = {12, 14, 16, 18, 20, 22, 24, 28, 32};
constexpr int kGlyphTableCount = sizeof kGlyphTableSizes / sizeof kGlyphTableSizes[0];

// The tables the build made (a generated source file), by kGlyphTableSizes.
extern const GlyphTable kGlyphTables[kGlyphTableCount];

}  // namespace tesselo::gdi
