// An example program on the library: a speed gauge. Up speeds up, Down
// brakes, and with neither the speed falls slowly; Esc ends it. The dial is
// an ellipse's outline flood-filled inside, the scale's bands are pies, the
// needle a thin wedge, and the figures and the readout are text centred with
// MeasureTextWidth. The readout's unit is Cyrillic, written in UTF-8 here and
// turned into code page 1251 for WriteText. With TESSELO_EXAMPLE_FRAMES=N it also
// ends by itself after N frames, for unattended runs.
#include <tesselo.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr TesseloColor Backdrop = 0x302820, Rim = 0xE0E0E0, Face = 0x201810, TickColor = 0xFFFFFF,
                       Green = 0x40A040, Amber = 0x00A0E0, Red = 0x2020D0, NeedleColor = 0x3030FF,
                       Hub = 0x909090, Figures = 0xD0D0D0, Readout = 0x00E0FF;
constexpr int32_t FrameMs = 30;

// The dial: centre, the rim's radius, the bands' outer and inner radii, where
// the ticks run, where the figures stand, and the needle's length.
constexpr int32_t CX = SurfaceWidth / 2, CY = 200, RimR = 160;
constexpr int32_t BandOuter = 150, BandInner = 136, TickOuter = 150, TickInner = 128;
constexpr int32_t FigureR = 110, NeedleR = 96, HubR = 10;
// The scale runs clockwise from 210 degrees (lower left) to -30 (lower right).
constexpr double ScaleStart = 210.0, ScaleSweep = -240.0;
constexpr int32_t MaxSpeed = 200, Step = 20;
// The readout's box, in the gap of the scale below the hub.
constexpr int32_t BoxLeft = CX - 60, BoxTop = CY + 60, BoxRight = CX + 60, BoxBottom = CY + 90;

constexpr double Pi = 3.14159265358979323846;

std::string ToCp1251(const char* utf8);
// The readout's unit, kilometres an hour.
const std::string Unit = ToCp1251(" км/ч");

// Frames to run before ending by itself, or 0 for no limit.
long FrameLimit() {
  const char* value = std::getenv("TESSELO_EXAMPLE_FRAMES");
  if (!value) return 0;
  char* end = nullptr;
  long frames = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && frames > 0 ? frames : 0;
}

// UTF-8 to code page 1251 for ASCII and the Russian letters; anything else
// becomes '?'.
std::string ToCp1251(const char* utf8) {
  std::string out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    if ((p[0] & 0xE0) != 0xC0 || (p[1] & 0xC0) != 0x80) {
      out += '?';
      ++p;
      while ((*p & 0xC0) == 0x80) ++p;
      continue;
    }
    unsigned code = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    p += 2;
    if (code >= 0x410 && code <= 0x44F) out += static_cast<char>(0xC0 + (code - 0x410));
    else if (code == 0x401) out += '\xA8';  // Ё
    else if (code == 0x451) out += '\xB8';  // ё
    else out += '?';
  }
  return out;
}

// The angle of a speed on the scale, in degrees counter-clockwise from x.
double AngleOf(int32_t speed) { return ScaleStart + ScaleSweep * speed / MaxSpeed; }

// The point at radius r on the ray of angle a (y grows downwards).
int32_t PointX(double a, int32_t r) { return CX + static_cast<int32_t>(std::lround(r * std::cos(a * Pi / 180))); }
int32_t PointY(double a, int32_t r) { return CY - static_cast<int32_t>(std::lround(r * std::sin(a * Pi / 180))); }

// Text centred on (x, y).
void WriteCentred(int32_t x, int32_t y, const std::string& text) {
  const auto size = static_cast<int32_t>(text.size() + 1);
  const auto count = static_cast<int32_t>(text.size());
  int32_t width = MeasureTextWidth(text.c_str(), size, count);
  int32_t height = MeasureTextHeight(text.c_str(), size, count);
  WriteText(x - width / 2, y - height / 2, text.c_str(), size);
}

void DrawDial() {
  SetBackColor(Backdrop);
  ClearSurface();
  // The rim: an outline only, then the inside flood-filled up to it.
  SetPenColor(Rim);
  SetBrushStyle(BrushNull);
  DrawEllipse(CX - RimR, CY - RimR, CX + RimR + 1, CY + RimR + 1);
  SetBrushStyle(BrushSolid);
  SetBrushColor(Face);
  FillArea(CX, CY, Rim, FillBorder);

  // The bands: pies from the centre, then the face again over their inside.
  struct Band {
    int32_t from, to;
    TesseloColor color;
  };
  SetPenStyle(PenNull);
  for (const Band& b : {Band{0, 120, Green}, Band{120, 160, Amber}, Band{160, MaxSpeed, Red}}) {
    SetBrushColor(b.color);
    // A pie runs counter-clockwise from its first ray: from the band's end.
    DrawPie(CX - BandOuter, CY - BandOuter, CX + BandOuter + 1, CY + BandOuter + 1,
            PointX(AngleOf(b.to), BandOuter), PointY(AngleOf(b.to), BandOuter),
            PointX(AngleOf(b.from), BandOuter), PointY(AngleOf(b.from), BandOuter));
  }
  SetBrushColor(Face);
  DrawEllipse(CX - BandInner, CY - BandInner, CX + BandInner + 1, CY + BandInner + 1);

  // Ticks and figures.
  SetPenStyle(PenSolid);
  SetPenColor(TickColor);
  SetBackMode(BackTransparent);
  SetFontColor(Figures);
  for (int32_t speed = 0; speed <= MaxSpeed; speed += Step / 2) {
    double a = AngleOf(speed);
    int32_t inner = speed % Step == 0 ? TickInner : TickInner + 10;
    DrawLine(PointX(a, inner), PointY(a, inner), PointX(a, TickOuter), PointY(a, TickOuter));
    if (speed % Step == 0) WriteCentred(PointX(a, FigureR), PointY(a, FigureR), std::to_string(speed));
  }
}

// The needle: a wedge two degrees wide, drawn in colour or in the face's.
void DrawNeedle(int32_t speed, TesseloColor color) {
  SetPenColor(color);
  SetBrushColor(color);
  DrawWedge(CX, CY, NeedleR, AngleOf(speed) - 1.0, 2.0);
}

void DrawHub() {
  SetPenColor(Rim);
  SetBrushColor(Hub);
  DrawEllipse(CX - HubR, CY - HubR, CX + HubR + 1, CY + HubR + 1);
}

void DrawReadout(int32_t speed) {
  SetPenColor(Rim);
  SetBrushColor(0);
  DrawRectangle(BoxLeft, BoxTop, BoxRight, BoxBottom);
  SetFontColor(Readout);
  WriteCentred(CX, (BoxTop + BoxBottom) / 2, std::to_string(speed) + Unit);
}

// One frame of the speed: up with Up, down with Down, else slowly down.
int32_t NextSpeed(int32_t speed) {
  if (KeyPressed(KeyUp)) speed += 2;
  else if (KeyPressed(KeyDown)) speed -= 4;
  else if (Random(4) == 0) speed -= 1;
  return speed < 0 ? 0 : speed > MaxSpeed ? MaxSpeed : speed;
}

}  // namespace

void RunDemo() {
  const char title[] = "Gauge (Up speeds up, Down brakes, Esc exits)";
  SetTitle(title, sizeof title);
  Randomize();
  DrawDial();
  int32_t speed = 0;
  DrawNeedle(speed, NeedleColor);
  DrawHub();
  DrawReadout(speed);

  long limit = FrameLimit();
  for (long frame = 0; !KeyPressed(KeyEsc) && (limit == 0 || frame < limit); ++frame) {
    int32_t next = NextSpeed(speed);
    if (next != speed) {
      DrawNeedle(speed, Face);
      DrawNeedle(next, NeedleColor);
      DrawHub();
      DrawReadout(next);
      speed = next;
    }
    Delay(FrameMs);
  }
  RequestClose();
}
