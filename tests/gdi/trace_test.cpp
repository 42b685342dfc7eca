// The drawing trace: what a memory device context was asked to draw, written
// as a case, renders to the very pixels the context drew.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "case_file.h"
#include "case_render.h"
#include "tesselo_testing.h"

namespace {

// Each test draws into a bitmap held by a memory context while TesseloTraceDrawing hands every
// traced line to Append, which gathers them in Trace. The first test parses that text back as a
// case, renders it and compares the result with the bitmap pixel by pixel; the other two compare
// the text itself. Trace is shared by the tests, so it has to be cleared before the trace is
// switched on, and the trace is switched off before the objects are released.
constexpr int kW = 96, kH = 64;

std::string Trace;
// Lines arrive without a line end. The one added here separates the case's lines for ParseCase and
// appears in the expected texts.
void Append(void*, const char* line) { Trace += std::string(line) + "\n"; }

// SelectObject returns the object it replaces, and that one is deleted, so the context holds the
// only pen and brush a case has made. The first call on a new context hands over a stock object,
// which Win32 lets DeleteObject take.
void Use(HDC dc, HGDIOBJ object) { DeleteObject(SelectObject(dc, object)); }
void UsePen(HDC dc, UINT style, COLORREF color) {
  // Only x of the width counts. It stays 1 because the dashed and dotted styles need a pen no
  // wider than that.
  LOGPEN pen{style, {1, 0}, color};
  Use(dc, CreatePenIndirect(&pen));
}
void UseBrush(HDC dc, UINT style, COLORREF color, ULONG_PTR hatch) {
  LOGBRUSH brush{style, color, hatch};
  Use(dc, CreateBrushIndirect(&brush));
}
// The brush is never selected, so the context keeps its own. FillRect leaves out the right and
// bottom edges, so {0, 0, kW, kH} is exactly the bitmap.
void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}
// The wedge as the library draws it: a path of an angle arc and the line
// back to the centre, then the position put back.
void Wedge(HDC dc, int x, int y, DWORD r, float start, float sweep, POINT back) {
  cases::DrawWedge(dc, x, y, r, start, sweep);
  MoveToEx(dc, back.x, back.y, nullptr);
}

TEST(DrawingTrace, RendersToThePixelsDrawn) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  };
  const Case cases[] = {
      {"figures with styled pens and hatches",
       [](HDC dc) {
         Fill(dc, {0, 0, kW, kH}, 0x800000);
         // In OPAQUE mode, the default, this colour fills the gaps of the dotted pen and of the
         // hatch; under TRANSPARENT, set below, the gaps keep what was there.
         SetBkColor(dc, 0x000080);
         UsePen(dc, PS_DOT, 0x0000FF);
         UseBrush(dc, BS_HATCHED, 0x00FFFF, HS_CROSS);
         Rectangle(dc, 4, 40, 30, 10);  // corners out of order
         UsePen(dc, PS_DASHDOT, 0xFFFFFF);
         SetBkMode(dc, TRANSPARENT);
         UseBrush(dc, BS_HATCHED, 0x00FF00, HS_DIAGCROSS);
         Ellipse(dc, 34, 4, 70, 30);
         SetBkMode(dc, OPAQUE);
         UsePen(dc, PS_SOLID, 0xC0C0C0);
         UseBrush(dc, BS_SOLID, 0x808080, 0);
         RoundRect(dc, 72, 4, 94, 40, 9, 7);
         Pie(dc, 4, 62, 40, 42, 4, 52, 40, 52);
         UseBrush(dc, BS_NULL, 0, 0);
         Arc(dc, 44, 34, 90, 62, 90, 48, 44, 48);
       }},
      {"lines, pixels and the position",
       [](HDC dc) {
         Fill(dc, {0, 0, kW, kH}, 0x404040);
         UsePen(dc, PS_SOLID, 0x00FF00);
         MoveToEx(dc, 3, 60, nullptr);
         LineTo(dc, 90, 5);
         LineTo(dc, 50, 62);
         UsePen(dc, PS_DASH, 0xFF00FF);
         LineTo(dc, -500, 20);  // from where the last line ended
         // Green grows by 0x11 a step while red stays 0xFF: i = 8 sets (80, 38) to 0x0088FF.
         for (int i = 0; i < 9; ++i) SetPixel(dc, 10 * i, 30 + i, 0x0000FF + 0x1100 * i);
         UsePen(dc, PS_NULL, 0);
         LineTo(dc, 40, 40);
       }},
      {"flood fills and a wedge",
       [](HDC dc) {
         Fill(dc, {0, 0, kW, kH}, 0x800000);
         UsePen(dc, PS_SOLID, 0x00FFFF);
         UseBrush(dc, BS_NULL, 0, 0);
         Rectangle(dc, 2, 2, 40, 40);
         MoveToEx(dc, 2, 2, nullptr);
         LineTo(dc, 40, 40);
         UseBrush(dc, BS_SOLID, 0x0000FF, 0);
         // The outline and its diagonal share the border colour, so the fill from (30, 10) is held
         // in the upper right triangle.
         ExtFloodFill(dc, 30, 10, 0x00FFFF, FLOODFILLBORDER);
         UseBrush(dc, BS_HATCHED, 0x00FF00, HS_HORIZONTAL);
         // This one spreads over pixels that still have the ground colour, so it stays outside the
         // rectangle.
         ExtFloodFill(dc, 60, 50, 0x800000, FLOODFILLSURFACE);
         UsePen(dc, PS_SOLID, 0xFFFFFF);
         UseBrush(dc, BS_SOLID, 0xC0C0C0, 0);
         Wedge(dc, 70, 30, 24, 30.0f, 100.0f, {2, 2});
         // Half a degree at radius 24 is an arc of about 0.2 pixels, so the wedge is hardly more
         // than a line.
         Wedge(dc, 70, 30, 24, 200.0f, 0.5f, {2, 2});
         LineTo(dc, 90, 60);  // from the position the wedges put back
       }},
      {"figures by points, mix and fill modes, copies within the surface",
       [](HDC dc) {
         Fill(dc, {0, 0, kW, kH}, 0x406080);
         UsePen(dc, PS_DASH, 0xFFFFFF);
         UseBrush(dc, BS_SOLID, 0x0000FF, 0);
         const POINT star[] = {{20, 2}, {32, 40}, {2, 14}, {38, 14}, {8, 40}};
         // WINDING also fills the star's middle, which ALTERNATE would leave open. Both rings
         // below run the same way round, so the inner triangle is filled too.
         SetPolyFillMode(dc, WINDING);
         Polygon(dc, star, 5);
         const POINT rings[] = {{44, 2}, {94, 2}, {94, 30}, {44, 30}, {54, 8}, {84, 8}, {84, 24}};
         const INT counts[] = {4, 3};
         PolyPolygon(dc, rings, counts, 2);
         const POINT curve[] = {{2, 60}, {20, 30}, {40, 70}, {60, 40}};
         PolyBezier(dc, curve, 4);
         // PolyBezier neither uses nor moves the position, so it is set to the curve's end for
         // PolylineTo to go on from.
         MoveToEx(dc, 60, 40, nullptr);
         const POINT more[] = {{70, 62}, {80, 40}, {94, 60}};
         PolylineTo(dc, more, 3);
         // From here the result depends on the pixels already there, so the replay must keep the
         // order of the calls.
         SetROP2(dc, R2_XORPEN);
         Polyline(dc, star, 5);
         Chord(dc, 40, 34, 70, 62, 70, 40, 40, 40);
         SetROP2(dc, R2_COPYPEN);
         BitBlt(dc, 50, 40, 30, 20, dc, 2, 2, SRCINVERT);
         // 40 source columns go into 20 below; this mode drops the surplus ones instead of
         // combining them.
         SetStretchBltMode(dc, COLORONCOLOR);
         StretchBlt(dc, 0, 44, -20, 20, dc, 44, 2, 40, 20, SRCCOPY);
         PatBlt(dc, 80, 0, 16, 16, PATINVERT);
       }},
  };
  for (const Case& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
    HGDIOBJ first = SelectObject(dc, bitmap);
    Trace.clear();
    // Switched on only after the bitmap is selected, so the text holds the case's drawing and none
    // of the set-up.
    TesseloTraceDrawing(Append, nullptr);
    c.draw(dc);
    TesseloTraceDrawing(nullptr, nullptr);

    cases::Case traced;
    std::string error;
    // The trace carries no surface size, so the line "size 96 64" is put before it.
    const std::string text = "size " + std::to_string(kW) + " " + std::to_string(kH) + "\n" + Trace;
    ASSERT_TRUE(cases::ParseCase(text, c.name, traced, error)) << error << "\n" << text;
    tesselo::image::Image replayed;
    ASSERT_TRUE(cases::RenderCase(traced, replayed, error)) << error;
    const uint32_t* drawn = TesseloBitmapPixels(bitmap, nullptr, nullptr);
    int differing = 0;
    for (int i = 0; i < kW * kH; ++i) differing += replayed.pixels[i] != drawn[i];
    EXPECT_EQ(differing, 0) << c.name << ":\n" << text;

    // Selecting stock objects releases the case's last pen and brush, so that Use can delete them.
    Use(dc, GetStockObject(BLACK_PEN));
    Use(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, first);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

TEST(DrawingTrace, WritesWhatCasesCannotDrawAsComments) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
  HGDIOBJ first = SelectObject(dc, bitmap);
  Trace.clear();
  TesseloTraceDrawing(Append, nullptr);
  // The count of 3 leaves out the terminator. The byte above ASCII and the quote are expected as
  // \xC9 and \x22, so the quote cannot end the quoted text early.
  TextOutA(dc, 2, 3, "A\xC9\"", 3);
  LOGBRUSH hatch{BS_HATCHED, 0xFF, HS_CROSS};
  HBRUSH brush = CreateBrushIndirect(&hatch);
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The path calls write nothing by themselves; the single line comes at StrokeAndFillPath, as
  // this path is no wedge.
  BeginPath(dc);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 20, 5);
  EndPath(dc);
  StrokeAndFillPath(dc);
  AngleArc(dc, 30, 30, 10, 0.0f, 90.0f);
  TesseloTraceDrawing(nullptr, nullptr);
  EXPECT_EQ(Trace,
            "# TextOutA 2 3 \"A\\xC9\\x22\" (not rendered by case files)\n"
            "# FillRect with a brush that is not solid (not rendered by case files)\n"
            "# StrokeAndFillPath of a path that case files cannot express\n"
            "# AngleArc outside a path (not rendered by case files)\n");
  SelectObject(dc, first);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Each context's path is its own to the trace, and a trace switched on while
// a path is open takes the path's calls as path calls, not as drawing.
TEST(DrawingTrace, FollowsEachContextsPath) {
  HDC dcs[2];
  HBITMAP bitmaps[2];
  HGDIOBJ firsts[2];
  for (int i = 0; i < 2; ++i) {
    dcs[i] = CreateCompatibleDC(nullptr);
    bitmaps[i] = CreateCompatibleBitmap(dcs[i], kW, kH);
    firsts[i] = SelectObject(dcs[i], bitmaps[i]);
  }
  const HDC a = dcs[0], b = dcs[1];
  // Opened before the trace is on. This path is never stroked, and the next BeginPath on b
  // discards it, so it adds nothing to the text.
  BeginPath(b);
  Trace.clear();
  TesseloTraceDrawing(Append, nullptr);
  LineTo(b, 40, 40);  // into b's path, not onto its bitmap
  EndPath(b);
  // Two wedges, call by call in turn on the two contexts.
  for (HDC dc : dcs) MoveToEx(dc, 30, 30, nullptr);
  for (HDC dc : dcs) BeginPath(dc);
  // The position is the centre, so AngleArc first joins it to the arc's start and the LineTo below
  // closes the wedge. Radii and angles differ so that mixed-up paths would show in the text.
  AngleArc(a, 30, 30, 20, 10.0f, 80.0f);
  AngleArc(b, 30, 30, 12, 200.0f, 45.0f);
  for (HDC dc : dcs) LineTo(dc, 30, 30);
  for (HDC dc : dcs) EndPath(dc);
  for (HDC dc : dcs) StrokeAndFillPath(dc);
  TesseloTraceDrawing(nullptr, nullptr);
  LineTo(a, 0, 0);  // not traced
  EXPECT_EQ(Trace,
            "MoveToEx 30 30\n"
            "MoveToEx 30 30\n"
            "Wedge 30 30 20 10 80\n"
            "Wedge 30 30 12 200 45\n");
  // A line drawn from (0, 0) to (40, 40) would pass through (36, 36). b's own wedge, from 200 to
  // 245 degrees, lies left of the centre and does not reach it.
  EXPECT_EQ(GetPixel(b, 36, 36), 0u) << "the line went into the path";
  for (int i = 0; i < 2; ++i) {
    SelectObject(dcs[i], firsts[i]);
    DeleteObject(bitmaps[i]);
    DeleteDC(dcs[i]);
  }
}

}  // namespace
