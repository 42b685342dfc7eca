// Figures by points, images, pixels read back, saved files and text heights
// through the host: what they draw and mark, and how bad input and bad luck
// (files that are not PNG files, too large, truncated; a disk that fills)
// are answered.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "checks.h"
#include "host.h"
#include "png_io.h"
#include "tesselo.h"

namespace {

using host_test::Check;
using host_test::ExpectInBody;
namespace fs = std::filesystem;
using testing::ExitedWithCode;

// The right and bottom edges are one past the last pixel: a point at (40, 60) ends its box at 41,
// 61. The first field is false in the marks expected here.
Invalidation R(int l, int t, int r, int b) { return {false, l, t, r, b}; }

// Eight digits at any value, so a colour and a pixel with alpha line up in messages; the text
// takes 11 of the 16 bytes with its end.
std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

// Reads from the current draw target, so the same coordinates mean an image's pixel after
// SetDrawTarget(image) and the surface's after SetDrawTarget(nullptr). The expected value may be
// TesseloNoColor, for a point outside the target.
void CheckPixel(int x, int y, TesseloColor want, const std::string& what) {
  const TesseloColor got = ReadPixel(x, y);
  Check(got == want, what + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "): " + Hex(got) + ", expected " + Hex(want));
}

// A folder of the test's own, emptied.
std::string Folder(const std::string& name) {
  // The path is the same on each run, so what an earlier run left is removed first; otherwise an
  // old file could satisfy a check. Tests must pass different names, or one would empty the
  // other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tesselo-images-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// One table of calls and the marks each must leave. The rows run in order on the same state, so a
// row that needs a pen position sets it itself, and the row that changes modes sets them back.
TEST(FiguresTest, MarkTheBoxOfTheirPointsAndRefuseShortCounts) {
  ExpectInBody([] {
    // Spans x 10 to 40 and y 20 to 60, hence the box R(10, 20, 41, 61) for both the polygon and
    // the polyline.
    const TesseloPoint tri[] = {{10, 50}, {40, 20}, {30, 60}};
    const TesseloPoint two[] = {{5, 5}, {9, 7}};
    // The box comes from the control points, not from the curve's own extent: x -20 to 100 and y 0
    // to 40 give R(-20, 0, 101, 41), though the curve itself never gets as far as -20 or 100.
    const TesseloPoint curve[] = {{0, 0}, {100, 10}, {-20, 30}, {50, 40}};
    const TesseloPoint polys[] = {{0, 0}, {10, 0}, {0, 10}, {50, 50}, {60, 50}, {60, 70}};
    // The counts split the points into runs of three. With 3 and 1 the first polygon would be fine
    // alone, yet the whole call must mark nothing.
    const int32_t counts[] = {3, 3}, badCounts[] = {3, 1};
    struct Row {
      const char* what;
      std::function<void()> draw;
      std::vector<Invalidation> expected;
    } rows[] = {
        {"polygon: its box, both ends in", [&] { DrawPolygon(tri, 3); }, {R(10, 20, 41, 61)}},
        {"triangle", [] { DrawTriangle(1, 2, 3, 4, 5, 0); }, {R(1, 0, 6, 5)}},
        {"polygon of two points", [&] { DrawPolygon(two, 2); }, {R(5, 5, 10, 8)}},
        {"polygon of one point: refused", [&] { DrawPolygon(tri, 1); }, {}},
        {"polygon of no points", [] { DrawPolygon(nullptr, 3); }, {}},
        {"polygons", [&] { DrawPolygons(polys, counts, 2); }, {R(0, 0, 61, 71)}},
        {"polygons holding one of a point: refused",
         [&] { DrawPolygons(polys, badCounts, 2); },
         {}},
        {"polyline", [&] { DrawPolyline(tri, 3); }, {R(10, 20, 41, 61)}},
        {"polyline of one point: refused", [&] { DrawPolyline(tri, 1); }, {}},
        {"curve: the box of its control points",
         [&] { DrawBezier(curve, 4); },
         {R(-20, 0, 101, 41)}},
        {"curve of 3 points: refused", [&] { DrawBezier(curve, 3); }, {}},
        {"polyline from the current position, which moves",
         [&] {
           // The start joins the box: (200, 100) with (5, 5) and (9, 7) gives R(5, 5, 201, 101).
           // The position is then (9, 7), so the next call needs only one point, (10, 50), and
           // marks R(9, 7, 11, 51).
           MovePen(200, 100);
           DrawPolylineTo(two, 2);
           DrawPolylineTo(tri, 1);
         },
         {R(5, 5, 201, 101), R(9, 7, 11, 51)}},
        {"curve from the current position",
         [&] {
           // The current position stands in for the first control point, so three points are
           // enough and the box equals DrawBezier's above. The line then starts at the curve's
           // end, (50, 40), which its mark R(50, 40, 61, 46) proves.
           MovePen(0, 0);
           DrawBezierTo(curve + 1, 3);
           DrawLineTo(60, 45);
         },
         {R(-20, 0, 101, 41), R(50, 40, 61, 46)}},
        {"chord: its box as passed",
         [] { DrawChord(10, 40, 50, 0, 0, 0, 60, 60); },
         {R(10, 40, 50, 0)}},
        {"modes mark nothing",
         [] {
           // Each mode is changed and then put back, leaving alternate filling and the copying
           // pen.
           SetPolygonFillMode(PolygonWinding);
           SetMixMode(MixXorPen);
           SetMixMode(MixCopyPen);
           SetPolygonFillMode(PolygonAlternate);
         },
         {}},
    };
    // Throws away marks made before the table, which would otherwise be counted against the first
    // row.
    TakeInvalidations();
    for (const Row& row : rows) {
      row.draw();
      // Taking the marks also empties the list, so a row is judged on its own. The comparison
      // covers the number and order of marks, and an empty list is how a refusal shows.
      const std::vector<Invalidation> got = TakeInvalidations();
      Check(got == row.expected, std::string(row.what) + ": marked " + Describe(got) +
                                     ", expected " + Describe(row.expected));
    }
  });
}

// A star filled by both modes: its centre is empty under alternate and
// filled under winding; XOR drawn twice gives the picture back, and a flood
// fill mixes too, while pixels and clearing copy their colours.
TEST(FiguresTest, FillModesAndMixModesOnTheSurface) {
  ExpectInBody([] {
    // The points go round the star by skipping a tip each time, so the edges cross and the centre
    // is enclosed twice. Two is even, which alternate leaves empty, but not zero, which winding
    // fills. The tip at (40, 20) is enclosed once and is filled either way.
    const TesseloPoint star[] = {{40, 8}, {59, 66}, {10, 30}, {70, 30}, {21, 66}};
    // Without an outline the pixels checked can only come from the fill.
    SetPenStyle(PenNull);
    SetBrushColor(0x0000FF);
    DrawPolygon(star, 5);
    CheckPixel(40, 38, 0x000000, "alternate: the centre is a hole");
    CheckPixel(40, 20, 0x0000FF, "alternate: a point is filled");
    SetPolygonFillMode(PolygonWinding);
    DrawPolygon(star, 5);
    CheckPixel(40, 38, 0x0000FF, "winding: the centre is filled");
    SetPolygonFillMode(PolygonAlternate);
    SetPenStyle(PenSolid);
    SetPenColor(0x00FFFF);
    SetMixMode(MixXorPen);
    DrawLine(0, 38, 100, 38);
    // The result is 0x00FF00, which is neither the pen's colour nor the fill's, so a plain copy or
    // a line not drawn would both show.
    CheckPixel(40, 38, 0x00FFFF ^ 0x0000FF, "a XOR line over the fill");
    DrawLine(0, 38, 100, 38);
    CheckPixel(40, 38, 0x0000FF, "drawn twice, the fill comes back");
    // The fill is mixed as well as the outline: at (40, 20) the first polygon turns 0x0000FF into
    // 0 and the second turns it back.
    SetPenWidth(5);
    DrawPolygon(star, 5);
    DrawPolygon(star, 5);
    CheckPixel(40, 20, 0x0000FF, "a wide pen's polygon drawn twice");
    SetPenWidth(0);
    SetMixMode(MixNot);
    // MixNot inverts what is there and takes no account of the brush, so the black area reached
    // from (200, 200) turns white instead of the brush's 0x0000FF.
    FillArea(200, 200, 0x000000, FillSurface);
    CheckPixel(200, 200, 0xFFFFFF, "a flood fill through the mix: black inverted");
    DrawPixel(201, 200, 0x123456);
    CheckPixel(201, 200, 0x123456, "a pixel is copied as it is");
    // If 100 were taken or reset the mode, the line would not invert. The pixel is first set to
    // black by a plain copy; the line then makes it 0xFFFFFF only if MixNot still holds, while a
    // copying pen would leave 0x00FFFF.
    SetMixMode(100);
    DrawPixel(202, 200, 0x000000);
    DrawLine(202, 200, 203, 200);
    CheckPixel(202, 200, 0xFFFFFF, "a mode out of range is ignored");
    SetMixMode(MixCopyPen);
  });
}

// Pixels 0xAABBGGRR of a w x h image, each distinct: (x, y) -> colour.
std::vector<uint32_t> Numbered(int w, int h, uint32_t alpha = 0xFF) {
  // Row by row from the top, the order CreateImage takes. Red carries x and green carries y, which
  // fit a byte up to 15; the fixed blue keeps each pixel different from the black surface.
  std::vector<uint32_t> p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.push_back((alpha << 24) | TesseloRgb(x * 16 + 1, y * 16 + 1, 0x80));
  return p;
}
// The colour Numbered gives to (x, y), without the alpha. The two formulas must change together,
// as the checks compare one against the other.
TesseloColor At(int x, int y) { return TesseloRgb(x * 16 + 1, y * 16 + 1, 0x80); }

TEST(ImagesTest, DrawWholeInPartScaledMirroredAndKeyed) {
  ExpectInBody([] {
    const std::vector<uint32_t> pixels = Numbered(4, 3);
    TesseloImage* image = CreateImage(4, 3, pixels.data());
    Check(image && ImageWidth(image) == 4 && ImageHeight(image) == 3, "a 4 x 3 image");
    TakeInvalidations();
    DrawImage(image, 10, 20);
    // Four columns from 10 and three rows from 20 end at 14 and 23.
    Check(TakeInvalidations() == std::vector{R(10, 20, 14, 23)}, "the whole image marks its box");
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) CheckPixel(10 + x, 20 + y, At(x, y), "DrawImage");
    // The target's box comes first, then the part's box in the image, so (30, 20) shows the
    // image's (1, 1) and (31, 21) its (2, 2).
    DrawImagePart(image, 30, 20, 2, 2, 1, 1, 2, 2);
    CheckPixel(30, 20, At(1, 1), "a part: its first pixel");
    CheckPixel(31, 21, At(2, 2), "a part: its last pixel");
    // Were the part's width ignored, the image's (3, 2) would show here.
    CheckPixel(32, 21, 0, "a part: nothing beyond it");
    // Twice the size: each pixel becomes 2 x 2.
    DrawImageScaled(image, 40, 20, 8, 6);
    // The far corner of the 2 x 2 square at (40, 20), so a pixel drawn at single size would be
    // noticed.
    CheckPixel(41, 21, At(0, 0), "scaled up: the first pixel's square");
    CheckPixel(47, 25, At(3, 2), "scaled up: the last pixel's square");
    // Mirrored left to right: a negative width runs from x + width + 1 to x.
    TakeInvalidations();
    // With x 63 and width -4 the columns run from 63 down to 60, since 63 - 4 + 1 = 60. The mark
    // is still given left to right, ending at 64.
    DrawImageScaled(image, 63, 20, -4, 3);
    Check(TakeInvalidations() == std::vector{R(60, 20, 64, 23)}, "mirrored: the box it covers");
    CheckPixel(63, 20, At(0, 0), "mirrored: the first column at x");
    CheckPixel(60, 22, At(3, 2), "mirrored: the last column at x + width + 1");
    // The same rule for rows: y 22 and height -3 cover rows 22 down to 20.
    DrawImagePart(image, 70, 22, 4, -3, 0, 0, 4, 3);
    CheckPixel(70, 22, At(0, 0), "upside down: the first row at y");
    CheckPixel(70, 20, At(0, 2), "upside down: the last row at y + height + 1");
    // Colour key: the key's pixels leave the target alone.
    SetBackColor(0x123456);
    // Gives the surface a colour found nowhere in the image, so a pixel left out can be told from
    // one drawn.
    ClearSurface();
    DrawImageKeyed(image, 10, 20, 4, 3, 0, 0, 4, 3, At(1, 0));
    CheckPixel(11, 20, 0x123456, "keyed: the key colour is left out");
    CheckPixel(12, 20, At(2, 0), "keyed: the others are drawn");
    TakeInvalidations();
    // Unlike the plain scaled calls, the keyed one does not mirror.
    DrawImageKeyed(image, 10, 20, -4, 3, 0, 0, 4, 3, 0);
    Check(TakeInvalidations().empty(), "keyed with a negative size: refused");
    DeleteImage(image);
    // Deleting null must simply return.
    DeleteImage(nullptr);
  });
}

// The platform's blend with per-pixel alpha: c' = c * a (rounded), then
// target = c' * k + t * (1 - a * k), k the constant alpha / 255.
TEST(ImagesTest, BlendByTheDocumentedFormula) {
  ExpectInBody([] {
    // One blend per row: the image's pixel, the constant alpha, the colour beneath and the
    // expected result. The last row in full: 0x20, 0x40 and 0x60 scaled by 64/255 are 8, 16 and
    // 24, and adding 191 gives 199, 207 and 215, or 0xC7CFD7.
    struct Case {
      uint32_t pixel;  // 0xAABBGGRR
      int alpha;
      TesseloColor under, want;
    } cases[] = {
        {0xFF0000FF, 255, 0x00FF00, 0x0000FF},  // opaque: the image's colour
        {0x000000FF, 255, 0x00FF00, 0x00FF00},  // transparent: the target's
        {0x800000FF, 255, 0x00FF00,
         0x007F80},  // half: red 255 * 128/255 = 128, green 255 * 127/255
        {0xFF0000FF, 128, 0x00FF00, 0x007F80},  // opaque at half the constant
        {0x80FFFFFF, 128, 0x000000, 0x404040},  // both halves: 255 * 128/255 * 128/255 = 64
        // A colour at a quarter over white: 0x60 * 64/255 = 24 (rounded), + 255 * 191/255.
        {0x40204060, 255, 0xFFFFFF, 0xC7CFD7},
    };
    // Each case gets a pixel of its own, so no result becomes the ground for the next.
    int x = 0;
    for (const Case& c : cases) {
      TesseloImage* image = CreateImage(1, 1, &c.pixel);
      DrawPixel(x, 0, c.under);
      DrawImageBlended(image, x, 0, 1, 1, 0, 0, 1, 1, c.alpha);
      CheckPixel(x, 0, c.want, "blend of " + Hex(c.pixel) + " at " + std::to_string(c.alpha));
      DeleteImage(image);
      ++x;
    }
    const uint32_t opaque = 0xFF0000FF;
    TesseloImage* image = CreateImage(1, 1, &opaque);
    TakeInvalidations();
    // The part is two pixels wide but the image only one; the call is refused as a whole, not cut
    // down to what exists.
    DrawImageBlended(image, 0, 5, 1, 1, 0, 0, 2, 1, 255);
    DrawImageBlended(image, 0, 5, -1, 1, 0, 0, 1, 1, 255);
    DrawImageBlended(image, 0, 5, 1, 1, 0, 0, 1, 1, 0);
    Check(TakeInvalidations().empty(),
          "a part beyond the image, a negative size, alpha 0: refused");
    CheckPixel(0, 5, 0, "nothing drawn");
    DeleteImage(image);
  });
}

// Every drawing call draws on the target; the window is not marked; the
// state carries over; back on the surface, the image is drawn as drawn.
TEST(ImagesTest, AnImageIsATargetForEveryDrawingCall) {
  ExpectInBody([] {
    TesseloImage* image = CreateImage(20, 10, nullptr);
    // From here until the target is set back, drawing and CheckPixel both work on the image. The
    // marks are emptied just after, so any found later come from drawing on it.
    SetDrawTarget(image);
    TakeInvalidations();
    SetBackColor(0x00FF00);
    ClearSurface();
    SetPenColor(0x0000FF);
    DrawLine(0, 5, 20, 5);
    SetBrushColor(0xFF0000);
    SetPenStyle(PenNull);
    DrawRectangle(2, 1, 5, 4);
    DrawPixel(19, 9, 0xFFFFFF);
    const char text[] = "A";
    WriteText(10, 0, text, sizeof text);
    FillArea(0, 0, 0x00FF00, FillSurface);
    Check(TakeInvalidations().empty(), "drawing on an image marks nothing on the window");
    CheckPixel(3, 2, 0xFF0000, "on the image: the rectangle");
    CheckPixel(7, 5, 0x0000FF, "on the image: the line");
    CheckPixel(19, 9, 0xFFFFFF, "on the image: the pixel");
    CheckPixel(20, 0, TesseloNoColor, "off the image");
    // Null selects the surface again. The same coordinates, (3, 2), now read black, so the
    // rectangle went to the image alone.
    SetDrawTarget(nullptr);
    CheckPixel(3, 2, 0x000000, "the surface is untouched");
    // Image coordinates shift by 100 each way: the rectangle's (3, 2) lands on (103, 102) and the
    // corner (19, 9) on (119, 109).
    DrawImage(image, 100, 100);
    CheckPixel(103, 102, 0xFF0000, "the image drawn: the rectangle");
    CheckPixel(119, 109, 0xFFFFFF, "the image drawn: the pixel");
    // Drawn onto itself, and deleted while it is the target.
    SetDrawTarget(image);
    // Source and target are the same image: the left ten columns go over the right ten, taking (3,
    // 2) to (13, 2).
    DrawImagePart(image, 10, 0, 10, 10, 0, 0, 10, 10);
    CheckPixel(13, 2, 0xFF0000, "drawn onto itself");
    // The pointer is dead after this, so the target must not keep it. The next read finds the copy
    // drawn on the surface earlier, which shows where reads now go.
    DeleteImage(image);
    CheckPixel(103, 102, 0xFF0000, "deleting the target returns to the surface");
    CheckPixel(593, 374, 0x000000, "the surface's last pixel");
    CheckPixel(594, 0, TesseloNoColor, "off the surface");
  });
}

TEST(ImagesTest, SizesOutOfRangeAreRefusedWithAReason) {
  ExpectInBody([] {
    // Zero, a negative size, one past the longest side, and last a size whose sides are both
    // allowed but whose area is past the largest, 16384 x 1024.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {16385, 1}, {16384, 1025}}) {
      Check(!CreateImage(w, h, nullptr),
            "no image of " + std::to_string(w) + " x " + std::to_string(h));
      Check(std::string(GetImageError()).find("images are 1 to 16384 pixels each way") !=
                std::string::npos,
            std::string("the reason: ") + GetImageError());
    }
    // Exactly at both limits. Success must also clear the error left by the refusals above.
    TesseloImage* biggest = CreateImage(16384, 1024, nullptr);
    Check(biggest && std::string(GetImageError()).empty(), "the largest image");
    DeleteImage(biggest);
  });
}

// PNG files of the given kind, written with libpng.
void WritePngFile(const std::string& path, int w, int h, int colorType, int depth, bool interlaced,
                  const std::function<void(png_structp, png_infop)>& extra = {}) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Must run between the header and png_write_info, which writes out the palette and transparency
  // that it sets.
  if (extra) extra(png, info);
  png_write_info(png, info);
  const int channels = colorType == PNG_COLOR_TYPE_RGB          ? 3
                       : colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                : 1;
  // Rounded up to whole bytes, as PNG rows are: five pixels of 2 bits take 10 bits, so 2 bytes.
  const size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
  std::vector<png_byte> row(rowBytes);
  // Gives 7 for an interlaced file and 1 otherwise. libpng wants the full set of rows on each pass
  // and picks out the pixels it needs.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      // Every sample at its largest value but for the first pixel's, 0.
      for (size_t i = 0; i < rowBytes; ++i) row[i] = 0xFF;
      // Samples are packed from the high bit down, so the first pixel is the top bits of the row:
      // at 2 bits of grey the first byte becomes 0x3F. Each row is built alike, so the whole first
      // column is 0.
      const int firstBits = channels * depth;
      for (int b = 0; b < firstBits; ++b) row[b / 8] &= png_byte(~(0x80 >> (b % 8)));
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(ImagesTest, LoadsEveryColourTypeAndDepthWithItsAlpha) {
  const std::string dir = Folder("kinds");
  // The pixel values follow from what WritePngFile writes. With an alpha channel the zero pixel is
  // also transparent; in the palette file it is index 0 and the others index 3; in the keyed file
  // the largest grey is the transparent one.
  struct Kind {
    const char* name;
    int type, depth;
    bool interlaced;
    uint32_t first, rest;  // 0xAABBGGRR of pixel (0, 0) and of the others
  } kinds[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, 0xFF000000, 0xFFFFFFFF},
      {"grey2", PNG_COLOR_TYPE_GRAY, 2, true, 0xFF000000, 0xFFFFFFFF},
      {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, 0xFF000000, 0xFFFFFFFF},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, true, 0xFF000000, 0xFFFFFFFF},
      {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0x00000000, 0xFFFFFFFF},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, 0xFF000000, 0xFFFFFFFF},
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0x00000000, 0xFFFFFFFF},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0x00000000, 0xFFFFFFFF},
      {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 0x400000FF, 0xFF00FF00},
      {"grey8key", PNG_COLOR_TYPE_GRAY, 8, false, 0xFF000000, 0x00FFFFFF},
  };
  for (const Kind& k : kinds)
    WritePngFile(dir + "/" + k.name + ".png", 5, 3, k.type, k.depth, k.interlaced,
                 [&](png_structp png, png_infop info) {
                   if (k.type == PNG_COLOR_TYPE_PALETTE) {
                     png_color colours[4] = {{255, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 255, 0}};
                     // Only index 0 gets an alpha. Entries past the end of this list are opaque,
                     // hence 0xFF00FF00 for index 3.
                     png_byte alpha[1] = {0x40};
                     png_set_PLTE(png, info, colours, 4);
                     png_set_tRNS(png, info, alpha, 1, nullptr);
                   } else if (std::string(k.name) == "grey8key") {
                     png_color_16 key{};
                     // Matches the 0xFF samples, so those pixels become transparent but keep their
                     // white: 0x00FFFFFF.
                     key.gray = 255;
                     png_set_tRNS(png, info, nullptr, 0, &key);
                   }
                 });
  ExpectInBody([dir, kinds] {
    for (const Kind& k : kinds) {
      TesseloImage* image = LoadImageFile((dir + "/" + k.name + ".png").c_str());
      Check(image && ImageWidth(image) == 5 && ImageHeight(image) == 3,
            std::string(k.name) + ": loads, 5 x 3: " + GetImageError());
      if (!image) continue;
      const std::string saved = dir + "/" + k.name + ".saved.png";
      Check(SaveImage(image, saved.c_str()), std::string(k.name) + ": saved");
      tesselo::image::Image back;
      std::string error;
      Check(tesselo::image::ReadPngWithAlpha(saved, back, error, 100, 100), error);
      // Swaps red and blue and leaves alpha and green in place: 0x40FF0000 becomes 0x400000FF, the
      // order the table uses.
      auto abgr = [](uint32_t argb) {
        return (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF);
      };
      // The size is tested first, so pixels 0 and 14 are read only when all 5 x 3 are there.
      Check(
          back.pixels.size() == 15 && abgr(back.pixels[0]) == k.first &&
              abgr(back.pixels[14]) == k.rest,
          std::string(k.name) +
              ": its first and last pixel with their alpha, saved and read "
              "back: " +
              (back.pixels.empty() ? "none"
                                   : Hex(abgr(back.pixels[0])) + " " + Hex(abgr(back.pixels[14]))));
      DeleteImage(image);
    }
  });
}

TEST(ImagesTest, BadFilesGiveANullImageAndTheCause) {
  const std::string dir = Folder("bad");
  WritePngFile(dir + "/good.png", 64, 64, PNG_COLOR_TYPE_RGB, 8, false);
  std::string good;
  {
    std::ifstream in(dir + "/good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  };
  write("text.png", "hello, this is not a PNG file at all\n");
  write("empty.png", "");
  write("truncated.png", good.substr(0, good.size() / 2));
  // The 8 bytes of signature and the 25 of the header chunk: the size is readable but no image
  // data follows.
  write("header-only.png", good.substr(0, 33));
  // An image 100000 pixels wide: refused from its header, before decoding.
  WritePngFile(dir + "/wide.png", 100000, 1, PNG_COLOR_TYPE_GRAY, 1, false);
  // A decompression bomb: 16384 x 16384 pixels of zeros in a small file.
  WritePngFile(dir + "/bomb.png", 16384, 16384, PNG_COLOR_TYPE_GRAY, 1, false);
  // Each side is within 16384, so only the limit on the area can refuse this one, and the file's
  // size gives no warning of it.
  Check(fs::file_size(dir + "/bomb.png") < 200000, "the bomb is small");
  ExpectInBody([dir] {
    const std::pair<const char*, const char*> files[] = {
        {"missing.png", "cannot open: No such file or directory"},
        {"text.png", "not a PNG file"},
        {"empty.png", "not a PNG file"},
        {"truncated.png", "damaged or truncated PNG data"},
        {"header-only.png", "damaged"},
        {"wide.png", "the image is too large (100000 x 1 pixels"},
        {"bomb.png", "the image is too large (16384 x 16384 pixels"},
        {"", "cannot read: Is a directory"},
    };
    for (const auto& [name, cause] : files) {
      // The empty name leaves the folder itself as the path, which opens but cannot be read.
      const std::string path = dir + "/" + name;
      TesseloImage* image = LoadImageFile(path.c_str());
      const std::string error = GetImageError();
      Check(!image, std::string(name) + ": no image");
      // The path must come first, in the form it was passed, followed by the cause; the cause may
      // be only a part of the message.
      Check(error.starts_with(path + ": ") && error.find(cause) != std::string::npos,
            std::string(name) + ": the error names the file and '" + cause + "': " + error);
    }
    Check(!LoadImageFile(nullptr), "a null path: no image");
    TesseloImage* good = LoadImageFile((dir + "/good.png").c_str());
    Check(good && std::string(GetImageError()).empty(),
          "a good file after them loads, the error cleared");
    DeleteImage(good);
  });
}

// A file written whole or not at all: the disk filling (a file size limit
// here) is an error, and no partial file is left; an existing file is kept
// until the new one is whole.
TEST(ImagesTest, SavingChecksTheWriteAndLeavesNoPartialFile) {
  const std::string dir = Folder("save");
  ExpectInBody([dir] {
    SetBrushColor(0x00C0FF);
    DrawEllipse(10, 10, 300, 200);
    const std::string whole = dir + "/surface.png";
    Check(SaveSurface(whole.c_str()), std::string("the surface saved: ") + GetImageError());
    tesselo::image::Image back;
    std::string error;
    // The brush's 0x00C0FF has red lowest; the file reader puts red highest, hence 0xFFC000.
    // Column 150 of row 100 lies well inside the ellipse.
    Check(tesselo::image::ReadPng(whole, back, error) && back.width == SurfaceWidth &&
              back.height == SurfaceHeight && back.pixels[100 * SurfaceWidth + 150] == 0xFFC000,
          "read back: the surface's size and pixels");
    // By default the signal for passing the limit ends the process. Ignored, it lets the write
    // fail with an error that SaveSurface can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2000, 2000};
    // Lowers the hard limit too, which an ordinary process cannot raise again, so the save meant
    // to succeed has to come before this.
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string full = dir + "/full.png";
    Check(!SaveSurface(full.c_str()), "a write past the limit fails");
    Check(std::string(GetImageError()).find("File too large") != std::string::npos,
          std::string("the cause: ") + GetImageError());
    Check(!fs::exists(full), "no partial file");
    Check(!SaveSurface((dir + "/no/such/folder.png").c_str()), "a folder that does not exist");
    Check(!SaveImage(nullptr, whole.c_str()) && !SaveSurface(nullptr),
          "nothing to save or no path");
  });
}

// Text at other heights: the family's strikes, measured by the measure
// calls, the starting font unchanged.
TEST(TextHeightsTest, EachHeightDrawsAndMeasuresItsStrike) {
  ExpectInBody([] {
    const char text[] = "Hg";
    const int32_t start = MeasureTextHeight(text, sizeof text, 2);
    Check(start == 16, "the starting height: " + std::to_string(start));
    int32_t lastWidth = 0;
    // Smallest to largest, because each width is compared with the one before; equal widths are
    // accepted.
    for (int32_t h : {12, 14, 16, 20, 24, 32}) {
      SetTextHeight(h);
      const int32_t got = MeasureTextHeight(text, sizeof text, 2);
      const int32_t width = MeasureTextWidth(text, sizeof text, 2);
      Check(got == h, "height " + std::to_string(h) + " measures " + std::to_string(got));
      Check(width >= lastWidth && width > 0,
            "height " + std::to_string(h) + " is no narrower than the one before");
      lastWidth = width;
      // The opaque background paints the whole cell, so its edge can be read from pixels: row h -
      // 1 is white and row h still black.
      SetBackMode(BackOpaque);
      SetBackColor(0xFFFFFF);
      WriteText(0, 0, text, sizeof text);
      CheckPixel(0, h - 1, 0xFFFFFF, "the cell's last row at height " + std::to_string(h));
      CheckPixel(0, h, 0x000000, "nothing below the cell");
      ClearSurface();
      // Leaves the surface black for the next height, whose check below the cell would fail on a
      // white one.
      SetBackColor(0);
      ClearSurface();
    }
    SetTextHeight(0);
    Check(MeasureTextHeight(text, sizeof text, 2) == 16, "back to the starting font");
    SetTextHeight(-5);
    Check(MeasureTextHeight(text, sizeof text, 2) == 16, "a negative height: the starting font");
    // Unlike zero or a negative height, one that is too large does not fall back to the starting
    // font's 16 but stops at 32.
    SetTextHeight(1000);
    Check(MeasureTextHeight(text, sizeof text, 2) == 32, "past the largest strike: the largest");
  });
}

}  // namespace
