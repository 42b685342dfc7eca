// An example program on the library: a gallery of the figures by points,
// the mix modes, the image calls and the text heights, one cell each with
// its name. Esc ends it. With TESSELO_EXAMPLE_SAVE=FILE it saves its picture
// as a PNG file once drawn, and the image it drew into as FILE.image.png;
// with TESSELO_EXAMPLE_FRAMES=N it ends by itself
// after N frames, for unattended runs. Its sprites are the gem run's.
#include <tesselo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef GALLERY_SPRITES
#define GALLERY_SPRITES "sprites"
#endif

namespace {

constexpr int32_t kCellWidth = 99, kCellHeight = 93, kLabelHeight = 14;
constexpr TesseloColor kBack = TesseloRgb(0x20, 0x28, 0x38), kLabel = TesseloRgb(0xC0, 0xC8, 0xD8),
                       kWhite = TesseloRgb(0xFF, 0xFF, 0xFF), kRed = TesseloRgb(0xE0, 0x40, 0x30),
                       kGreen = TesseloRgb(0x40, 0xC0, 0x60), kBlue = TesseloRgb(0x40, 0x80, 0xE0),
                       kYellow = TesseloRgb(0xF0, 0xD0, 0x40);

// The top-left of cell n (row by row, six to a row).
int32_t CellX(int n) { return (n % 6) * kCellWidth; }
int32_t CellY(int n) { return (n / 6) * kCellHeight; }

void Label(int n, const char* text) {
  SetTextHeight(12);
  SetFontColor(kLabel);
  SetBackMode(BackTransparent);
  const int32_t size = int32_t(std::char_traits<char>::length(text)) + 1;
  WriteText(CellX(n) + 4, CellY(n) + kCellHeight - kLabelHeight, text, size);
  SetTextHeight(0);
}

// The points of `count` (x, y) pairs moved to cell n.
struct Points {
  TesseloPoint at[16];
  int32_t count = 0;
  Points(int n, std::initializer_list<int32_t> xy) {
    for (auto p = xy.begin(); p != xy.end() && count < 16; p += 2)
      at[count++] = {CellX(n) + p[0], CellY(n) + p[1]};
  }
};

void Solid(TesseloColor pen, TesseloColor brush) {
  SetPenStyle(PenSolid);
  SetPenWidth(0);
  SetPenColor(pen);
  SetBrushStyle(BrushSolid);
  SetBrushColor(brush);
}

void Figures() {
  const Points star(0, {48, 6, 72, 70, 14, 30, 82, 30, 24, 70});
  Solid(kWhite, kRed);
  DrawPolygon(star.at, star.count);
  Label(0, "polygon");
  const Points star2(1, {48, 6, 72, 70, 14, 30, 82, 30, 24, 70});
  SetPolygonFillMode(PolygonWinding);
  DrawPolygon(star2.at, star2.count);
  SetPolygonFillMode(PolygonAlternate);
  Label(1, "winding fill");
  const Points rings(2, {14, 8, 84, 8, 84, 72, 14, 72, 32, 24, 66, 24, 66, 56, 32, 56});
  const int32_t counts[] = {4, 4};
  Solid(kYellow, kBlue);
  DrawPolygons(rings.at, counts, 2);
  Label(2, "polygons");
  SetBrushStyle(BrushDiagonalCross);
  SetBrushColor(kGreen);
  SetBackColor(kBack);
  SetBackMode(BackOpaque);
  DrawTriangle(CellX(3) + 10, CellY(3) + 70, CellX(3) + 50, CellY(3) + 6, CellX(3) + 88, CellY(3) + 66);
  Label(3, "triangle");
  const Points zigzag(4, {8, 66, 26, 12, 44, 66, 62, 12, 80, 66, 92, 30});
  Solid(kYellow, kBlue);
  SetPenStyle(PenDash);
  SetBackMode(BackTransparent);
  DrawPolyline(zigzag.at, zigzag.count);
  Label(4, "polyline");
  const Points steps(5, {30, 10, 30, 40, 60, 40, 60, 70, 90, 70});
  SetPenStyle(PenSolid);
  SetPenWidth(3);
  MovePen(CellX(5) + 6, CellY(5) + 10);
  DrawPolylineTo(steps.at, steps.count);
  Label(5, "polyline to");
  const Points curve(6, {8, 70, 20, -10, 80, 100, 90, 10});
  SetPenWidth(0);
  SetPenColor(kWhite);
  DrawBezier(curve.at, curve.count);
  Label(6, "bezier");
  const Points more(7, {40, 0, 60, 80, 90, 40, 60, 10, 20, 40, 10, 10});
  MovePen(CellX(7) + 8, CellY(7) + 40);
  SetPenColor(kGreen);
  DrawBezierTo(more.at, more.count);
  Label(7, "bezier to");
  Solid(kWhite, kBlue);
  DrawChord(CellX(8) + 8, CellY(8) + 6, CellX(8) + 90, CellY(8) + 74, CellX(8) + 90, CellY(8) + 20,
            CellX(8) + 8, CellY(8) + 74);
  Label(8, "chord");
  // A rubber band: drawn with XOR over the picture, then drawn again to
  // take it away, leaving the second one.
  Solid(kWhite, kRed);
  DrawEllipse(CellX(9) + 20, CellY(9) + 10, CellX(9) + 80, CellY(9) + 70);
  SetMixMode(MixXorPen);
  SetPenColor(kYellow);
  SetBrushStyle(BrushNull);
  DrawRectangle(CellX(9) + 8, CellY(9) + 8, CellX(9) + 60, CellY(9) + 60);
  DrawRectangle(CellX(9) + 8, CellY(9) + 8, CellX(9) + 60, CellY(9) + 60);
  DrawRectangle(CellX(9) + 30, CellY(9) + 24, CellX(9) + 92, CellY(9) + 74);
  SetMixMode(MixCopyPen);
  Label(9, "xor band");
  const int modes[] = {MixNot, MixMaskPen, MixMergePen, MixNotCopyPen};
  Solid(kBlue, kBlue);
  DrawRectangle(CellX(10) + 8, CellY(10) + 8, CellX(10) + 90, CellY(10) + 40);
  SetPenStyle(PenNull);
  for (int i = 0; i < 4; ++i) {
    SetMixMode(modes[i]);
    SetBrushColor(kYellow);
    DrawRectangle(CellX(10) + 8 + i * 20, CellY(10) + 20, CellX(10) + 26 + i * 20, CellY(10) + 70);
  }
  SetMixMode(MixCopyPen);
  Label(10, "mix modes");
  const Points wide(11, {14, 66, 48, 10, 84, 66});
  Solid(kYellow, kGreen);
  SetPenWidth(7);
  DrawPolygon(wide.at, wide.count);
  SetPenWidth(0);
  Label(11, "wide pen");
}

void Images(TesseloImage* ship, TesseloImage* gem) {
  DrawImage(ship, CellX(12) + 34, CellY(12) + 22);
  Label(12, "image");
  DrawImagePart(gem, CellX(13) + 14, CellY(13) + 4, 72, 72, 0, 0, 16, 16);
  Label(13, "scaled");
  // Twice its size, turned round: a negative width and height mirror it.
  DrawImageScaled(ship, CellX(14) + 81, CellY(14) + 70, -2 * ImageWidth(ship),
                  -2 * ImageHeight(ship));
  Label(14, "mirrored");
  DrawImageKeyed(gem, CellX(15) + 18, CellY(15) + 8, 64, 64, 0, 0, 16, 16, TesseloRgb(0xFF, 0, 0xFF));
  Label(15, "colour key");
  Solid(kWhite, kBlue);
  DrawRectangle(CellX(16) + 8, CellY(16) + 36, CellX(16) + 90, CellY(16) + 60);
  DrawImageBlended(ship, CellX(16) + 17, CellY(16) + 8, 64, 64, 0, 0, 32, 32, 255);
  Label(16, "alpha blend");
  // An image of the program's own, drawn into with figures, then drawn.
  uint32_t pixels[48 * 48];
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) pixels[y * 48 + x] = TesseloRgba(x * 5, y * 5, 0x80, 0xFF);
  TesseloImage* made = CreateImage(48, 48, pixels);
  SetDrawTarget(made);
  Solid(kWhite, kYellow);
  DrawEllipse(8, 8, 40, 40);
  SetDrawTarget(nullptr);
  DrawImageScaled(made, CellX(17) + 13, CellY(17) + 4, 72, 72);
  if (const char* save = std::getenv("TESSELO_EXAMPLE_SAVE"))
    if (!SaveImage(made, (std::string(save) + ".image.png").c_str()))
      std::fprintf(stderr, "gallery: %s\n", GetImageError());
  DeleteImage(made);
  Label(17, "drawn into");
}

void Texts() {
  const int32_t heights[] = {12, 16, 20, 24, 32};
  for (int i = 0; i < 5; ++i) {
    const std::string text = "Ag" + std::to_string(heights[i]);
    SetTextHeight(heights[i]);
    SetFontColor(i % 2 ? kYellow : kWhite);
    SetBackMode(BackTransparent);
    WriteText(CellX(18 + i) + 8, CellY(18 + i) + 8, text.c_str(), int32_t(text.size()) + 1);
    Label(18 + i, "text height");
  }
  // The colour under a point of the first cell, read back and written out.
  const TesseloColor under = ReadPixel(CellX(0) + 48, CellY(0) + 20);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%06X", unsigned(under));
  SetFontColor(kWhite);
  WriteText(CellX(23) + 8, CellY(23) + 30, hex, int32_t(sizeof "0x000000"));
  Label(23, "read pixel");
}

long FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::strtol(value, nullptr, 10) : 0;
}

}  // namespace

void RunDemo() {
  const char title[] = "Gallery (Esc ends)";
  SetTitle(title, sizeof title);
  SetBackColor(kBack);
  ClearSurface();
  TesseloImage* ship = LoadImageFile(GALLERY_SPRITES "/ship.png");
  TesseloImage* gem = LoadImageFile(GALLERY_SPRITES "/gem.png");
  if (!ship || !gem) {
    std::fprintf(stderr, "gallery: %s\n", GetImageError());
    RequestClose();
    return;
  }
  Figures();
  Images(ship, gem);
  Texts();
  if (const char* save = std::getenv("TESSELO_EXAMPLE_SAVE"))
    if (!SaveSurface(save)) std::fprintf(stderr, "gallery: %s\n", GetImageError());
  const long limit = FromEnvironment("TESSELO_EXAMPLE_FRAMES");
  for (long frame = 1; !KeyPressed(KeyEsc) && (limit == 0 || frame <= limit); ++frame) Delay(30);
  DeleteImage(ship);
  DeleteImage(gem);
  RequestClose();
}
