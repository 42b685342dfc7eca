// The drawing state setters: each pen or brush change builds a new platform
// object from the whole record and puts it in place of the one in use.
#include "draw_state.h"

#include <cstdlib>

#include "host.h"
#include "tesselo.h"

namespace tesselo {

LOGPEN PenRecord;
LOGBRUSH BrushRecord;
int32_t CurrentX, CurrentY;

namespace {

// Selects the new object and deletes the one it replaces; a refused build
// leaves the object in use selected.
void Replace(HGDIOBJ object) {
  if (object) DeleteObject(SelectObject(SurfaceDC, object));
}

void ReplacePen() { Replace(CreatePenIndirect(&PenRecord)); }
void ReplaceBrush() { Replace(CreateBrushIndirect(&BrushRecord)); }

}  // namespace


}  // namespace tesselo

using namespace tesselo;

void SetPenColor(TesseloColor color) {
  auto lock = EnterSurface();
  PenRecord.lopnColor = color;
  ReplacePen();
}

void SetPenStyle(int32_t style) {
  auto lock = EnterSurface();
  PenRecord.lopnStyle = static_cast<UINT>(style);
  ReplacePen();
}

void SetPenWidth(int32_t width) {
  auto lock = EnterSurface();
  // A negative width draws as its magnitude; INT32_MIN's does not fit, and
  // the platform would take it as a one-pixel pen.
  PenRecord.lopnWidth.x = width == INT32_MIN ? INT32_MAX : width;
  ReplacePen();
}

void SetBrushColor(TesseloColor color) {
  auto lock = EnterSurface();
  BrushRecord.lbColor = color;
  ReplaceBrush();
}

void SetBrushStyle(int32_t code) {
  auto lock = EnterSurface();
  // The library's codes; from 2 on they name hatches in an order of their own.
  static constexpr ULONG_PTR kHatchOfCode[8] = {
      0, 0, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
  auto c = static_cast<uint32_t>(code);
  if (c > 7) return;
  if (c <= 1) {
    BrushRecord.lbStyle = c == 0 ? BS_SOLID : BS_NULL;
  } else {
    BrushRecord.lbStyle = BS_HATCHED;
    BrushRecord.lbHatch = kHatchOfCode[c];
  }
  ReplaceBrush();
}

void SetBackColor(TesseloColor color) {
  auto lock = EnterSurface();
  SetBkColor(SurfaceDC, color);
}

void SetBackMode(int32_t mode) {
  auto lock = EnterSurface();
  SetBkMode(SurfaceDC, mode);
}

void SetFontColor(TesseloColor color) {
  auto lock = EnterSurface();
  SetTextColor(SurfaceDC, color);
}
