// Finding the default font with fontconfig and rendering its glyphs with
// FreeType as 1-bit bitmaps, turned into runs of ink per row.
//
// TESSELO_FONT=PATH in the environment loads that font file instead of asking
// fontconfig; a path that does not exist runs the layer without a font (the
// tests use it to check that text then fails cleanly). When the font drawn
// with is not the one wanted, or there is none, standard error says so once.
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "../common/codepage.h"

namespace tesselo::gdi {
namespace {

constexpr int kPixelSize = kDefaultFontSize;
constexpr const char* kWantedFamily = "Terminus";
constexpr const char* kWantedPackage = "fonts-terminus-otb";
// Glyphs and metrics larger than this many pixels are taken as broken.
constexpr int kMaxExtent = 1024;

struct FontFile {
  std::string path;
  int index = 0;
  std::string family;   // the first family fontconfig names, for messages
  bool wanted = true;   // the wanted family, or a file named by TESSELO_FONT
  bool named = false;   // named by TESSELO_FONT
};

// Whether any of the match's families is the wanted one.
bool HasWantedFamily(FcPattern* match, std::string& first) {
  FcChar8* family = nullptr;
  bool wanted = false;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (i == 0) first = reinterpret_cast<const char*>(family);
    wanted = wanted || strcasecmp(reinterpret_cast<const char*>(family), kWantedFamily) == 0;
  }
  return wanted;
}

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
      out.wanted = HasWantedFamily(match, out.family);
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
    out = {path, 0, "", true, true};
    return true;
  }
  return MatchFontFile(out);
}

// A bitmap font's strike nearest the size, or a scalable font at the size.
bool SelectPixelSize(FT_Face face, int pixels) {
  if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0;
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  auto distance = [&](int i) {
    return std::abs(static_cast<long>(face->available_sizes[i].y_ppem) - pixels * 64L);
  };
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (distance(i) < distance(best)) best = i;
  return FT_Select_Size(face, best) == 0;
}

// The face's glyph for a byte; 0, the face's default glyph, for control
// codes, the undefined byte and characters the face lacks.
FT_UInt GlyphIndexOf(FT_Face face, unsigned char byte) {
  char16_t c = platform::UnicodeOf1251(byte);
  if (c < 0x20 || c == 0x7F || c == platform::kNoCharacter) return 0;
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

bool RenderFont(FT_Face face, int pixels, Font& font) {
  if (!SelectPixelSize(face, pixels)) return false;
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

// Why a font file gives no font: the file's own error when it cannot be
// opened, else what FreeType made of it.
std::string WhyNotLoaded(const std::string& path, bool opened, int pixels) {
  if (opened) return "it has no size that draws at " + std::to_string(pixels) + " pixels";
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return "it is not a font file that FreeType reads";
  }
  return std::strerror(errno);
}

// The font file's glyphs, or null with the reason.
std::unique_ptr<Font> LoadFontFile(const FontFile& file, int pixels, std::string& why) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    why = "FreeType does not start";
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  FT_Face face = nullptr;
  bool opened = FT_New_Face(library, file.path.c_str(), file.index, &face) == 0;
  bool ok = opened && RenderFont(face, pixels, *font);
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) why = WhyNotLoaded(file.path, opened, pixels);
  return ok ? std::move(font) : nullptr;
}

// The font file, found once; false when there is none.
bool TheFontFile(FontFile& out) {
  static std::once_flag once;
  static FontFile file;
  static bool found = false;
  std::call_once(once, [] { found = FindFontFile(file); });
  out = file;
  return found;
}

// The font to draw with at a size, saying on standard error when it is not
// the one wanted or there is none (the default size says so; another size
// only when it fails where the default did not).
std::unique_ptr<Font> LoadFont(int pixels, bool defaultLoaded) {
  FontFile file;
  const bool tell = pixels == kPixelSize;
  if (!TheFontFile(file)) {
    if (!tell) return nullptr;
    std::fprintf(stderr,
                 "Tesselo: no font for text: \"%s\" is not installed and fontconfig offers no "
                 "other (the Debian package %s brings it); text is not drawn\n",
                 kWantedFamily, kWantedPackage);
    return nullptr;
  }
  std::string why;
  std::unique_ptr<Font> font = LoadFontFile(file, pixels, why);
  if (!tell && (font || !defaultLoaded)) return font;
  if (!font && file.named) {
    std::fprintf(stderr, "Tesselo: cannot load the font TESSELO_FONT=%s: %s; text is not drawn\n",
                 file.path.c_str(), why.c_str());
  } else if (!font) {
    std::fprintf(stderr,
                 "Tesselo: cannot load the font \"%s\" (%s): %s; text is not drawn (the Debian "
                 "package %s brings \"%s\")\n",
                 file.family.c_str(), file.path.c_str(), why.c_str(), kWantedPackage,
                 kWantedFamily);
  } else if (!file.wanted) {
    std::fprintf(stderr,
                 "Tesselo: the font \"%s\" is not installed; text is drawn in \"%s\" (%s), "
                 "which may not fit where it should (the Debian package %s brings \"%s\")\n",
                 kWantedFamily, file.family.c_str(), file.path.c_str(), kWantedPackage,
                 kWantedFamily);
  }
  return font;
}

bool SameGlyphs(const Font& a, const Font& b) {
  if (a.ascent != b.ascent || a.descent != b.descent || a.fixedAdvance != b.fixedAdvance ||
      a.top != b.top || a.bottom != b.bottom || a.overhang != b.overhang)
    return false;
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    const Glyph &g = a.glyphs[i], &h = b.glyphs[i];
    if (g.advance != h.advance || g.ink.size() != h.ink.size()) return false;
    for (size_t r = 0; r < g.ink.size(); ++r)
      if (g.ink[r].dy != h.ink[r].dy || g.ink[r].x0 != h.ink[r].x0 || g.ink[r].x1 != h.ink[r].x1)
        return false;
  }
  return true;
}

}  // namespace

const Font* FontOfSize(int pixels) {
  if (pixels <= 0) pixels = kPixelSize;
  pixels = std::min(pixels, kMaxFontSize);
  // The sizes loaded so far, by size: a font once `tried` is set, null when
  // none loads at that size. Loading holds `mutex`; lookups take no lock.
  // Never destroyed, so a thread drawing while the process exits finds them.
  struct Loaded {
    std::mutex mutex;
    std::atomic<bool> tried[kMaxFontSize + 1] = {};
    std::atomic<const Font*> fonts[kMaxFontSize + 1] = {};
  };
  static Loaded* loaded = new Loaded;
  if (loaded->tried[pixels].load(std::memory_order_acquire))
    return loaded->fonts[pixels].load(std::memory_order_relaxed);
  // The default size first: it alone says why there is no font.
  const bool defaultLoaded = pixels == kPixelSize || FontOfSize(kPixelSize) != nullptr;
  std::lock_guard lock(loaded->mutex);
  if (!loaded->tried[pixels].load(std::memory_order_relaxed)) {
    std::unique_ptr<Font> font = LoadFont(pixels, defaultLoaded);
    // Sizes that pick the same strike of a bitmap font share one copy.
    const Font* same = nullptr;
    for (int other = 1; other <= kMaxFontSize && font && !same; ++other) {
      const Font* f = loaded->fonts[other].load(std::memory_order_relaxed);
      if (f && SameGlyphs(*f, *font)) same = f;
    }
    loaded->fonts[pixels].store(same ? same : font.release(), std::memory_order_relaxed);
    loaded->tried[pixels].store(true, std::memory_order_release);
  }
  return loaded->fonts[pixels].load(std::memory_order_relaxed);
}

}  // namespace tesselo::gdi
