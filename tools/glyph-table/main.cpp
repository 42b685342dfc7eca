// tesselo-glyph-table OUT.cpp: writes the layer's font at each size of the
// glyph table, as this host renders it, as a C++ source of the tables a
// page build compiles in.
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi/font.h"
#include "gdi/glyph_table.h"

namespace gdi = tesselo::gdi;

namespace {

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "usage: tesselo-glyph-table OUT.cpp\n"
               "Writes the font's glyphs (code page 1251, as this host renders them) at\n"
               "each size of the glyph table, as the tables of a build for the browser.\n");
}

// One table: its runs as kRunsN, then the table.
void WriteTable(const gdi::Font& f, int n, FILE* out) {
  std::fprintf(out, "const InkRun kRuns%d[] = {\n", n);
  size_t runs = 0;
  for (const gdi::Glyph& g : f.glyphs)
    for (const gdi::InkRun& r : g.ink) {
      std::fprintf(out, "    {%d, %d, %d},\n", r.dy, r.x0, r.x1);
      ++runs;
    }
  if (runs == 0) std::fprintf(out, "    {0, 0, 0},\n");
  std::fprintf(out, "};\n\n");
}

void WriteEntry(const gdi::Font& f, int n, FILE* out) {
  std::fprintf(out, "    {%d, %d, %d, %d, %d, %d, %d,\n     {", gdi::kGlyphTableSizes[n], f.ascent,
               f.descent, f.fixedAdvance, f.top, f.bottom, f.overhang);
  for (int b = 0; b < 256; ++b) std::fprintf(out, "%s%d", b ? ", " : "", f.glyphs[b].advance);
  std::fprintf(out, "},\n     {0");
  size_t first = 0;
  for (const gdi::Glyph& g : f.glyphs) {
    first += g.ink.size();
    std::fprintf(out, ", %zu", first);
  }
  std::fprintf(out, "},\n     kRuns%d},\n", n);
}

bool WriteTables(const gdi::Font* const (&fonts)[gdi::kGlyphTableCount], FILE* out) {
  std::fprintf(out,
               "// Made by tesselo-glyph-table from the host's font; do not edit.\n"
               "#include \"gdi/glyph_table.h\"\n\nnamespace tesselo::gdi {\nnamespace {\n\n");
  for (int n = 0; n < gdi::kGlyphTableCount; ++n) WriteTable(*fonts[n], n, out);
  std::fprintf(out, "}  // namespace\n\nconst GlyphTable kGlyphTables[kGlyphTableCount] = {\n");
  for (int n = 0; n < gdi::kGlyphTableCount; ++n) WriteEntry(*fonts[n], n, out);
  std::fprintf(out, "};\n\n}  // namespace tesselo::gdi\n");
  return std::ferror(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  if (argc != 2) {
    PrintUsage(stderr);
    return 2;
  }
  const gdi::Font* fonts[gdi::kGlyphTableCount];
  for (int n = 0; n < gdi::kGlyphTableCount; ++n) {
    fonts[n] = gdi::FontOfSize(gdi::kGlyphTableSizes[n]);
    if (!fonts[n]) {
      std::fprintf(stderr, "tesselo-glyph-table: the font (Terminus) cannot be loaded at %d pixels\n",
                   gdi::kGlyphTableSizes[n]);
      return 1;
    }
  }
  std::string path = argv[1];
  std::string partial = path + ".part";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "tesselo-glyph-table: cannot write %s\n", partial.c_str());
    return 1;
  }
  bool ok = WriteTables(fonts, out);
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "tesselo-glyph-table: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
