#include "figures.h"

#include <cmath>

#include "constants.h"

namespace demo {
namespace {

// Foot of the gauge's needle.
constexpr int32_t NeedleX = 410;

// Paints the sky over the rectangle between two corners, without outline.
void PaintSky(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetPenStyle(PenNull);
  SetBrushStyle(BrushSolid);
  SetBrushColor(SkyColor);
  DrawRectangle(x1, y1, x2, y2);
}

int32_t SignalBase(int32_t y, int32_t phase) { return y - 2 * CabinRise - BodyHeight - phase; }

}  // namespace

int32_t Half(int32_t value) { return static_cast<int32_t>(std::floor(value * 0.5)); }

void DrawLauncher(int32_t x, int32_t y, bool withMissile) {
  SetPenStyle(PenSolid);
  SetPenColor(Black);
  SetBrushStyle(BrushSolid);
  SetBrushColor(Grey);
  DrawEllipse(x, y, x + WheelSize, y - WheelSize);
  DrawEllipse(x + SecondWheelX, y, x + SecondWheelX + WheelSize, y - WheelSize);
  const int32_t hub = Half(WheelSize);
  DrawPixel(x + hub, y - hub - 1, Black);
  DrawPixel(x + hub + SecondWheelX, y - hub - 1, Black);
  DrawRectangle(x + WheelSize + 1, y - WheelSize + 1, x + SecondWheelX - 1, y - 1);
  DrawRectangle(x, y - BodyHeight, x + SecondWheelX + WheelSize, y - WheelSize);

  SetPenColor(White);
  SetBrushColor(Silver);
  const int32_t ym = y - BodyHeight - CabinRise;
  DrawPie(x, y - BodyHeight, x + CabinWidth, ym - CabinRise, x, ym, x + CabinWidth, ym);
  MovePen(x, ym);
  DrawLineTo(x + Half(CabinWidth), ym - CabinRise);
  DrawLineTo(x + CabinWidth, ym);
  if (withMissile) DrawMissile(x + MissileMountX, y + MissileMountY);
}

void EraseLauncher(int32_t x, int32_t y) { PaintSky(x, y - 50, x + LauncherWidth, y + 1); }

void DrawMissile(int32_t x, int32_t y) {
  SetPenColor(White);
  SetBrushColor(Silver);
  DrawRoundRect(x, y, x + MissileWidth, y - 5, 3, 3);
  DrawEllipse(x + 1, y, x + MissileWidth - 1, y - MissileHeight);
}

// Without a pen a rectangle fills one column short of its right side, while
// the missile's rounded base, drawn without a pen in flight, reaches x + 6:
// the rectangle is one column wider so that its fill covers the base.
void EraseMissile(int32_t x, int32_t y) {
  PaintSky(x, y - MissileHeight, x + MissileWidth + 1, y + 1);
}

void DrawTarget(int32_t x, int32_t y, double glow) {
  const TesseloColor fill = SkyColor + static_cast<TesseloColor>(std::floor(glow * 255.0));
  SetPenStyle(PenNull);
  SetBrushStyle(BrushSolid);
  SetBrushColor(fill);
  DrawEllipse(x, y, x + TargetWidth, y - TargetHeight);
}

void DrawBurst(int32_t x, int32_t y, int32_t frame) {
  const int32_t hw = Half(TargetWidth), hh = Half(TargetHeight);
  if (frame == 0) {
    PaintSky(x - hw - 1, y + 3, x + 3 * hw + 2, y - 4 * hh);
    return;
  }
  SetPenStyle(PenSolid);
  SetPenColor(Yellow);
  SetBrushStyle(BrushSolid);
  const auto k = static_cast<TesseloColor>(std::floor(frame * 255 / double{BurstFrames}));
  SetBrushColor(SkyColor + 256 * k + k);
  MovePen(x - hw, y);
  DrawLineTo(x, y - hh);
  DrawLineTo(x + hw, y);
  DrawLineTo(x + 2 * hw, y - hh);
  DrawLineTo(x + 3 * hw, y);
  DrawLineTo(x + 3 * hw - Half(hw), y - 2 * hh);
  DrawLineTo(x + 3 * hw, y - 4 * hh);
  DrawLineTo(x + 2 * hw, y - 3 * hh);
  DrawLineTo(x + hw, y - 4 * hh);
  DrawLineTo(x, y - 3 * hh);
  DrawLineTo(x - hw, y - 4 * hh);
  DrawLineTo(x - hw + Half(hw), y - 2 * hh);
  DrawLineTo(x - hw - 1, y + 2);
  FillArea(x + hw, y - 2 * hh, Yellow, FillBorder);
}

void DrawSignal(int32_t x, int32_t y, int32_t& phase) {
  phase = phase + 1;
  if (phase > 20) phase = 0;
  const int32_t base = SignalBase(y, phase);
  const auto g = static_cast<TesseloColor>(std::floor((20 - phase) * 0.05 * 255.0));
  SetPenStyle(PenSolid);
  SetPenColor(SkyColor + 256 * g);
  DrawArc(x, base, x + CabinWidth, base - CabinRise, x + CabinWidth, base - Half(CabinRise), x,
          base - Half(CabinRise));
}

void EraseSignal(int32_t x, int32_t y, const int32_t& phase) {
  const int32_t base = SignalBase(y, phase);
  PaintSky(x, base + 1, x + CabinWidth + 1, base - CabinRise);
}

// The hand is a wedge half a degree wide: at some angles its fill reaches
// pixels its outline does not, so the old hand is filled black as the face
// and the new one green as its outline; nothing is left of the brush that
// the earlier figures left.
void StepGauges(double& angle, int32_t& pos, int32_t& vel) {
  SetPenStyle(PenSolid);
  SetPenColor(Black);
  SetBrushStyle(BrushSolid);
  SetBrushColor(Black);
  DrawWedge(DialX, DialY, DialRadius, angle, 0.5);
  DrawLine(NeedleX, GaugeBottom - 2, NeedleX + pos, GaugeTop);
  angle = angle + 1.0;
  if (!(angle < 360.0)) angle = 0.0;
  if (pos < 0)
    vel = vel + 1;
  else if (pos > 0)
    vel = vel - 1;
  pos = pos + vel;
  SetPenColor(Green);
  SetBrushColor(Green);
  DrawLine(NeedleX, GaugeBottom - 2, NeedleX + pos, GaugeTop);
  DrawWedge(DialX, DialY, DialRadius, angle, 0.5);
}

}  // namespace demo
