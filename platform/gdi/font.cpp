// Finding the default font with fontconfig and rendering its glyphs with
// FreeType as 1-bit bitmaps, turned into runs of ink per row.
//
// TESSELO_FONT=PATH in the environment loads that font file instead of asking
// fontconfig; a path that does not exist runs the layer without a font (the
// tests use it to check that text then fails cleanly).
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "codepage.h"

namespace gdi {
namespace {

constexpr int kPixelSize = 16;
// Glyphs and metrics larger than this many pixels are taken as broken.
constexpr int kMaxExtent = 1024;

struct FontFile {
  std::string path;
  int index = 0;
};

// Fontconfig's best match for Terminus, 16 pixels, regular and upright.
bool MatchFontFile(FontFile& out) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  FcPattern* pattern = FcPatternBuild(
      nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>("Terminus"), FC_PIXEL_SIZE,
      FcTypeDouble, double{kPixelSize}, FC_WEIGHT, FcTypeInteger, FC_WEIGHT_REGULAR, FC_SLANT,
      FcTypeInteger, FC_SLANT_ROMAN, static_cast<char*>(nullptr));
  bool found = false;
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
      found = true;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

bool FindFontFile(FontFile& out) {
  if (const char* path = std::getenv("TESSELO_FONT")) {
    out = {path, 0};
    return true;
  }
  return MatchFontFile(out);
}

// A bitmap font's strike nearest 16 pixels, or a scalable font at 16 pixels.
bool SelectPixelSize(FT_Face face) {
  if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0;
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  auto distance = [&](int i) {
    return std::abs(static_cast<long>(face->available_sizes[i].y_ppem) - kPixelSize * 64);
  };
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (distance(i) < distance(best)) best = i;
  return FT_Select_Size(face, best) == 0;
}

// The face's glyph for a byte; 0, the face's default glyph, for control
// codes, the undefined byte and characters the face lacks.
FT_UInt GlyphIndexOf(FT_Face face, unsigned char byte) {
  char16_t c = UnicodeOf1251(byte);
  if (c < 0x20 || c == 0x7F || c == kNoCharacter) return 0;
  return FT_Get_Char_Index(face, c);
}

bool InkAt(const FT_Bitmap& b, const unsigned char* row, unsigned x) {
  if (b.pixel_mode == FT_PIXEL_MODE_MONO) return row[x >> 3] & (0x80 >> (x & 7));
  if (b.pixel_mode == FT_PIXEL_MODE_GRAY) return row[x] >= 128;
  return false;
}

// The rendered bitmap in the glyph slot as runs, placed in a cell whose
// baseline is `ascent` rows down.
std::vector<InkRun> InkRunsOf(const FT_GlyphSlot slot, int ascent) {
  std::vector<InkRun> runs;
  const FT_Bitmap& b = slot->bitmap;
  const int stride = b.pitch;
  const unsigned char* row = b.buffer;
  if (!row) return runs;
  if (stride < 0) row -= static_cast<long>(stride) * (static_cast<long>(b.rows) - 1);
  for (unsigned r = 0; r < b.rows; ++r, row += stride) {
    const int dy = ascent - slot->bitmap_top + static_cast<int>(r);
    for (unsigned x = 0; x < b.width;) {
      if (!InkAt(b, row, x)) {
        ++x;
        continue;
      }
      unsigned end = x + 1;
      while (end < b.width && InkAt(b, row, end)) ++end;
      const int x0 = slot->bitmap_left + static_cast<int>(x);
      runs.push_back({static_cast<int16_t>(dy), static_cast<int16_t>(x0),
                      static_cast<int16_t>(x0 + static_cast<int>(end - x))});
      x = end;
    }
  }
  return runs;
}

bool RenderGlyph(FT_Face face, FT_UInt index, int ascent, Glyph& out) {
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  out.advance = std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 0, kMaxExtent);
  out.ink.clear();
  if (std::abs(slot->bitmap_left) <= kMaxExtent && std::abs(slot->bitmap_top) <= kMaxExtent &&
      slot->bitmap.width <= kMaxExtent && slot->bitmap.rows <= kMaxExtent)
    out.ink = InkRunsOf(slot, ascent);
  return true;
}

// The common advance and the bounds of ink and cells over all glyphs.
void MeasureGlyphs(Font& font) {
  font.top = 0;
  font.bottom = font.Height();
  font.overhang = 0;
  font.fixedAdvance = font.glyphs[0].advance;
  for (const Glyph& g : font.glyphs) {
    if (g.advance != font.fixedAdvance) font.fixedAdvance = 0;
    for (const InkRun& run : g.ink) {
      font.top = std::min<int>(font.top, run.dy);
      font.bottom = std::max<int>(font.bottom, run.dy + 1);
      font.overhang = std::max({font.overhang, -run.x0, run.x1 - g.advance});
    }
  }
}

bool RenderFont(FT_Face face, Font& font) {
  if (!SelectPixelSize(face)) return false;
  const FT_Size_Metrics& m = face->size->metrics;
  font.ascent = static_cast<int>((m.ascender + 63) >> 6);
  font.descent = static_cast<int>((-m.descender + 63) >> 6);
  if (font.ascent < 0 || font.descent < 0 || font.Height() <= 0 || font.Height() > kMaxExtent)
    return false;
  const int fallbackAdvance = std::clamp(static_cast<int>(m.max_advance >> 6), 1, kMaxExtent);
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& g = font.glyphs[byte];
    if (!RenderGlyph(face, GlyphIndexOf(face, static_cast<unsigned char>(byte)), font.ascent, g))
      g = {fallbackAdvance, {}};
  }
  MeasureGlyphs(font);
  return true;
}

std::unique_ptr<Font> LoadFont() {
  FontFile file;
  if (!FindFontFile(file)) return nullptr;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  auto font = std::make_unique<Font>();
  FT_Face face = nullptr;
  bool ok = FT_New_Face(library, file.path.c_str(), file.index, &face) == 0;
  ok = ok && RenderFont(face, *font);
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok ? std::move(font) : nullptr;
}

}  // namespace

const Font* DefaultFont() {
  static std::once_flag once;
  static std::unique_ptr<Font> font;
  std::call_once(once, [] { font = LoadFont(); });
  return font.get();
}

}  // namespace gdi
