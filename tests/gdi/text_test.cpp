// Text in the default font: code page 1251 to characters, measuring, cells in
// the two background modes, crisp ink, clipping, hostile counts and
// coordinates, and life without a font.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "gdi/raster.h"
#include "png_io.h"
#include "tesselo_platform.h"

namespace gdi = tesselo::gdi;
namespace image = tesselo::image;
namespace platform = tesselo::platform;

namespace {

// "Ёж в Йорке"
const std::string kSample = "\xA8\xE6 \xE2 \xC9\xEE\xF0\xEA\xE5";

constexpr COLORREF kInk = 0x0000FF;    // red
constexpr COLORREF kPaper = 0xFF0000;  // blue
constexpr uint32_t kBoard = 0x123456;  // what the surface holds before the text

struct Canvas {
  std::vector<uint32_t> pixels;
  gdi::Surface surface;
  Canvas(int width, int height, uint32_t fill = kBoard)
      : pixels(static_cast<size_t>(width) * height, fill) {
    surface = {pixels.data(), width, height};
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.width + x]; }
};

gdi::DrawState TextState(int mode) {
  gdi::DrawState st;
  st.textColor = kInk;
  st.bkColor = kPaper;
  st.bkMode = mode;
  return st;
}

bool Draw(Canvas& c, int x, int y, const std::string& text, int mode = TRANSPARENT) {
  return gdi::DrawText(c.surface, TextState(mode), x, y, text.data(),
                       static_cast<int>(text.size()));
}

SIZE Measure(const std::string& text) {
  SIZE size{-1, -1};
  EXPECT_TRUE(gdi::MeasureText(text.data(), static_cast<int>(text.size()), 0, &size));
  return size;
}

TEST(CodePage1251, MapsBytesToCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {
      {0x00, 0x0000},
      {0x20, 0x0020},
      {0x41, 0x0041},
      {0x7F, 0x007F},  // ASCII as is
      {0x80, 0x0402},
      {0x82, 0x201A},
      {0x88, 0x20AC},
      {0x8A, 0x0409},  // Ђ ‚ € Љ
      {0x96, 0x2013},
      {0x97, 0x2014},
      {0x99, 0x2122},
      {0x9F, 0x045F},  // – — ™ џ
      {0xA0, 0x00A0},
      {0xA5, 0x0490},
      {0xA8, 0x0401},
      {0xAD, 0x00AD},  // NBSP Ґ Ё SHY
      {0xB2, 0x0406},
      {0xB4, 0x0491},
      {0xB8, 0x0451},
      {0xB9, 0x2116},  // І ґ ё №
      {0xBF, 0x0457},  // ї
      {0xC0, 0x0410},
      {0xC4, 0x0414},
      {0xC9, 0x0419},
      {0xDF, 0x042F},  // А Д Й Я
      {0xE0, 0x0430},
      {0xE6, 0x0436},
      {0xEA, 0x043A},
      {0xF8, 0x0448},  // а ж к ш
      {0xFB, 0x044B},
      {0xF5, 0x0445},
      {0xFF, 0x044F},  // ы х я
      {0x98, platform::kNoCharacter},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::UnicodeOf1251(c.byte), c.unicode) << "byte 0x" << std::hex << int{c.byte};
}

TEST(CodePage1251, DefinesEveryByteButOneOnce) {
  std::set<char16_t> seen;
  for (int b = 0; b < 256; ++b) {
    char16_t u = platform::UnicodeOf1251(static_cast<unsigned char>(b));
    if (b == 0x98) continue;
    EXPECT_NE(u, platform::kNoCharacter) << b;
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " repeats U+" << std::hex << int{u};
  }
}

TEST(TextMeasure, SampleIsOneLineOfCells) {
  SIZE whole = Measure(kSample);
  EXPECT_GE(whole.cy, 14);
  EXPECT_LE(whole.cy, 18);
  LONG sum = 0;
  for (char c : kSample) {
    SIZE one = Measure(std::string(1, c));
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(one.cy, whole.cy);
    sum += one.cx;
  }
  EXPECT_EQ(whole.cx, sum);

  SIZE empty = Measure("");
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, whole.cy);
  SIZE unused{7, 7};
  EXPECT_TRUE(gdi::MeasureText(nullptr, 0, 0, &unused));
  EXPECT_EQ(unused.cx, 0);
  EXPECT_FALSE(gdi::MeasureText(kSample.data(), -1, 0, &unused));
}

TEST(TextMeasure, HugeCountAddsUp) {
  const std::string text(1 << 22, '\xE6');
  EXPECT_EQ(Measure(text).cx, int64_t{Measure("\xE6").cx} << 22);
}

// The opaque box is exactly the measured extent; both modes put the same ink.
TEST(TextDraw, OpaqueFillsTheCellBoxTransparentKeepsIt) {
  const SIZE size = Measure(kSample);
  const int x = 7, y = 5;
  Canvas opaque(size.cx + 20, size.cy + 12), clear(size.cx + 20, size.cy + 12);
  ASSERT_TRUE(Draw(opaque, x, y, kSample, OPAQUE));
  ASSERT_TRUE(Draw(clear, x, y, kSample, TRANSPARENT));
  int ink = 0;
  for (int py = 0; py < opaque.surface.height; ++py)
    for (int px = 0; px < opaque.surface.width; ++px) {
      const bool inBox = px >= x && px < x + size.cx && py >= y && py < y + size.cy;
      const uint32_t o = opaque.At(px, py), t = clear.At(px, py);
      SCOPED_TRACE(testing::Message() << "at " << px << "," << py);
      if (!inBox) {
        ASSERT_EQ(o, kBoard);
        ASSERT_EQ(t, kBoard);
        continue;
      }
      ASSERT_TRUE(o == gdi::PixelOf(kInk) || o == gdi::PixelOf(kPaper));
      ASSERT_EQ(t, o == gdi::PixelOf(kInk) ? gdi::PixelOf(kInk) : kBoard);
      ink += o == gdi::PixelOf(kInk);
    }
  EXPECT_GT(ink, 10 * 6);  // ten characters, eight with ink, each several pixels
}

// The image of one byte's cell, drawn opaque.
std::vector<uint32_t> CellImage(unsigned char byte) {
  const std::string text(1, static_cast<char>(byte));
  const SIZE size = Measure(text);
  Canvas c(size.cx, size.cy);
  Draw(c, 0, 0, text, OPAQUE);
  return c.pixels;
}

// Every letter gets its own glyph: a wrong table or a missing lookup would
// give two letters one image, or the default glyph.
TEST(TextDraw, CyrillicLettersHaveDistinctGlyphs) {
  std::set<std::vector<uint32_t>> images;
  const std::vector<uint32_t> blank = CellImage(' ');
  const std::vector<uint32_t> none = CellImage(0x98);
  for (int b = 0xC0; b <= 0xFF; ++b) images.insert(CellImage(static_cast<unsigned char>(b)));
  images.insert(CellImage(0xA8));  // Ё
  images.insert(CellImage(0xB8));  // ё
  EXPECT_EQ(images.size(), 66u);
  EXPECT_EQ(images.count(blank), 0u);
  EXPECT_EQ(images.count(none), 0u);
  EXPECT_NE(CellImage(0xA8), CellImage(0xC5));  // Ё is not Е
}

// Control codes and the undefined byte take a cell with the default glyph.
TEST(TextDraw, BytesWithoutCharacterDrawTheDefaultGlyph) {
  const std::vector<uint32_t> none = CellImage(0x98);
  for (unsigned char b : {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}) {
    EXPECT_EQ(CellImage(b), none) << "byte " << int{b};
    EXPECT_GT(Measure(std::string(1, static_cast<char>(b))).cx, 0);
  }
}

// Crisp: every byte of the code page, drawn over a known surface, leaves only
// the text colour and what was there.
TEST(TextDraw, InkIsTheTextColourOnly) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (int line = 0; line < 8; ++line) {
    const std::string part = all.substr(line * 32, 32);
    Canvas c(Measure(part).cx, Measure(part).cy);
    ASSERT_TRUE(Draw(c, 0, 0, part));
    std::set<uint32_t> colours(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(colours, (std::set<uint32_t>{kBoard, gdi::PixelOf(kInk)})) << "line " << line;
  }
}

// Text cut by the surface's edges is the same text, cropped.
TEST(TextDraw, ClipsAtSurfaceEdges) {
  const int w = 40, h = 24, margin = 200;
  const std::string text = kSample + "\xE6\xE6";
  const int cx = Measure(text).cx, cy = Measure(text).cy;
  const POINT at[] = {{-5, -7},    {-cx + 3, 4}, {w - 10, h - 5}, {3, -cy + 1}, {-cx / 2, -cy / 2},
                      {w - 1, -3}, {-9, h - 1},  {-cx, 0},        {w, 0},       {0, -cy},
                      {0, h}};
  for (const POINT p : at)
    for (int mode : {OPAQUE, TRANSPARENT}) {
      Canvas small(w, h), big(w + 2 * margin, h + 2 * margin);
      ASSERT_TRUE(Draw(small, p.x, p.y, text, mode));
      ASSERT_TRUE(Draw(big, p.x + margin, p.y + margin, text, mode));
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += small.At(x, y) != big.At(x + margin, y + margin);
      EXPECT_EQ(wrong, 0) << "at " << p.x << "," << p.y << " mode " << mode;
    }
}

// Far-off coordinates draw nothing; a long string is drawn as far as the
// surface goes, from wherever it enters.
TEST(TextDraw, HugeCountsAndCoordinates) {
  std::string text(1 << 24, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = kSample[i % kSample.size()];
  const int count = static_cast<int>(text.size());
  const gdi::DrawState st = TextState(OPAQUE);

  const int far[] = {INT_MIN, INT_MIN + 1, -(1 << 30), INT_MAX - 1, INT_MAX};
  for (int x : far)
    for (int y : far) {
      Canvas c(64, 32);
      EXPECT_TRUE(gdi::DrawText(c.surface, st, x, y, text.data(), count));
      EXPECT_TRUE(gdi::DrawText(c.surface, st, x, 0, text.data(), count));
      EXPECT_TRUE(gdi::DrawText(c.surface, st, 0, y, text.data(), count));
      for (uint32_t p : c.pixels) ASSERT_EQ(p, kBoard) << x << "," << y;
    }

  // Entering from far left: the same as drawing the tail that shows.
  const int skipped = 1 << 20;
  const int skippedWidth = Measure(text.substr(0, skipped)).cx;
  Canvas entering(64, 32), tail(64, 32);
  EXPECT_TRUE(gdi::DrawText(entering.surface, st, -skippedWidth - 3, 2, text.data(), count));
  EXPECT_TRUE(gdi::DrawText(tail.surface, st, -3, 2, text.data() + skipped, 40));
  EXPECT_EQ(entering.pixels, tail.pixels);

  // A whole surface width of text, and the rest ignored.
  Canvas full(64, 32), part(64, 32);
  EXPECT_TRUE(gdi::DrawText(full.surface, st, 1, 1, text.data(), count));
  EXPECT_TRUE(gdi::DrawText(part.surface, st, 1, 1, text.data(), 40));
  EXPECT_EQ(full.pixels, part.pixels);

  Canvas none(0, 0);
  EXPECT_TRUE(gdi::DrawText(none.surface, st, 0, 0, text.data(), count));
}

// Through the public calls on a memory context; the current position stays.
TEST(TextApi, DrawsOnABitmapAndMeasures) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 20);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  MoveToEx(dc, 3, 4, nullptr);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, kSample.data(), static_cast<int>(kSample.size()), &size));
  EXPECT_EQ(size.cx, Measure(kSample).cx);
  SetTextColor(dc, kInk);
  SetBkColor(dc, kPaper);
  ASSERT_TRUE(TextOutA(dc, 2, 1, kSample.data(), static_cast<int>(kSample.size())));
  POINT pos{};
  GetCurrentPositionEx(dc, &pos);
  EXPECT_EQ(pos.x, 3);
  EXPECT_EQ(pos.y, 4);

  int width = 0, height = 0;
  const uint32_t* pixels = TesseloBitmapPixels(bitmap, &width, &height);
  ASSERT_NE(pixels, nullptr);
  Canvas expected(width, height, 0);
  std::copy(pixels, pixels + expected.pixels.size(), expected.pixels.begin());
  Canvas drawn(width, height, 0);
  Draw(drawn, 2, 1, kSample, OPAQUE);
  EXPECT_EQ(expected.pixels, drawn.pixels);

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// TESSELO_FONT names the font file instead of fontconfig's match: with a file
// that is missing or no font, measuring fails and drawing draws nothing. Each
// runs in a fresh process, since the font is loaded once a process.
TEST(TextNoFontDeathTest, MeasureFailsDrawDrawsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* path : {"/nonexistent/font.otb", "/dev/null", TESSELO_FIXTURES}) {
    auto run = [path] {
      setenv("TESSELO_FONT", path, 1);
      Canvas c(32, 20);
      SIZE size{5, 5};
      bool measured = gdi::MeasureText(kSample.data(), 3, 0, &size);
      bool measuredEmpty = gdi::MeasureText("", 0, 0, &size);
      gdi::DrawText(c.surface, TextState(OPAQUE), 0, 0, kSample.data(), 3);
      bool untouched = true;
      for (uint32_t p : c.pixels) untouched = untouched && p == kBoard;
      std::exit(!measured && !measuredEmpty && untouched && size.cx == 5 ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                "Tesselo: cannot load the font TESSELO_FONT=" + std::string(path) +
                    ": .+; text is not drawn")
        << path;
  }
}

// Without the wanted font, standard error says once which font was wanted,
// which one text is drawn in (or that there is none) and the package that
// brings the wanted one. Fontconfig runs on a configuration of the test's:
// the system's font folder with Terminus rejected, or an empty folder.
TEST(TextNoFontDeathTest, MissingFontIsNamedOnceWithItsPackage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each death test's child runs this body again: it takes the folder of the
  // parent, named in the environment, and leaves its removal to the parent.
  const char* inherited = std::getenv("TESSELO_TEST_FONTCONFIG_DIR");
  const std::string dir =
      inherited ? inherited : testing::TempDir() + "tesselo-fontconfig-" + std::to_string(getpid());
  struct Removal {
    std::string dir;
    bool owner;
    ~Removal() {
      if (!owner) return;
      std::filesystem::remove_all(dir);
      unsetenv("TESSELO_TEST_FONTCONFIG_DIR");
    }
  } removal{dir, inherited == nullptr};
  setenv("TESSELO_TEST_FONTCONFIG_DIR", dir.c_str(), 1);
  std::filesystem::create_directories(dir + "/empty");
  const std::string rejecting = dir + "/rejecting.conf", empty = dir + "/empty.conf";
  std::ofstream(rejecting)
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir>"
      << "<cachedir>" << dir << "/cache</cachedir>\n"
      << "<selectfont><rejectfont><pattern><patelt name=\"family\">"
         "<string>Terminus</string></patelt></pattern></rejectfont></selectfont>"
         "\n</fontconfig>\n";
  std::ofstream(empty) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir
                       << "/empty</dir><cachedir>" << dir << "/cache</cachedir></fontconfig>\n";
  struct Case {
    std::string conf;
    bool drawn;  // whether text is still drawn, in another font
    std::string message;
  };
  const Case cases[] = {
      {rejecting, true,
       "^Tesselo: the font \"Terminus\" is not installed; text is drawn in \"[^\"]+\" "
       "\\(/[^)]+\\), "
       "which may not fit where it should \\(the Debian package fonts-terminus-otb brings "
       "\"Terminus\"\\)\n$"},
      {empty, false,
       "^Tesselo: no font for text: \"Terminus\" is not installed and fontconfig offers no other "
       "\\(the Debian package fonts-terminus-otb brings it\\); text is not drawn\n$"},
  };
  for (const Case& c : cases) {
    auto run = [&c] {
      unsetenv("TESSELO_FONT");
      setenv("FONTCONFIG_FILE", c.conf.c_str(), 1);
      SIZE size{};
      bool measured = gdi::MeasureText(kSample.data(), 3, 0, &size);
      Canvas canvas(32, 20);
      gdi::DrawText(canvas.surface, TextState(OPAQUE), 0, 0, kSample.data(), 3);
      gdi::MeasureText(kSample.data(), 3, 0, &size);  // the message comes once
      std::exit(measured == c.drawn ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), c.message) << c.conf;
  }
}

// The demo's key legend, green on grey, checked by eye once and kept.
TEST(TextDraw, LegendMatchesApprovedImage) {
  const std::string lines[] = {
      "\xC4\xEE\xF1\xF2\xF3\xEF\xED\xFB\xE5 \xEA\xEB\xE0\xE2\xE8\xF8\xE8:",
      "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xEB\xE5\xE2\xEE ('S')",
      "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xEF\xF0\xE0\xE2\xEE ('F')",
      "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xE2\xE5\xF0\xF5 (Space)",
  };
  Canvas c(200, 72, 0x808080);
  gdi::DrawState st;
  st.textColor = 0x00FF00;
  st.bkMode = TRANSPARENT;
  const int h = Measure(kSample).cy;
  for (int k = 0; k < 4; ++k)
    ASSERT_TRUE(gdi::DrawText(c.surface, st, 6, 4 + k * h, lines[k].data(),
                              static_cast<int>(lines[k].size())));

  image::Image expected, actual{c.surface.width, c.surface.height, c.pixels};
  std::string error;
  const bool read = image::ReadPng(TESSELO_FIXTURES "/approved/text-legend.png", expected, error);
  if (!read || expected.width != actual.width || expected.pixels != actual.pixels) {
    const std::string out = testing::TempDir() + "text-legend.actual.png";
    image::WritePng(out, actual, error);
    ADD_FAILURE() << "legend differs from the approved image " << error << "; rendered: " << out;
  }
}

}  // namespace
