// The default font as a table compiled into the program, for hosts that
// cannot load fonts (a page): the build renders it with the host's font
// renderer (tools/glyph-table) from the same font, so text looks the same
// pixel for pixel.
#pragma once

#include <cstdint>

#include "font.h"

namespace tesselo::gdi {

struct GlyphTable {
  int ascent, descent, fixedAdvance, top, bottom, overhang;
  int16_t advances[256];
  // Glyph b's ink is runs[firstRun[b]] up to runs[firstRun[b + 1]].
  uint32_t firstRun[257];
  const InkRun* runs;
};

// The table the build made (a generated source file).
extern const GlyphTable kGlyphTable;

}  // namespace tesselo::gdi
