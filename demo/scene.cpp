#include "scene.h"

#include "constants.h"

namespace demo {

void DrawScene() {
  // Walls: red cross-hatch on dark red inside a red dotted outline.
  SetPenStyle(PenDot);
  SetPenColor(Red);
  SetBrushStyle(BrushCross);
  SetBrushColor(Red);
  SetBackColor(DarkRed);
  DrawRectangle(5, GroundY - 50, FieldLeft, GroundY);
  DrawRectangle(FieldRight, GroundY - 50, FieldRight + 50, GroundY);

  // Ground: green horizontal lines on dark green.
  SetPenStyle(PenSolid);
  SetPenColor(DarkGreen);
  SetBrushStyle(BrushHorizontal);
  SetBrushColor(DarkGreen);
  SetBackColor(DeepGreen);
  DrawRectangle(0, GroundY, FieldRight + 55, GroundY + 50);

  // Panel, dial face and gauge box.
  SetPenColor(Silver);
  SetBrushStyle(BrushSolid);
  SetBrushColor(Grey);
  DrawRoundRect(PanelLeft, PanelTop, PanelRight, PanelBottom, 20, 20);
  SetPenColor(White);
  SetBrushColor(Black);
  DrawEllipse(DialX - DialRadius - 2, DialY - DialRadius - 2, DialX + DialRadius + 3,
              DialY + DialRadius + 3);
  DrawRoundRect(GaugeLeft, GaugeTop, GaugeRight, GaugeBottom, 13, 15);

  // Key legend.
  SetFontColor(Green);
  SetBackMode(BackTransparent);
  const int32_t h = MeasureTextHeight(LegendSample, sizeof LegendSample, 10);
  const int32_t x = PanelLeft + 10;
  int32_t y = PanelTop + 10;
  WriteText(x, y, LegendKeys, sizeof LegendKeys);
  y = y + h;
  WriteText(x, y, LegendLeft, sizeof LegendLeft);
  y = y + h;
  WriteText(x, y, LegendRight, sizeof LegendRight);
  y = y + h;
  WriteText(x, y, LegendFire, sizeof LegendFire);
}

}  // namespace demo
