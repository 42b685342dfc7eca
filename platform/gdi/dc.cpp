/*
 * Creates and frees device contexts and passes on what drawing changed. Both creators fill in a
 * DcObject before registering it, and hand out only its handle. Drawing reaches TakeChanged
 * through the inline checks in dc.h, so it runs only when bounds or a presenter want the
 * rectangles.
 */
#include "dc.h"

#include <algorithm>

#include "objects.h"
#include "raster_driver.h"

namespace tesselo::gdi {

DcObject::DcObject() : top(&Rasterizer()) {
  pen = StockObject(BLACK_PEN);
  brush = StockObject(WHITE_BRUSH);
  // The state holds the pen's values beside the handle, so the two must be set together.
  state.pen = static_cast<PenObject*>(Lookup(pen, Kind::Pen))->pen;
  state.brush = static_cast<BrushObject*>(Lookup(brush, Kind::Brush))->brush;
}

void AddBounds(RECT& b, const RECT& r) {
  // Empty bounds are replaced, not merged: {0,0,0,0} with {5,5,9,9} gives {5,5,9,9}, where a union
  // would reach back to the origin.
  b = b.left >= b.right ? r
                        : RECT{std::min(b.left, r.left), std::min(b.top, r.top),
                               std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
}

void TakeChanged(DcObject& dc, std::span<const RECT> pieces) {
  if (dc.boundsOn)
    for (const RECT& r : pieces) AddBounds(dc.bounds, r);
  if (dc.presenter) dc.presenter(dc.window, pieces);
}


void TakeBrushBackground(DcObject& dc) {
  dc.state.brush.bkColor = dc.state.bkColor;
  dc.state.brush.bkMode = dc.state.bkMode;
}

HDC NewMemoryDc() {
  auto* dc = new DcObject;
  dc->bitmap = StockObject(-1);
  dc->target = LookupBitmap(dc->bitmap)->surface;
  HGDIOBJ h = Register(Kind::Dc, dc);
  // A null handle leaves the object unowned, so it is freed here and null returned.
  if (!h) delete dc;
  return static_cast<HDC>(h);
}

HDC CreateWindowDc(HWND window, Presenter presenter, const Surface& shown, std::vector<RECT> clip,
                   bool clipped) {
  auto* dc = new DcObject;
  dc->window = window;
  dc->presenter = presenter;
  dc->target = shown;
  dc->clip = std::move(clip);
  dc->clipped = clipped;
  HGDIOBJ h = Register(Kind::Dc, dc);
  if (!h) delete dc;
  return static_cast<HDC>(h);
}

void DeleteWindowDc(HDC handle) {
  DcObject* dc = LookupDc(handle);
  // Memory contexts have no window and are left alone.
  if (!dc || !dc->window) return;
  Unregister(handle);
  delete dc;
}

}  // namespace tesselo::gdi
