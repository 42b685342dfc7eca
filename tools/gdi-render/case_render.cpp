/*
 * Replays a parsed case as GDI calls on a memory bitmap, either once to copy the pixels out or
 * repeatedly against a clock. Both entry points open a CaseSurface and hand it to Run, which walks
 * the steps in order. What must outlive a step (the selected pen and brush, the drawing position,
 * the bitmaps by id) stays in the surface, whose destructor undoes the selections and frees the
 * objects. Run indexes a step's integers without counting them, so a Case must carry as many as
 * each operation reads.
 */
#include "case_render.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "lines.h"
#include "tesselo_platform.h"

namespace cases {
namespace {

// A memory device context with a bitmap of the case's size, as a new one
// comes: stock black pen, stock white brush, white background, opaque.
struct CaseSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // What the contexts must get back before anything is deleted. The pen and brush are stock
  // objects, and Replace compares against them to know what it must not delete.
  HGDIOBJ firstBitmap = nullptr, firstPen = nullptr, firstBrush = nullptr;
  POINT current = {0, 0};  // last position set by MoveToEx, LineTo, PolylineTo or PolyBezierTo
  // The bitmaps made by Bitmap and BitmapFile lines, by id: a memory device
  // context holding each.
  struct Made {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first = nullptr;
  };
  // Indexed directly by id, so ids must lie within 0 to 255. SourceOf takes id 0 for the surface
  // itself and does not look at slot 0.
  Made made[256];

  // On failure returns at once and leaves what was already made to the destructor, which copes
  // with each partly opened state.
  bool Open(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    bitmap = CreateCompatibleBitmap(dc, width, height);
    if (!bitmap) return false;
    firstBitmap = SelectObject(dc, bitmap);
    firstPen = GetStockObject(BLACK_PEN);
    firstBrush = GetStockObject(WHITE_BRUSH);
    return firstBitmap != nullptr;
  }
  // GDI does not delete an object properly while a context has it selected, so each one is
  // deselected first and the context goes last. Passing the stock object as both arguments of
  // Replace selects it and deletes the case's own.
  ~CaseSurface() {
    for (Made& m : made) Drop(m);
    if (!dc) return;
    Replace(firstPen, firstPen);
    Replace(firstBrush, firstBrush);
    if (firstBitmap) SelectObject(dc, firstBitmap);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Selects a new pen or brush and deletes the one it replaces, unless stock.
  void Replace(HGDIOBJ object, HGDIOBJ first) {
    HGDIOBJ old = SelectObject(dc, object);
    // The first Pen step replaces the stock pen, which is kept; a second one replaces the first
    // step's pen, which is deleted.
    if (old && old != first && old != object) DeleteObject(old);
  }
  void Drop(Made& m) {
    if (!m.dc) return;
    SelectObject(m.dc, m.first);
    DeleteObject(m.bitmap);
    DeleteDC(m.dc);
    // Empties the slot, so that a second Drop does nothing and SourceOf gives null for the id.
    m = {};
  }
  // A bitmap of the pixels in a device context of its own, replacing the one
  // of the same id.
  void MakeBitmap(int id, const BitmapPixels& pixels) {
    // Dropped before the new one is made: if making it fails, the id is left empty and does not
    // keep its old picture.
    Drop(made[id]);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    // A negative height makes the rows run from the top, the order BitmapPixels keeps them in.
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Made m;
    m.dc = CreateCompatibleDC(nullptr);
    m.bitmap = m.dc ? CreateDIBSection(m.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!m.bitmap) {
      if (m.dc) DeleteDC(m.dc);
      return;
    }
    // Rows of 32-bit pixels need no padding, so one copy does for the whole bitmap. The vector
    // must hold exactly width x height pixels.
    std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * sizeof(uint32_t));
    m.first = SelectObject(m.dc, m.bitmap);
    made[id] = m;
  }
  // The device context of bitmap id, the surface's for 0; null when none.
  HDC SourceOf(int id) const { return id == 0 ? dc : made[id].dc; }
  // Puts back each setting, object and position that a step can change, then blacks out the
  // pixels, so that no run sees what the one before left. An operation that changes further state
  // needs its reset here.
  void Restart(int width, int height) {
    for (Made& m : made) Drop(m);
    SetPolyFillMode(dc, ALTERNATE);
    SetROP2(dc, R2_COPYPEN);
    SetStretchBltMode(dc, BLACKONWHITE);
    Replace(firstPen, firstPen);
    Replace(firstBrush, firstBrush);
    SetBkColor(dc, 0xFFFFFF);
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, 0);
    MoveToEx(dc, 0, 0, nullptr);
    current = {0, 0};
    FillWith(0, 0, width, height, 0);
  }
  void FillWith(int l, int t, int r, int b, COLORREF color) {
    // FillRect leaves out the right and bottom edges, so 0, 0, width, height covers the surface
    // exactly. The brush is passed directly and the selected one stays.
    RECT rect{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
};

// The points of a line's coordinates from v on.
std::vector<POINT> PointsOf(const int* v, int count) {
  std::vector<POINT> points(static_cast<size_t>(count));
  // With count 2, the integers 10 20 30 40 give (10,20) and (30,40); v must hold twice count
  // integers.
  for (int i = 0; i < count; ++i) points[size_t(i)] = {v[2 * i], v[2 * i + 1]};
  return points;
}

void Run(const Case& c, CaseSurface& s) {
  HDC dc = s.dc;
  for (const Step& step : c.steps) {
    const int* v = step.ints.data();
    switch (step.op) {
      case Op::Clear: s.FillWith(0, 0, c.width, c.height, COLORREF(v[0])); break;
      case Op::Pen: {
        LOGPEN record{UINT(v[0]), {v[1], 0}, COLORREF(v[2])};
        if (HPEN pen = CreatePenIndirect(&record)) s.Replace(pen, s.firstPen);
        break;
      }
      case Op::Brush: {
        // The cast through unsigned keeps a negative integer from being sign-extended where
        // ULONG_PTR has 64 bits.
        LOGBRUSH record{UINT(v[0]), COLORREF(v[1]), ULONG_PTR(unsigned(v[2]))};
        if (HBRUSH brush = CreateBrushIndirect(&record)) s.Replace(brush, s.firstBrush);
        break;
      }
      case Op::SetBkColor: SetBkColor(dc, COLORREF(v[0])); break;
      case Op::SetBkMode: SetBkMode(dc, v[0]); break;
      case Op::SetTextColor: SetTextColor(dc, COLORREF(v[0])); break;
      case Op::Rectangle: Rectangle(dc, v[0], v[1], v[2], v[3]); break;
      case Op::Ellipse: Ellipse(dc, v[0], v[1], v[2], v[3]); break;
      case Op::RoundRect: RoundRect(dc, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case Op::Arc: Arc(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
      case Op::Pie: Pie(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
      case Op::MoveToEx:
        // The copy of the position changes only when the call succeeds, so it stays equal to the
        // context's own.
        if (MoveToEx(dc, v[0], v[1], nullptr)) s.current = {v[0], v[1]};
        break;
      case Op::LineTo:
        if (LineTo(dc, v[0], v[1])) s.current = {v[0], v[1]};
        break;
      case Op::SetPixel: SetPixel(dc, v[0], v[1], COLORREF(v[2])); break;
      case Op::ExtFloodFill: ExtFloodFill(dc, v[0], v[1], COLORREF(v[2]), UINT(v[3])); break;
      case Op::FillRect: s.FillWith(v[0], v[1], v[2], v[3], COLORREF(v[4])); break;
      case Op::Wedge:
        // The angles come from args, as the integers would lose their fractions. DrawWedge leaves
        // the position at the centre, so the next line puts it back: after MoveToEx 5 5 and a
        // Wedge at 50 50, a LineTo still starts at 5,5.
        DrawWedge(dc, v[0], v[1], DWORD(v[2]), FLOAT(step.args[3]), FLOAT(step.args[4]));
        MoveToEx(dc, s.current.x, s.current.y, nullptr);
        break;
      case Op::Polygon: Polygon(dc, PointsOf(v + 1, v[0]).data(), v[0]); break;
      case Op::Polyline: Polyline(dc, PointsOf(v + 1, v[0]).data(), v[0]); break;
      case Op::PolyBezier: PolyBezier(dc, PointsOf(v + 1, v[0]).data(), DWORD(v[0])); break;
      case Op::PolylineTo:
      case Op::PolyBezierTo: {
        const std::vector<POINT> points = PointsOf(v + 1, v[0]);
        const bool ok = step.op == Op::PolylineTo
                            ? PolylineTo(dc, points.data(), DWORD(v[0]))
                            : PolyBezierTo(dc, points.data(), DWORD(v[0]));
        if (ok) s.current = points.back();
        break;
      }
      case Op::PolyPolygon: {
        const int k = v[0];
        int total = 0;
        for (int i = 0; i < k; ++i) total += v[1 + i];
        // The integers are k, then k point counts, then the coordinates. With k = 2 and counts 3
        // and 4, total is 7 and the points start at v[3].
        PolyPolygon(dc, PointsOf(v + 1 + k, total).data(), v + 1, k);
        break;
      }
      case Op::SetPolyFillMode: SetPolyFillMode(dc, v[0]); break;
      case Op::Chord: Chord(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
      case Op::SetROP2: SetROP2(dc, v[0]); break;
      case Op::Bitmap:
      case Op::BitmapFile: s.MakeBitmap(v[0], c.bitmaps[size_t(step.bitmap)]); break;
      case Op::BitBlt:
        BitBlt(dc, v[0], v[1], v[2], v[3], s.SourceOf(v[4]), v[5], v[6], DWORD(v[7]));
        break;
      case Op::StretchBlt:
        // Ten integers are read here, more than args has room for.
        StretchBlt(dc, v[0], v[1], v[2], v[3], s.SourceOf(v[4]), v[5], v[6], v[7], v[8],
                   DWORD(v[9]));
        break;
      case Op::SetStretchBltMode: SetStretchBltMode(dc, v[0]); break;
      case Op::TransparentBlt:
        TransparentBlt(dc, v[0], v[1], v[2], v[3], s.SourceOf(v[4]), v[5], v[6], v[7], v[8],
                       UINT(v[9]));
        break;
      case Op::PatBlt: PatBlt(dc, v[0], v[1], v[2], v[3], DWORD(v[4])); break;
    }
  }
  // GDI may batch calls; this finishes them before the pixels are read directly or the clock is
  // stopped.
  GdiFlush();
}

}  // namespace

void DrawWedge(HDC dc, int x, int y, DWORD r, float start, float sweep) {
  MoveToEx(dc, x, y, nullptr);
  BeginPath(dc);
  // AngleArc first draws a line from the current position to the start of the arc, which gives the
  // wedge its first side; the LineTo after it gives the second.
  AngleArc(dc, x, y, r, start, sweep);
  LineTo(dc, x, y);
  EndPath(dc);
  StrokeAndFillPath(dc);
}

bool RenderCase(const Case& c, tesselo::image::Image& out, std::string& error) {
  CaseSurface s;
  if (!s.Open(c.width, c.height)) {
    error = tesselo::text::ShownPath(c.name) + ": cannot make a " + std::to_string(c.width) + "x" + std::to_string(c.height) +
            " surface";
    return false;
  }
  Run(c, s);
  int w = 0, h = 0;
  const uint32_t* pixels = TesseloBitmapPixels(s.bitmap, &w, &h);
  out.width = w;
  out.height = h;
  // Copied while the surface still lives, since its destructor deletes the bitmap.
  out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
  return true;
}

// Needs runs to be at least 1, as the mean divides by it. Runs of 30, 20 and 40 microseconds give
// a mean of 30 and a least of 20.
bool BenchCase(const Case& c, int runs, Timing& out, std::string& error) {
  CaseSurface s;
  if (!s.Open(c.width, c.height)) {
    error = tesselo::text::ShownPath(c.name) + ": cannot make the surface";
    return false;
  }
  double total = 0, best = 1e300;
  for (int i = 0; i < runs; ++i) {
    // Done before the clock starts, so the reset is not timed. Making the case's own bitmaps is
    // timed, being part of Run.
    s.Restart(c.width, c.height);
    auto start = std::chrono::steady_clock::now();
    Run(c, s);
    auto end = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(end - start).count();
    total += us;
    best = std::min(best, us);
  }
  out.meanMicros = total / runs;
  out.minMicros = best;
  return true;
}

}  // namespace cases
