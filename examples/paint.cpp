// A painting program: the mouse paints, the keyboard names the picture.
// Left button: paint with the chosen colour (click a swatch on the left to
// choose one); right button: rub out; the wheel: a thinner or thicker
// brush; typing: the picture's name on the top bar, in any layout the
// font has letters for (Backspace takes a letter back); Esc ends. Frames
// are shown whole, so the bar never shows half drawn. With
// TESSELO_EXAMPLE_FRAMES=N it also ends by itself after N frames.
#include <tesselo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kBarHeight = 24;      // the name bar at the top
constexpr int32_t kPaletteWidth = 40;   // the swatches on the left
constexpr int32_t kSwatch = 36;         // each swatch's height
constexpr TesseloColor kPaper = TesseloRgb(250, 248, 240);
constexpr TesseloColor kBar = TesseloRgb(60, 60, 70);
constexpr TesseloColor kColours[] = {
    TesseloRgb(20, 20, 20),   TesseloRgb(200, 30, 30), TesseloRgb(240, 150, 20),
    TesseloRgb(240, 220, 40), TesseloRgb(40, 160, 60), TesseloRgb(40, 90, 200),
    TesseloRgb(130, 50, 160), TesseloRgb(250, 248, 240)};
constexpr int kColourCount = sizeof kColours / sizeof kColours[0];
constexpr size_t kMaxName = 40;

struct Painting {
  int colour = 1;
  int32_t width = 4;
  std::string name;  // code page 1251
  bool painting = false;
  int32_t lastX = 0, lastY = 0;
};

// Frames to run before ending by itself, or 0 for no limit.
long FrameLimit() {
  const char* value = std::getenv("TESSELO_EXAMPLE_FRAMES");
  return value ? std::max(std::atol(value), 0L) : 0;
}

bool OnPaper(int32_t x, int32_t y) { return x >= kPaletteWidth && y >= kBarHeight; }

void DrawPalette(const Painting& p) {
  SetPenWidth(1);
  for (int i = 0; i < kColourCount; ++i) {
    int32_t top = kBarHeight + 4 + i * (kSwatch + 4);
    SetPenColor(i == p.colour ? TesseloRgb(255, 255, 255) : kBar);
    SetBrushColor(kColours[i]);
    DrawRectangle(4, top, kPaletteWidth - 4, top + kSwatch);
  }
  // The brush's width, as a dot under the swatches.
  SetPenStyle(PenNull);
  SetBrushColor(kBar);
  DrawRectangle(0, SurfaceHeight - 44, kPaletteWidth, SurfaceHeight);
  SetBrushColor(kColours[p.colour]);
  int32_t r = std::min<int32_t>(p.width / 2 + 1, 16);
  DrawEllipse(20 - r, SurfaceHeight - 22 - r, 20 + r + 1, SurfaceHeight - 22 + r + 1);
  SetPenStyle(PenSolid);
}

// The name bar, with a caret that blinks twice a second.
void DrawBar(const Painting& p) {
  SetPenStyle(PenNull);
  SetBrushColor(kBar);
  DrawRectangle(0, 0, SurfaceWidth, kBarHeight + 1);
  SetPenStyle(PenSolid);
  std::string line = "Name: " + p.name;
  if (ElapsedMilliseconds() / 500 % 2 == 0) line += '_';
  SetBackMode(BackTransparent);
  SetFontColor(TesseloRgb(255, 255, 255));
  WriteText(8, 4, line.c_str(), static_cast<int32_t>(line.size() + 1));
}

// The name typed since the last frame, in code page 1251 as WriteText draws it.
void TakeTypedName(Painting& p) {
  char typed[64];
  while (int32_t n = ReadTypedText(typed, sizeof typed))
    for (int32_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(typed[i]);
      if (c == 8 && !p.name.empty()) p.name.pop_back();
      if (c >= 32 && p.name.size() < kMaxName) p.name += static_cast<char>(c);
    }
}

// A stroke from where the pointer was last frame to where it is now, while
// a button is held; a click shorter than a frame leaves a dot.
void Stroke(Painting& p, int32_t x, int32_t y, bool down, int presses, TesseloColor colour) {
  if ((down || presses > 0) && MouseOnSurface() && OnPaper(x, y)) {
    SetPenColor(colour);
    SetPenWidth(p.width);
    if (p.painting)
      DrawLine(p.lastX, p.lastY, x, y);
    else
      DrawLine(x, y, x, y);
    p.painting = down;
    p.lastX = x;
    p.lastY = y;
  } else {
    p.painting = false;
  }
}

void Paint(Painting& p) {
  const int32_t x = MouseX(), y = MouseY();
  const int left = MouseButtonPresses(MouseLeft);
  const int right = MouseButtonPresses(MouseRight);
  if (left > 0 && x >= 0 && x < kPaletteWidth && y >= kBarHeight) {
    int i = (y - kBarHeight - 4) / (kSwatch + 4);
    if (i >= 0 && i < kColourCount) p.colour = i;
  }
  if (MouseButtonDown(MouseRight) || right > 0)
    Stroke(p, x, y, MouseButtonDown(MouseRight), right, kPaper);
  else
    Stroke(p, x, y, MouseButtonDown(MouseLeft), left, kColours[p.colour]);
  p.width = std::clamp<int32_t>(p.width + 2 * MouseWheelSteps(), 1, 31);
}

}  // namespace

extern "C" void RunDemo(void) {
  const char title[] = "Paint (Esc ends)";
  SetTitle(title, sizeof title);
  SetBackColor(kPaper);
  ClearSurface();
  SetPenStyle(PenNull);
  SetBrushColor(kBar);
  DrawRectangle(0, 0, kPaletteWidth, SurfaceHeight + 1);
  SetPenStyle(PenSolid);
  Painting p;
  const long limit = FrameLimit();
  for (long frame = 0; !KeyPresses(KeyEsc) && (limit == 0 || frame < limit); ++frame) {
    TakeTypedName(p);
    Paint(p);
    DrawPalette(p);
    DrawBar(p);
    ShowFrame();
    Delay(20);
  }
  RequestClose();
}
