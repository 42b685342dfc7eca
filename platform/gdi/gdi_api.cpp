// The GDI entry points: handle checks, object selection, and the hand-over
// to the rasterizer.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "../common/faults.h"
#include "../window/present.h"
#include "color.h"
#include "objects.h"
#include "raster.h"
#include "tesselo_platform.h"
#include "trace.h"

namespace {

using gdi::DcObject;
using gdi::Kind;

// Bitmaps larger than this many pixels are refused (bounded memory).
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// What a drawing call changed (client or bitmap coordinates, inside the
// target): added to the accumulated bounds while they are on, and shown when
// the context draws on a window.
void AddBounds(RECT& b, const RECT& r) {
  b = b.left >= b.right ? r
                        : RECT{std::min(b.left, r.left), std::min(b.top, r.top),
                               std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
}

void Changed(DcObject& dc, const RECT& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (dc.boundsOn) AddBounds(dc.bounds, r);
  if (dc.window) platform::PresentWindow(dc.window, r);
}

// The same for a call that does not tell what it changed: the whole target.
void ChangedAll(DcObject& dc) { Changed(dc, {0, 0, dc.target.width, dc.target.height}); }

// The state of the accumulated bounds: DCB_SET or DCB_RESET (empty), with
// DCB_ENABLE or DCB_DISABLE.
UINT BoundsState(const DcObject& dc) {
  return (dc.bounds.left < dc.bounds.right ? DCB_SET : DCB_RESET) |
         (dc.boundsOn ? DCB_ENABLE : DCB_DISABLE);
}

// Whether a call on this context goes into the drawing trace: memory
// contexts only, while a trace is being written.
bool Traced(const DcObject& dc) { return gdi::Tracing() && !dc.window; }

void SelectStateFromPen(DcObject& dc, const gdi::PenObject& pen) { dc.state.pen = pen.pen; }
void SelectStateFromBrush(DcObject& dc, const gdi::BrushObject& b) {
  dc.state.brush = b.brush;
  dc.brushTookBackground = false;
}

// The selected brush takes the background colour and mode in force when it
// first draws; later changes reach only the next brush selected.
void TakeBrushBackground(DcObject& dc) {
  if (dc.brushTookBackground) return;
  dc.state.brush.bkColor = dc.state.bkColor;
  dc.state.brush.bkMode = dc.state.bkMode;
  dc.brushTookBackground = true;
}

DcObject* NewDc() {
  auto* dc = new DcObject;
  dc->pen = gdi::StockObject(BLACK_PEN);
  dc->brush = gdi::StockObject(WHITE_BRUSH);
  dc->state.pen = static_cast<gdi::PenObject*>(gdi::Lookup(dc->pen, Kind::Pen))->pen;
  dc->state.brush = static_cast<gdi::BrushObject*>(gdi::Lookup(dc->brush, Kind::Brush))->brush;
  return dc;
}

}  // namespace

namespace gdi {

HDC CreateWindowDc(HWND window, const Surface& shown, std::vector<RECT> clip, bool clipped) {
  DcObject* dc = NewDc();
  dc->window = window;
  dc->target = shown;
  dc->clip = std::move(clip);
  dc->clipped = clipped;
  HGDIOBJ h = Register(Kind::Dc, dc);
  if (!h) delete dc;
  return static_cast<HDC>(h);
}

void DeleteWindowDc(HDC handle) {
  DcObject* dc = LookupDc(handle);
  if (!dc || !dc->window) return;
  Unregister(handle);
  delete dc;
}

}  // namespace gdi

extern "C" {

size_t TesseloLiveGdiObjects(void) { return gdi::LiveObjectCount(); }

const uint32_t* TesseloBitmapPixels(void* handle, int* width, int* height) {
  gdi::BitmapObject* bitmap = gdi::LookupBitmap(handle);
  if (!bitmap) return nullptr;
  if (width) *width = bitmap->surface.width;
  if (height) *height = bitmap->surface.height;
  return bitmap->surface.pixels;
}

HDC WINAPI CreateCompatibleDC(HDC) {
  if (platform::CallFails("CreateCompatibleDC")) return nullptr;
  DcObject* dc = NewDc();
  dc->bitmap = gdi::StockObject(-1);
  gdi::BitmapObject* bitmap = gdi::LookupBitmap(dc->bitmap);
  dc->target = bitmap->surface;
  HGDIOBJ h = gdi::Register(Kind::Dc, dc);
  if (!h) delete dc;
  return static_cast<HDC>(h);
}

BOOL WINAPI DeleteDC(HDC handle) {
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || dc->window) return FALSE;
  if (gdi::BitmapObject* bitmap = gdi::LookupBitmap(dc->bitmap)) --bitmap->selections;
  gdi::Unregister(handle);
  delete dc;
  return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (platform::CallFails("CreateCompatibleBitmap")) return nullptr;
  if (!gdi::LookupDc(dc) || width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels)
    return nullptr;
  auto* bitmap = new gdi::BitmapObject;
  bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  bitmap->surface = {bitmap->pixels.data(), width, height};
  HGDIOBJ h = gdi::Register(Kind::Bitmap, bitmap);
  if (!h) delete bitmap;
  return static_cast<HBITMAP>(h);
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  if (platform::CallFails("SelectObject")) return nullptr;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return nullptr;
  HGDIOBJ previous = nullptr;
  if (auto* pen = static_cast<gdi::PenObject*>(gdi::Lookup(object, Kind::Pen))) {
    SelectStateFromPen(*dc, *pen);
    if (Traced(*dc)) gdi::TracePen(pen->pen);
    previous = dc->pen;
    dc->pen = object;
  } else if (auto* brush = static_cast<gdi::BrushObject*>(gdi::Lookup(object, Kind::Brush))) {
    SelectStateFromBrush(*dc, *brush);
    if (Traced(*dc)) gdi::TraceBrush(brush->brush);
    previous = dc->brush;
    dc->brush = object;
  } else if (auto* bitmap = gdi::LookupBitmap(object)) {
    // A window's context has no bitmap; a bitmap is selected into one context at a time.
    if (dc->window) return nullptr;
    if (object == dc->bitmap) return object;
    if (bitmap->selections > 0 && !gdi::IsStock(object)) return nullptr;
    if (gdi::BitmapObject* old = gdi::LookupBitmap(dc->bitmap)) --old->selections;
    ++bitmap->selections;
    previous = dc->bitmap;
    dc->bitmap = object;
    dc->target = bitmap->surface;
  }
  return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  if (gdi::IsStock(object)) return TRUE;
  if (auto* pen = static_cast<gdi::PenObject*>(gdi::Lookup(object, Kind::Pen))) {
    gdi::Unregister(object);
    delete pen;
    return TRUE;
  }
  if (auto* brush = static_cast<gdi::BrushObject*>(gdi::Lookup(object, Kind::Brush))) {
    gdi::Unregister(object);
    delete brush;
    return TRUE;
  }
  if (auto* bitmap = gdi::LookupBitmap(object)) {
    if (bitmap->selections > 0) return FALSE;
    gdi::Unregister(object);
    delete bitmap;
    return TRUE;
  }
  return FALSE;
}

HGDIOBJ WINAPI GetStockObject(int index) { return index < 0 ? nullptr : gdi::StockObject(index); }

namespace {

// The builders behind the exported calls, so that one exported call made
// through another does not count as a call of its own (an injected failure
// of CreateBrushIndirect must not be spent on CreateSolidBrush).
HPEN BuildPen(const LOGPEN* record) {
  if (!record) return nullptr;
  // Every style and width is taken. The dash styles draw dashed only on a
  // one-pixel pen (width -1..1, or INT_MIN, whose magnitude does not fit);
  // wider they draw solid, as does any style value not named.
  const LONG width = record->lopnWidth.x;
  const bool thin = (width >= -1 && width <= 1) || width == std::numeric_limits<LONG>::min();
  UINT style = record->lopnStyle;
  if (style > PS_INSIDEFRAME || (!thin && style >= PS_DASH && style <= PS_DASHDOTDOT))
    style = PS_SOLID;
  auto* pen = new gdi::PenObject{{style, width, gdi::SurfaceColor(record->lopnColor)}};
  HGDIOBJ h = gdi::Register(Kind::Pen, pen);
  if (!h) delete pen;
  return static_cast<HPEN>(h);
}

HBRUSH BuildBrush(const LOGBRUSH* record) {
  if (!record) return nullptr;
  gdi::BrushState b{record->lbStyle, gdi::SurfaceColor(record->lbColor), 0};
  switch (record->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      // Six patterns; the six indices after them fill solid; any other is refused.
      if (record->lbHatch > HS_DIAGCROSS + 6) return nullptr;
      if (record->lbHatch > HS_DIAGCROSS)
        b.style = BS_SOLID;
      else
        b.hatch = static_cast<UINT>(record->lbHatch);
      break;
    default: return nullptr;
  }
  auto* brush = new gdi::BrushObject{b};
  HGDIOBJ h = gdi::Register(Kind::Brush, brush);
  if (!h) delete brush;
  return static_cast<HBRUSH>(h);
}

}  // namespace

HPEN WINAPI CreatePenIndirect(const LOGPEN* record) {
  if (platform::CallFails("CreatePenIndirect")) return nullptr;
  return BuildPen(record);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  if (platform::CallFails("CreatePen")) return nullptr;
  LOGPEN record{static_cast<UINT>(style), {width, 0}, color};
  return BuildPen(&record);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* record) {
  if (platform::CallFails("CreateBrushIndirect")) return nullptr;
  return BuildBrush(record);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  if (platform::CallFails("CreateSolidBrush")) return nullptr;
  LOGBRUSH record{BS_SOLID, color, 0};
  return BuildBrush(&record);
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
  if (platform::CallFails("SetBkColor")) return CLR_INVALID;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return CLR_INVALID;
  if (Traced(*dc)) gdi::TraceOp("SetBkColor", {gdi::TraceColor(color)});
  COLORREF old = dc->state.bkColor;
  dc->state.bkColor = color & 0x00FFFFFF;
  return old;
}

COLORREF WINAPI GetBkColor(HDC handle) {
  if (platform::CallFails("GetBkColor")) return CLR_INVALID;
  DcObject* dc = gdi::LookupDc(handle);
  return dc ? dc->state.bkColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC handle, int mode) {
  if (platform::CallFails("SetBkMode")) return 0;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  if (Traced(*dc)) gdi::TraceOp("SetBkMode", {mode});
  int old = dc->state.bkMode;
  dc->state.bkMode = mode;
  return old;
}

int WINAPI GetBkMode(HDC handle) {
  DcObject* dc = gdi::LookupDc(handle);
  return dc ? dc->state.bkMode : 0;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
  if (platform::CallFails("SetTextColor")) return CLR_INVALID;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return CLR_INVALID;
  if (Traced(*dc)) gdi::TraceOp("SetTextColor", {gdi::TraceColor(color)});
  COLORREF old = dc->state.textColor;
  dc->state.textColor = color & 0x00FFFFFF;
  return old;
}

COLORREF WINAPI GetTextColor(HDC handle) {
  DcObject* dc = gdi::LookupDc(handle);
  return dc ? dc->state.textColor : CLR_INVALID;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  if (platform::CallFails("MoveToEx")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.pos;
  dc->state.pos = {x, y};
  if (Traced(*dc)) {
    if (dc->path.phase == gdi::Path::Phase::Open)
      gdi::TracePathMove();
    else
      gdi::TraceOp("MoveToEx", {x, y});
  }
  if (dc->path.phase == gdi::Path::Phase::Open && dc->path.points.size() < gdi::Path::kMaxPoints)
    dc->path.points.push_back({double(x), double(y), gdi::PathPoint::MoveTo});
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT point) {
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.pos;
  return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  if (platform::CallFails("LineTo")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (dc->path.phase == gdi::Path::Phase::Open) {
    if (Traced(*dc)) gdi::TracePathLine(x, y);
    return gdi::PathLineTo(dc->path, dc->state.pos, x, y) ? TRUE : FALSE;
  }
  if (Traced(*dc)) gdi::TraceOp("LineTo", {x, y});
  bool ok = gdi::DrawLineTo(dc->target, dc->state, x, y);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI Rectangle(HDC handle, int x1, int y1, int x2, int y2) {
  if (platform::CallFails("Rectangle")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("Rectangle", {x1, y1, x2, y2});
  TakeBrushBackground(*dc);
  bool ok = gdi::DrawRectangle(dc->target, dc->state, x1, y1, x2, y2);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI Ellipse(HDC handle, int x1, int y1, int x2, int y2) {
  if (platform::CallFails("Ellipse")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("Ellipse", {x1, y1, x2, y2});
  TakeBrushBackground(*dc);
  bool ok = gdi::DrawEllipse(dc->target, dc->state, x1, y1, x2, y2);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI RoundRect(HDC handle, int x1, int y1, int x2, int y2, int w, int h) {
  if (platform::CallFails("RoundRect")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("RoundRect", {x1, y1, x2, y2, w, h});
  TakeBrushBackground(*dc);
  bool ok = gdi::DrawRoundRect(dc->target, dc->state, x1, y1, x2, y2, w, h);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI Arc(HDC handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (platform::CallFails("Arc")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
  bool ok = gdi::DrawArc(dc->target, dc->state, x1, y1, x2, y2, x3, y3, x4, y4);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI Pie(HDC handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (platform::CallFails("Pie")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("Pie", {x1, y1, x2, y2, x3, y3, x4, y4});
  TakeBrushBackground(*dc);
  bool ok = gdi::DrawPie(dc->target, dc->state, x1, y1, x2, y2, x3, y3, x4, y4);
  ChangedAll(*dc);
  return ok;
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  if (platform::CallFails("SetPixel")) return CLR_INVALID;
  DcObject* dc = gdi::LookupDc(handle);
  if (dc && Traced(*dc)) gdi::TraceOp("SetPixel", {x, y, gdi::TraceColor(color)});
  if (!dc || !dc->target.Contains(x, y)) return CLR_INVALID;
  const COLORREF set = gdi::SurfaceColor(color);
  dc->target.Row(y)[x] = gdi::PixelOf(set);
  Changed(*dc, {x, y, x + 1, y + 1});
  return set;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || !dc->target.Contains(x, y)) return CLR_INVALID;
  return gdi::ColorOf(dc->target.Row(y)[x]);
}

BOOL WINAPI ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT mode) {
  if (platform::CallFails("ExtFloodFill")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TraceOp("ExtFloodFill", {x, y, gdi::TraceColor(color), mode});
  TakeBrushBackground(*dc);
  RECT painted;
  bool ok = gdi::FloodFill(dc->target, dc->state, x, y, color, mode, &painted);
  Changed(*dc, painted);
  return ok;
}

BOOL WINAPI BeginPath(HDC handle) {
  if (platform::CallFails("BeginPath")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) gdi::TracePathBegin(dc->state.pos);
  dc->path.phase = gdi::Path::Phase::Open;
  dc->path.points.clear();
  dc->path.points.push_back(
      {double(dc->state.pos.x), double(dc->state.pos.y), gdi::PathPoint::MoveTo});
  return TRUE;
}

BOOL WINAPI EndPath(HDC handle) {
  if (platform::CallFails("EndPath")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || dc->path.phase != gdi::Path::Phase::Open) return FALSE;
  dc->path.phase = gdi::Path::Phase::Closed;
  return TRUE;
}

BOOL WINAPI AngleArc(HDC handle, int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  if (platform::CallFails("AngleArc")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc) return FALSE;
  if (Traced(*dc)) {
    if (dc->path.phase == gdi::Path::Phase::Open)
      gdi::TracePathArc(x, y, radius, start, sweep);
    else
      gdi::TraceLine("# AngleArc outside a path (not rendered by case files)");
  }
  if (dc->path.phase == gdi::Path::Phase::Open)
    return gdi::PathAngleArc(dc->path, dc->state.pos, x, y, radius, start, sweep);
  // Outside a path the arc is stroked at once.
  gdi::Path path;
  path.points.push_back({double(dc->state.pos.x), double(dc->state.pos.y), gdi::PathPoint::MoveTo});
  if (!gdi::PathAngleArc(path, dc->state.pos, x, y, radius, start, sweep)) return FALSE;
  gdi::StrokePath(dc->target, dc->state, path);
  ChangedAll(*dc);
  return TRUE;
}

BOOL WINAPI StrokeAndFillPath(HDC handle) {
  if (platform::CallFails("StrokeAndFillPath")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || dc->path.phase != gdi::Path::Phase::Closed) return FALSE;
  if (Traced(*dc)) gdi::TracePathStroke();
  TakeBrushBackground(*dc);
  bool ok = gdi::StrokeAndFill(dc->target, dc->state, dc->path);
  dc->path.phase = gdi::Path::Phase::None;
  dc->path.points.clear();
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int count) {
  if (platform::CallFails("TextOutA")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  if (Traced(*dc)) gdi::TraceText(x, y, text, count);
  bool ok = gdi::DrawText(dc->target, dc->state, x, y, text, count);
  ChangedAll(*dc);
  return ok;
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, LPSIZE size) {
  if (platform::CallFails("GetTextExtentPoint32A")) return FALSE;
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  return gdi::MeasureText(text, count, size);
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  if (platform::CallFails("FillRect")) return 0;
  DcObject* dc = gdi::LookupDc(handle);
  auto* b = static_cast<gdi::BrushObject*>(gdi::Lookup(brush, Kind::Brush));
  if (!dc || !rect || !b) return 0;
  if (Traced(*dc)) {
    if (b->brush.style == BS_SOLID)
      gdi::TraceOp("FillRect", {rect->left, rect->top, rect->right, rect->bottom,
                                gdi::TraceColor(b->brush.color)});
    else
      gdi::TraceLine("# FillRect with a brush that is not solid (not rendered by case files)");
  }
  gdi::BrushState fill = b->brush;
  fill.bkColor = dc->state.bkColor;
  fill.bkMode = dc->state.bkMode;
  gdi::FillRectWithBrush(dc->target, fill, *rect);
  ChangedAll(*dc);
  return 1;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                   DWORD rop) {
  if (platform::CallFails("BitBlt")) return FALSE;
  DcObject* d = gdi::LookupDc(dest);
  DcObject* s = gdi::LookupDc(source);
  if (!d || !s || rop != SRCCOPY) return FALSE;
  // Clip the copy to both surfaces, in 64 bits so no coordinate overflows.
  int64_t dx = x, dy = y, sx0 = sx, sy0 = sy, w = width, h = height;
  if (w <= 0 || h <= 0) return TRUE;
  auto clip = [&](int64_t& a, int64_t& b, int64_t& len, int64_t limA, int64_t limB) {
    int64_t lo = std::max<int64_t>({0, -a, -b});
    a += lo;
    b += lo;
    len -= lo;
    len = std::min({len, limA - a, limB - b});
  };
  clip(dx, sx0, w, d->target.width, s->target.width);
  clip(dy, sy0, h, d->target.height, s->target.height);
  if (w <= 0 || h <= 0) return TRUE;
  const RECT whole{LONG(dx), LONG(dy), LONG(dx + w), LONG(dy + h)};
  auto copy = [&](const RECT& r) {
    for (LONG row = r.top; row < r.bottom; ++row)
      std::memmove(d->target.Row(row) + r.left,
                   s->target.Row(int(sy0 + row - dy)) + sx0 + (r.left - dx),
                   size_t(r.right - r.left) * sizeof(uint32_t));
  };
  if (!d->clipped) {
    copy(whole);
    Changed(*d, whole);
    return TRUE;
  }
  // Onto a paint's context: each rectangle of its clip, shown in one go.
  std::vector<RECT> pieces;
  for (const RECT& c : d->clip) {
    RECT r{std::max(c.left, whole.left), std::max(c.top, whole.top), std::min(c.right, whole.right),
           std::min(c.bottom, whole.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    copy(r);
    if (d->boundsOn) AddBounds(d->bounds, r);
    pieces.push_back(r);
  }
  if (d->window && !pieces.empty()) platform::PresentWindow(d->window, pieces);
  return TRUE;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

UINT WINAPI SetBoundsRect(HDC handle, const RECT* rect, UINT flags) {
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || ((flags & DCB_ENABLE) && (flags & DCB_DISABLE))) return 0;
  UINT before = BoundsState(*dc);
  if (flags & DCB_RESET) dc->bounds = {};
  if (flags & DCB_ACCUMULATE && rect) {
    RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
           std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    if (r.left < r.right && r.top < r.bottom) AddBounds(dc->bounds, r);
  }
  if (flags & DCB_ENABLE) dc->boundsOn = true;
  if (flags & DCB_DISABLE) dc->boundsOn = false;
  return before;
}

UINT WINAPI GetBoundsRect(HDC handle, LPRECT rect, UINT flags) {
  DcObject* dc = gdi::LookupDc(handle);
  if (!dc || !rect) return 0;
  UINT state = BoundsState(*dc);
  *rect = dc->bounds.left < dc->bounds.right ? dc->bounds : RECT{};
  if (flags & DCB_RESET) dc->bounds = {};
  return state;
}

}  // extern "C"
