// The GDI entry points: handle checks, object selection, and the hand-over
// of each drawing call to the device context's drivers.
#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "../common/faults.h"
#include "color.h"
#include "font.h"
#include "dc.h"
#include "objects.h"
#include "raster.h"
#include "tesselo_platform.h"

namespace gdi = tesselo::gdi;
namespace platform = tesselo::platform;

namespace {

using gdi::DcObject;
using gdi::Kind;

// Bitmaps larger than this many pixels are refused (bounded memory).
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// The opening of every call on a device context: the named call's injected
// failure (none for calls that cannot fail but by their handle), then the
// context behind the handle; null when either fails.
DcObject* OpenDc(const char* name, HDC handle) {
  // The injected failure is asked about before the handle is looked at, so a planned failure is
  // spent even when the handle is bad. A null name skips the question.
  if (name && platform::CallFails(name)) return nullptr;
  return gdi::LookupDc(handle);
}

// A call that goes down the context's drivers: opened, the trace linked in
// or out as the switch stands, then `call` on the context. `refused` is the
// answer when the opening fails.
template <class Result, class Call>
Result OnDc(const char* name, HDC handle, Result refused, Call call) {
  DcObject* dc = OpenDc(name, handle);
  if (!dc) return refused;
  // This comes after the handle check because it needs a live context, and before `call` because
  // the trace may join or leave the driver chain. The callbacks read `dc.top` themselves, so they
  // start at the chain as it stands after this step.
  gdi::FollowTraceSwitch(*dc);
  return call(*dc);
}

// A call that reads or sets the context's own state and draws nothing: it
// leaves the drivers alone, so another thread may read a context in use.
template <class Result, class Call>
Result OnDcState(const char* name, HDC handle, Result refused, Call call) {
  // Unlike OnDc, the trace switch is not followed here, since linking would change the chain under
  // a thread that is drawing.
  DcObject* dc = OpenDc(name, handle);
  return dc ? call(*dc) : refused;
}

// The state of the accumulated bounds: DCB_SET or DCB_RESET (empty), with
// DCB_ENABLE or DCB_DISABLE.
UINT BoundsState(const DcObject& dc) {
  // Emptiness is judged by the columns alone, which works because SetBoundsRect adds no rectangle
  // without both width and height. Empty bounds with accumulation off give DCB_RESET |
  // DCB_DISABLE; after a 10 by 10 rectangle is added and accumulation enabled the answer is
  // DCB_SET | DCB_ENABLE.
  return (dc.bounds.left < dc.bounds.right ? DCB_SET : DCB_RESET) |
         (dc.boundsOn ? DCB_ENABLE : DCB_DISABLE);
}

}  // namespace

extern "C" {

// Gives a view of the bitmap's own pixels, not a copy, so the pointer is good only until the
// bitmap is deleted. Either size pointer may be null, and both sizes are left untouched when the
// handle is not a bitmap's.
const uint32_t* TesseloBitmapPixels(void* handle, int* width, int* height) {
  gdi::BitmapObject* bitmap = gdi::LookupBitmap(handle);
  if (!bitmap) return nullptr;
  if (width) *width = bitmap->surface.width;
  if (height) *height = bitmap->surface.height;
  return bitmap->surface.pixels;
}

// The model context is ignored: every memory context starts out the same, whatever handle is
// passed.
HDC WINAPI CreateCompatibleDC(HDC) {
  if (platform::CallFails("CreateCompatibleDC")) return nullptr;
  return gdi::NewMemoryDc();
}

BOOL WINAPI DeleteDC(HDC handle) {
  DcObject* dc = gdi::LookupDc(handle);
  // A window's context is not the caller's to destroy, so it is refused along with unknown
  // handles.
  if (!dc || dc->window) return FALSE;
  // Gives back the selection that SelectObject counted. Without it the bitmap would stay marked as
  // in use, and DeleteObject would refuse it for good. The bitmap itself outlives the context.
  if (gdi::BitmapObject* bitmap = gdi::LookupBitmap(dc->bitmap)) --bitmap->selections;
  // The handle is withdrawn before the memory is freed, so that no lookup can lead to a deleted
  // context. DeleteObject keeps the same order.
  gdi::Unregister(handle);
  delete dc;
  return TRUE;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (platform::CallFails("CreateCompatibleBitmap")) return nullptr;
  // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 and pass the
  // limit. 8192 by 8192 is exactly 2^26 pixels and is still accepted.
  if (!gdi::LookupDc(dc) || width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels)
    return nullptr;
  auto* bitmap = new gdi::BitmapObject;
  bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // The surface borrows the vector's storage, so `pixels` must not be resized or reassigned once
  // this is set.
  bitmap->surface = {bitmap->pixels.data(), width, height};
  HGDIOBJ h = gdi::Register(Kind::Bitmap, bitmap);
  // Ownership passes to the handle table only when Register succeeds; on a null handle the object
  // is still ours to free. Each creating call here follows this rule.
  if (!h) delete bitmap;
  return static_cast<HBITMAP>(h);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE,
                                DWORD) {
  // Cleared ahead of every check, the injected failure included, so that a caller sees a null
  // pointer on each path that fails.
  if (bits) *bits = nullptr;
  if (platform::CallFails("CreateDIBSection")) return nullptr;
  // 32-bit uncompressed pixels with rows from the top (a negative height)
  // only: the layout of the surfaces.
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Widened before it is negated, since the lowest 32-bit value has no positive counterpart in 32
  // bits. A header height of -480 becomes 480 rows, while a bottom-up height of 480 becomes -480
  // and is refused by the test for `height <= 0`.
  const int64_t width = h.biWidth, height = -int64_t{h.biHeight};
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || width <= 0 ||
      height <= 0 || width * height > kMaxBitmapPixels)
    return nullptr;
  auto* bitmap = new gdi::BitmapObject;
  bitmap->pixels.assign(static_cast<size_t>(width * height), 0);
  bitmap->surface = {bitmap->pixels.data(), int(width), int(height)};
  HGDIOBJ handle = gdi::Register(Kind::Bitmap, bitmap);
  if (!handle) {
    delete bitmap;
    return nullptr;
  }
  // The caller gets the same storage that the surface draws into, so writes from either side show
  // up in the other without copying. The pointer lives as long as the bitmap.
  if (bits) *bits = bitmap->pixels.data();
  return static_cast<HBITMAP>(handle);
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  // The kinds are tried in turn, and a handle that is none of them falls through with `previous`
  // still null, which is the failure answer. For pens and brushes the state takes the values
  // drawing needs, the top driver is told, and the handle is kept only to be returned by the next
  // selection of that kind.
  return OnDc("SelectObject", handle, HGDIOBJ{}, [&](DcObject& dc) -> HGDIOBJ {
    HGDIOBJ previous = nullptr;
    if (auto* pen = static_cast<gdi::PenObject*>(gdi::Lookup(object, Kind::Pen))) {
      dc.state.pen = pen->pen;
      dc.top->SelectPen(dc, pen->pen);
      previous = dc.pen;
      dc.pen = object;
    } else if (auto* brush = static_cast<gdi::BrushObject*>(gdi::Lookup(object, Kind::Brush))) {
      dc.state.brush = brush->brush;
      dc.top->SelectBrush(dc, brush->brush);
      previous = dc.brush;
      dc.brush = object;
    } else if (auto* font = static_cast<gdi::FontObject*>(gdi::Lookup(object, Kind::Font))) {
      // Only the size matters, as there is one font family. No driver is told; text calls find the
      // size in the state.
      dc.state.fontSize = font->size;
      // A context that has had no font selected answers with the stock system font, so the caller
      // has a handle to restore later and does not mistake the null for a failure.
      previous = dc.font ? dc.font : gdi::StockObject(SYSTEM_FONT);
      dc.font = object;
    } else if (auto* bitmap = gdi::LookupBitmap(object)) {
      // A window's context has no bitmap; a bitmap is selected into one context at a time.
      if (dc.window) return nullptr;
      // Must come before the count test: a bitmap already selected here has a count of at least 1
      // and would otherwise be refused by its own selection.
      if (object == dc.bitmap) return object;
      // Stock bitmaps are exempt, since many contexts may hold the same one at once.
      if (bitmap->selections > 0 && !gdi::IsStock(object)) return nullptr;
      // The counts move only after every refusal has been passed, so a failed selection leaves
      // both bitmaps and the context as they were. The old bitmap's count drops as the new one's
      // rises, which keeps each count equal to the number of contexts holding that bitmap.
      if (gdi::BitmapObject* old = gdi::LookupBitmap(dc.bitmap)) --old->selections;
      ++bitmap->selections;
      previous = dc.bitmap;
      dc.bitmap = object;
      // Drawing and GetPixel work on `target`, so it has to change together with the handle.
      dc.target = bitmap->surface;
    }
    return previous;
  });
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  // Stock objects are shared by all contexts: the call reports success and leaves them alive.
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
  if (auto* font = static_cast<gdi::FontObject*>(gdi::Lookup(object, Kind::Font))) {
    gdi::Unregister(object);
    delete font;
    return TRUE;
  }
  if (auto* bitmap = gdi::LookupBitmap(object)) {
    // A selected bitmap is still the target of some context, so freeing it would leave that
    // context's surface pointing at released pixels. Select another bitmap or delete the context
    // first, then delete this one.
    if (bitmap->selections > 0) return FALSE;
    gdi::Unregister(object);
    delete bitmap;
    return TRUE;
  }
  // Reached for unknown handles and for device contexts, which go through DeleteDC instead.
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
  // PS_NULL and PS_INSIDEFRAME lie above the dash range and keep their meaning at any width.
  // PS_DASH at width 1 stays dashed, at width 3 it becomes solid. A negative style passed to
  // CreatePen arrives here as a huge unsigned number and so turns solid as well.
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
  // The hatch starts at 0 and is filled in only for a true pattern, so whatever a solid or null
  // brush carries in `lbHatch` is ignored.
  gdi::BrushState b{record->lbStyle, gdi::SurfaceColor(record->lbColor), 0};
  switch (record->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      // Six patterns; the six indices after them fill solid; any other is refused.
      if (record->lbHatch > HS_DIAGCROSS + 6) return nullptr;
      // HS_DIAGCROSS is 5, so indices 0 to 5 keep their pattern, 6 to 11 become solid in the same
      // colour, and 12 upwards has been refused above.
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

// The layer's one family at the height asked for: a positive height is the
// cell's, a negative one the characters' (taken alike), 0 the default.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* record) {
  if (platform::CallFails("CreateFontIndirectA")) return nullptr;
  if (!record) return nullptr;
  // Widened before negating so that the lowest LONG does not overflow. Heights of 12 and -12 both
  // give size 12, and 400 is cut to kMaxFontSize, 255. The other fields of the record are not
  // read.
  const int64_t height = record->lfHeight < 0 ? -int64_t{record->lfHeight} : record->lfHeight;
  auto* font = new gdi::FontObject{int(std::min<int64_t>(height, gdi::kMaxFontSize))};
  HGDIOBJ h = gdi::Register(Kind::Font, font);
  if (!h) delete font;
  return static_cast<HFONT>(h);
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* record) {
  if (platform::CallFails("CreatePenIndirect")) return nullptr;
  return BuildPen(record);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  if (platform::CallFails("CreatePen")) return nullptr;
  // The pen's width travels in the x of the point; BuildPen never reads the y.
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
  return OnDc("SetBkColor", handle, COLORREF{CLR_INVALID}, [&](DcObject& dc) {
    // The driver is told first, while the state still holds the old colour; the exchange then
    // stores the new one and returns the old. The driver receives the colour as given, but the
    // state keeps the low 24 bits, so 0x02112233 is remembered and later reported as 0x00112233.
    dc.top->SetBkColor(dc, color);
    return std::exchange(dc.state.bkColor, color & 0x00FFFFFF);
  });
}

COLORREF WINAPI GetBkColor(HDC handle) {
  return OnDcState("GetBkColor", handle, COLORREF{CLR_INVALID},
                   [](DcObject& dc) { return dc.state.bkColor; });
}

int WINAPI SetBkMode(HDC handle, int mode) {
  return OnDc("SetBkMode", handle, 0, [&](DcObject& dc) {
    // An unknown mode is turned away before the driver or the state hears of it. Neither valid
    // mode is 0, so 0 can serve as the failure answer.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    dc.top->SetBkMode(dc, mode);
    return std::exchange(dc.state.bkMode, mode);
  });
}

int WINAPI GetBkMode(HDC handle) {
  // A null name means no failure can be injected here.
  return OnDcState(nullptr, handle, 0, [](DcObject& dc) { return dc.state.bkMode; });
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
  return OnDc("SetTextColor", handle, COLORREF{CLR_INVALID}, [&](DcObject& dc) {
    dc.top->SetTextColor(dc, color);
    return std::exchange(dc.state.textColor, color & 0x00FFFFFF);
  });
}

COLORREF WINAPI GetTextColor(HDC handle) {
  return OnDcState(nullptr, handle, COLORREF{CLR_INVALID},
                   [](DcObject& dc) { return dc.state.textColor; });
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  return OnDc("MoveToEx", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // The old position has to be copied out before the next line overwrites it. The new position
    // is stored before the driver runs, so it stays even if the driver answers FALSE.
    if (previous) *previous = dc.state.pos;
    dc.state.pos = {x, y};
    return dc.top->MoveTo(dc, x, y);
  });
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT point) {
  return OnDcState(nullptr, handle, FALSE, [&](DcObject& dc) -> BOOL {
    if (!point) return FALSE;
    *point = dc.state.pos;
    return TRUE;
  });
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  // Unlike MoveToEx, nothing here moves `state.pos`; that is left to the drivers.
  return OnDc("LineTo", handle, FALSE,
              [&](DcObject& dc) -> BOOL { return dc.top->LineTo(dc, x, y); });
}

BOOL WINAPI Rectangle(HDC handle, int x1, int y1, int x2, int y2) {
  return OnDc("Rectangle", handle, FALSE,
              [&](DcObject& dc) -> BOOL { return dc.top->Rectangle(dc, x1, y1, x2, y2); });
}

BOOL WINAPI Ellipse(HDC handle, int x1, int y1, int x2, int y2) {
  return OnDc("Ellipse", handle, FALSE,
              [&](DcObject& dc) -> BOOL { return dc.top->Ellipse(dc, x1, y1, x2, y2); });
}

BOOL WINAPI RoundRect(HDC handle, int x1, int y1, int x2, int y2, int w, int h) {
  return OnDc("RoundRect", handle, FALSE,
              [&](DcObject& dc) -> BOOL { return dc.top->RoundRect(dc, x1, y1, x2, y2, w, h); });
}

BOOL WINAPI Arc(HDC handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return OnDc("Arc", handle, FALSE, [&](DcObject& dc) -> BOOL {
    return dc.top->Arc(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  });
}

BOOL WINAPI Pie(HDC handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return OnDc("Pie", handle, FALSE, [&](DcObject& dc) -> BOOL {
    return dc.top->Pie(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  });
}

BOOL WINAPI Chord(HDC handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return OnDc("Chord", handle, FALSE, [&](DcObject& dc) -> BOOL {
    return dc.top->Chord(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  });
}

BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
  return OnDc("PolyPolygon", handle, FALSE, [&](DcObject& dc) -> BOOL {
    if (!points || !counts || polygons < 1) return FALSE;
    // The caller passes no total, so it is summed to give the driver a bounded span: counts of 3
    // and 4 make 7 points. One polygon with fewer than two points refuses the whole call before
    // anything is drawn. Summing in size_t keeps large counts from overflowing an int.
    size_t total = 0;
    for (int i = 0; i < polygons; ++i) {
      if (counts[i] < 2) return FALSE;
      total += size_t(counts[i]);
    }
    return dc.top->PolyPolygon(dc, {points, total}, {counts, size_t(polygons)});
  });
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  return OnDc("Polygon", handle, FALSE, [&](DcObject& dc) -> BOOL {
    if (!points || count < 2) return FALSE;
    // A single polygon is the one-entry case of PolyPolygon, so drivers need no separate entry.
    // The array lives only for this call, and a driver must not keep the span.
    const INT counts[1] = {count};
    return dc.top->PolyPolygon(dc, {points, size_t(count)}, counts);
  });
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  return OnDc("Polyline", handle, FALSE, [&](DcObject& dc) -> BOOL {
    if (!points || count < 2) return FALSE;
    return dc.top->Polyline(dc, {points, size_t(count)}, false);
  });
}

BOOL WINAPI PolyBezier(HDC handle, const POINT* points, DWORD count) {
  return OnDc("PolyBezier", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // One starting point and then three for each curve: 4, 7 and 10 points are accepted, 5 and 6
    // are not. The final `true` below marks the points as curves, where Polyline passes `false`.
    if (!points || count < 4 || count % 3 != 1) return FALSE;
    return dc.top->Polyline(dc, {points, size_t(count)}, true);
  });
}

BOOL WINAPI PolylineTo(HDC handle, const POINT* points, DWORD count) {
  return OnDc("PolylineTo", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // The line starts at the current position, so a single point is enough, where Polyline needs
    // two.
    if (!points || count < 1) return FALSE;
    return dc.top->PolylineTo(dc, {points, size_t(count)}, false);
  });
}

BOOL WINAPI PolyBezierTo(HDC handle, const POINT* points, DWORD count) {
  return OnDc("PolyBezierTo", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // The current position serves as the first point, which leaves exactly three for each curve:
    // 3, 6, 9.
    if (!points || count < 3 || count % 3 != 0) return FALSE;
    return dc.top->PolylineTo(dc, {points, size_t(count)}, true);
  });
}

int WINAPI SetPolyFillMode(HDC handle, int mode) {
  return OnDc("SetPolyFillMode", handle, 0, [&](DcObject& dc) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    dc.top->SetPolyFillMode(dc, mode);
    return std::exchange(dc.state.polyFillMode, mode);
  });
}

int WINAPI GetPolyFillMode(HDC handle) {
  return OnDcState(nullptr, handle, 0, [](DcObject& dc) { return dc.state.polyFillMode; });
}

int WINAPI SetROP2(HDC handle, int mode) {
  return OnDc("SetROP2", handle, 0, [&](DcObject& dc) {
    // The modes run without gaps from R2_BLACK, 1, to R2_WHITE, 16, so a range test is enough, and
    // 0 stays free to mean failure.
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    dc.top->SetROP2(dc, mode);
    return std::exchange(dc.state.rop2, mode);
  });
}

int WINAPI GetROP2(HDC handle) {
  return OnDcState(nullptr, handle, 0, [](DcObject& dc) { return dc.state.rop2; });
}

int WINAPI SetStretchBltMode(HDC handle, int mode) {
  return OnDc("SetStretchBltMode", handle, 0, [&](DcObject& dc) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    dc.top->SetStretchBltMode(dc, mode);
    return std::exchange(dc.state.stretchMode, mode);
  });
}

int WINAPI GetStretchBltMode(HDC handle) {
  return OnDcState(nullptr, handle, 0, [](DcObject& dc) { return dc.state.stretchMode; });
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  return OnDc("SetPixel", handle, COLORREF{CLR_INVALID},
              [&](DcObject& dc) { return dc.top->SetPixel(dc, x, y, color); });
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  return OnDcState(nullptr, handle, COLORREF{CLR_INVALID}, [&](DcObject& dc) -> COLORREF {
    // Pixels are read straight from the target, past the drivers. The test must precede the row
    // access, which would otherwise index outside the surface.
    if (!dc.target.Contains(x, y)) return CLR_INVALID;
    return gdi::ColorOf(dc.target.Row(y)[x]);
  });
}

BOOL WINAPI ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT mode) {
  return OnDc("ExtFloodFill", handle, FALSE,
              [&](DcObject& dc) -> BOOL { return dc.top->FloodFill(dc, x, y, color, mode); });
}

// The recorder is linked in first, so that the path is begun by it.
BOOL WINAPI BeginPath(HDC handle) {
  return OnDc("BeginPath", handle, FALSE, [](DcObject& dc) -> BOOL {
    dc.Link(dc.recorder);
    // `top` is read only after the link above, since linking the recorder can change which driver
    // comes first.
    return dc.top->BeginPath(dc);
  });
}

BOOL WINAPI EndPath(HDC handle) {
  return OnDc("EndPath", handle, FALSE, [](DcObject& dc) -> BOOL { return dc.top->EndPath(dc); });
}

BOOL WINAPI AngleArc(HDC handle, int x, int y, DWORD radius, FLOAT start, FLOAT sweep) {
  return OnDc("AngleArc", handle, FALSE, [&](DcObject& dc) -> BOOL {
    return dc.top->AngleArc(dc, x, y, radius, start, sweep);
  });
}

BOOL WINAPI StrokeAndFillPath(HDC handle) {
  return OnDc("StrokeAndFillPath", handle, FALSE,
              [](DcObject& dc) -> BOOL { return dc.top->StrokeAndFillPath(dc); });
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int count) {
  return OnDc("TextOutA", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // A null text is accepted when the count is 0. The count alone sets the length; no terminator
    // is looked for.
    if (count < 0 || (count > 0 && !text)) return FALSE;
    return dc.top->TextOut(dc, x, y, text, count);
  });
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, LPSIZE size) {
  return OnDcState("GetTextExtentPoint32A", handle, FALSE, [&](DcObject& dc) -> BOOL {
    if (!size || count < 0 || (count > 0 && !text)) return FALSE;
    // Uses the size SelectObject stored, so the result follows the selected font.
    return gdi::MeasureText(text, count, dc.state.fontSize, size);
  });
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  return OnDc("FillRect", handle, 0, [&](DcObject& dc) -> int {
    // The brush comes with the call and goes straight to the driver, so the context's selected
    // brush is neither used nor changed. A handle that is not a brush's fails the call.
    auto* b = static_cast<gdi::BrushObject*>(gdi::Lookup(brush, Kind::Brush));
    if (!rect || !b) return 0;
    return dc.top->FillRect(dc, *rect, b->brush) ? 1 : 0;
  });
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                   DWORD rop) {
  return OnDc("BitBlt", dest, FALSE, [&](DcObject& dc) -> BOOL {
    // The source is looked up directly and not through OpenDc, so one blit counts as one call for
    // injected failures, and only the destination follows the trace switch.
    DcObject* s = gdi::LookupDc(source);
    // An operation that reads no source needs none.
    if (!s && !gdi::ReadsNoSource(rop)) return FALSE;
    // With no source the operation is a plain pattern fill, as with PATCOPY or BLACKNESS, and `sx`
    // and `sy` are dropped. When a source is given, even such an operation goes down as BitBlt.
    if (!s) return dc.top->PatBlt(dc, x, y, width, height, rop);
    return dc.top->BitBlt(dc, x, y, width, height, *s, sx, sy, rop);
  });
}

BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  return OnDc("PatBlt", handle, FALSE, [&](DcObject& dc) -> BOOL {
    // There is no source to read here, so an operation such as SRCCOPY is refused.
    if (!gdi::ReadsNoSource(rop)) return FALSE;
    return dc.top->PatBlt(dc, x, y, width, height, rop);
  });
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                       int sw, int sh, DWORD rop) {
  return OnDc("StretchBlt", dest, FALSE, [&](DcObject& dc) -> BOOL {
    DcObject* s = gdi::LookupDc(source);
    if (!s && !gdi::ReadsNoSource(rop)) return FALSE;
    // The source size plays no part in a pattern fill. Sizes are not checked at this level for
    // either path, so the drivers see negative ones as given.
    if (!s) return dc.top->PatBlt(dc, x, y, width, height, rop);
    return dc.top->StretchBlt(dc, x, y, width, height, *s, sx, sy, sw, sh, rop);
  });
}

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx,
                           int sy, int sw, int sh, UINT key) {
  return OnDc("TransparentBlt", dest, FALSE, [&](DcObject& dc) -> BOOL {
    DcObject* s = gdi::LookupDc(source);
    // Every size must be above zero, which rules out mirrored copies; AlphaBlend differs in
    // letting zero sizes through.
    if (!s || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return FALSE;
    return dc.top->TransparentBlt(dc, x, y, width, height, *s, sx, sy, sw, sh, key);
  });
}

BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                       int sw, int sh, BLENDFUNCTION blend) {
  return OnDc("AlphaBlend", dest, FALSE, [&](DcObject& dc) -> BOOL {
    // The edges are summed in 64 bits below so that a large offset cannot wrap past the test. With
    // a source 100 pixels wide, `sx` 60 and `sw` 40 just fit, while `sw` 41 is refused.
    DcObject* s = gdi::LookupDc(source);
    // The source rectangle lies within the source; no size is negative.
    if (!s || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sw < 0 || sh < 0 ||
        sx < 0 || sy < 0 || int64_t{sx} + sw > s->target.width ||
        int64_t{sy} + sh > s->target.height)
      return FALSE;
    return dc.top->AlphaBlend(dc, x, y, width, height, *s, sx, sy, sw, sh, blend);
  });
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

UINT WINAPI SetBoundsRect(HDC handle, const RECT* rect, UINT flags) {
  return OnDcState(nullptr, handle, 0u, [&](DcObject& dc) -> UINT {
    // Contradictory flags change nothing and answer 0, the same as a bad handle.
    if ((flags & DCB_ENABLE) && (flags & DCB_DISABLE)) return 0;
    // Taken before any flag is acted on, because the caller is owed the earlier state.
    UINT before = BoundsState(dc);
    // The reset runs before the accumulation, so giving both flags replaces the bounds with the
    // new rectangle instead of joining the two.
    if (flags & DCB_RESET) dc.bounds = {};
    if (flags & DCB_ACCUMULATE && rect) {
      RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
             std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
      // The corners were put in order above, so {10, 5, 2, 20} counts as {2, 5, 10, 20}. A
      // rectangle without width or height is skipped; adding one could upset the test for
      // emptiness in BoundsState.
      if (r.left < r.right && r.top < r.bottom) gdi::AddBounds(dc.bounds, r);
    }
    if (flags & DCB_ENABLE) dc.boundsOn = true;
    if (flags & DCB_DISABLE) dc.boundsOn = false;
    return before;
  });
}

UINT WINAPI GetBoundsRect(HDC handle, LPRECT rect, UINT flags) {
  return OnDcState(nullptr, handle, 0u, [&](DcObject& dc) -> UINT {
    if (!rect) return 0;
    // Both the state and the rectangle are taken before the reset below, so a caller can read and
    // clear the bounds in one call. Empty bounds are reported as an all-zero rectangle.
    UINT state = BoundsState(dc);
    *rect = dc.bounds.left < dc.bounds.right ? dc.bounds : RECT{};
    if (flags & DCB_RESET) dc.bounds = {};
    return state;
  });
}

}  // extern "C"
