/*
 * Turns drawing calls into text lines for a sink and then hands each call, arguments unchanged, to
 * the base Driver, whose result the caller gets. A line goes out before the drawing is done, so it
 * records what was asked for, not whether it succeeded. Most calls map straight to one line
 * through the helpers at the top. Paths are different: BeginPath, MoveTo, LineTo and AngleArc only
 * update path_, and StrokeAndFillPath later decides from it what single line to write.
 * SetTraceSink installs the sink and the TraceOn flag; the driver's methods do not test the flag
 * themselves.
 */
#include "trace.h"

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "../common/callback.h"
#include "dc.h"

namespace tesselo::gdi {
namespace {

// The trace sink: set by SetTraceSink, called by the threads that draw, a
// line at a time. TraceOn tells whether it is set.
platform::SharedCallback<TraceSink>& TheTrace() {
  return platform::SharedCallback<TraceSink>::Of<struct TraceTag>();
}

// The sink gets a pointer into the caller's string, which dies soon after the call, so a sink that
// keeps lines must copy them.
void TraceLine(const std::string& line) { TheTrace().CallAlone(line.c_str()); }

// One argument of a case operation: a number, or a colour written in hex.
struct TraceArg {
  // Left implicit so that a braced list can mix int, LONG, UINT and DWORD. Widening to long long
  // keeps large unsigned values positive: a DWORD of 0xFFFFFFFF is written 4294967295, not -1.
  TraceArg(long long v) : value(v) {}
  long long value;
  bool hex = false;
};
// Also used for raster operation codes and colour keys, for the sake of the hex form. The value is
// printed in COLORREF order, so pure red comes out as 0x0000FF.
TraceArg TraceColor(COLORREF c) {
  TraceArg a(c);
  a.hex = true;
  return a;
}

void TraceArgs(const char* op, std::span<const TraceArg> args) {
  std::string line = op;
  for (const TraceArg& a : args) {
    // The longest number, the lowest long long with its leading space, takes 21 characters and the
    // terminator, so 32 is enough.
    char number[32];
    std::snprintf(number, sizeof number, a.hex ? " 0x%06llX" : " %lld", a.value);
    line += number;
  }
  TraceLine(line);
}

void TraceOp(const char* op, std::initializer_list<TraceArg> args) {
  // The span points into the braced list's temporary array, which lives only until the calling
  // statement ends; nothing may keep it.
  TraceArgs(op, std::span<const TraceArg>(args.begin(), args.size()));
}

// An operation of points: its count first, or its polygons' counts.
void TracePoints(const char* op, std::span<const INT> counts, std::span<const POINT> points) {
  std::string line = op;
  auto add = [&](long long v) { line += " " + std::to_string(v); };
  // Empty counts mean one run of points, whose size is written instead: (0,0) (10,0) (10,5) under
  // "Polygon" gives "Polygon 3 0 0 10 0 10 5".
  if (counts.empty())
    add(static_cast<long long>(points.size()));
  else
    for (INT c : counts) add(c);
  for (const POINT& p : points) add(p.x), add(p.y);
  TraceLine(line);
}

// A copy from another bitmap, which case files cannot name: a comment. One
// from the context's own pixels is bitmap 0.
void TraceCopy(const DcObject& dc, const DcObject& source, const char* op,
               std::initializer_list<TraceArg> before, std::initializer_list<TraceArg> after) {
  // Compares the context objects themselves, by address.
  if (&source != &dc) {
    TraceLine(std::string("# ") + op + " from another bitmap (not rendered by case files)");
    return;
  }
  std::vector<TraceArg> args(before);
  // The bitmap number sits between the destination and the source arguments, as in "BitBlt 10 20
  // 30 40 0 5 6 0xCC0020" for a copy from (5, 6).
  args.emplace_back(0);
  args.insert(args.end(), after.begin(), after.end());
  TraceArgs(op, args);
}

void TraceWedge(int x, int y, DWORD r, float start, float sweep) {
  char line[160];
  // Nine significant digits are enough to read back exactly the same float, so the angles lose
  // nothing in the text.
  std::snprintf(line, sizeof line, "Wedge %d %d %u %.9g %.9g", x, y, unsigned(r), double(start),
                double(sweep));
  TraceLine(line);
}

// Reads exactly count bytes and looks for no terminator; a count of 0 gives empty quotes without
// touching text.
void TraceText(int x, int y, const char* text, int count) {
  std::string line = "# TextOutA " + std::to_string(x) + " " + std::to_string(y) + " \"";
  for (int i = 0; i < count; ++i) {
    // Without the unsigned step a byte such as 0xE0 could be negative where char is signed, and
    // %02X would print it with eight digits.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Quotes and backslashes are escaped too, so the closing quote stays unambiguous; a zero byte
    // becomes \x00 and cannot cut the line short at the sink.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      line += char(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      line += escape;
    }
  }
  TraceLine(line + "\" (not rendered by case files)");
}

// True only between the start and the end of a path. Once it is ended, moves and lines are written
// as ordinary calls again.
bool InPath(const DcObject& dc) { return dc.path.phase == Path::Phase::Open; }

}  // namespace

std::atomic<bool> TraceOn{false};

void TraceDriver::SelectPen(DcObject& dc, const PenState& pen) {
  TraceOp("Pen", {pen.style, pen.width, TraceColor(pen.color)});
  Driver::SelectPen(dc, pen);
}

void TraceDriver::SelectBrush(DcObject& dc, const BrushState& brush) {
  // The brush's bkColor and bkMode are left out; the background reaches the trace through the
  // SetBkColor and SetBkMode lines.
  TraceOp("Brush", {brush.style, TraceColor(brush.color), brush.hatch});
  Driver::SelectBrush(dc, brush);
}

void TraceDriver::SetBkColor(DcObject& dc, COLORREF color) {
  TraceOp("SetBkColor", {TraceColor(color)});
  Driver::SetBkColor(dc, color);
}

void TraceDriver::SetBkMode(DcObject& dc, int mode) {
  TraceOp("SetBkMode", {mode});
  Driver::SetBkMode(dc, mode);
}

void TraceDriver::SetTextColor(DcObject& dc, COLORREF color) {
  TraceOp("SetTextColor", {TraceColor(color)});
  Driver::SetTextColor(dc, color);
}

bool TraceDriver::MoveTo(DcObject& dc, int x, int y) {
  // The centre of a wedge is the position held when the path began, so a move inside the path
  // rules the wedge out, even one to the same point.
  if (InPath(dc))
    path_.wedge = false;
  else
    TraceOp("MoveToEx", {x, y});
  return Driver::MoveTo(dc, x, y);
}

bool TraceDriver::LineTo(DcObject& dc, int x, int y) {
  // Only a line to the arc's centre, after exactly one arc, keeps the wedge. The line is not
  // required: the flag starts true and only a misfit clears it, so a path ending right after its
  // arc passes too.
  if (InPath(dc))
    path_.wedge = path_.wedge && path_.arcs == 1 && x == path_.x && y == path_.y;
  else
    TraceOp("LineTo", {x, y});
  return Driver::LineTo(dc, x, y);
}

bool TraceDriver::Rectangle(DcObject& dc, int x1, int y1, int x2, int y2) {
  TraceOp("Rectangle", {x1, y1, x2, y2});
  return Driver::Rectangle(dc, x1, y1, x2, y2);
}

bool TraceDriver::Ellipse(DcObject& dc, int x1, int y1, int x2, int y2) {
  TraceOp("Ellipse", {x1, y1, x2, y2});
  return Driver::Ellipse(dc, x1, y1, x2, y2);
}

bool TraceDriver::RoundRect(DcObject& dc, int x1, int y1, int x2, int y2, int w, int h) {
  TraceOp("RoundRect", {x1, y1, x2, y2, w, h});
  return Driver::RoundRect(dc, x1, y1, x2, y2, w, h);
}

bool TraceDriver::Arc(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                      int y4) {
  TraceOp("Arc", {x1, y1, x2, y2, x3, y3, x4, y4});
  return Driver::Arc(dc, x1, y1, x2, y2, x3, y3, x4, y4);
}

bool TraceDriver::Pie(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                      int y4) {
  TraceOp("Pie", {x1, y1, x2, y2, x3, y3, x4, y4});
  return Driver::Pie(dc, x1, y1, x2, y2, x3, y3, x4, y4);
}

bool TraceDriver::Chord(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                        int y4) {
  TraceOp("Chord", {x1, y1, x2, y2, x3, y3, x4, y4});
  return Driver::Chord(dc, x1, y1, x2, y2, x3, y3, x4, y4);
}

bool TraceDriver::PolyPolygon(DcObject& dc, std::span<const POINT> points,
                              std::span<const INT> counts) {
  // A single polygon passes no counts, so its point count comes from points. Several put the
  // number of polygons into the name: counts of 3 and 4 start the line "PolyPolygon 2 3 4".
  if (counts.size() == 1)
    TracePoints("Polygon", {}, points);
  else
    TracePoints(("PolyPolygon " + std::to_string(counts.size())).c_str(), counts, points);
  return Driver::PolyPolygon(dc, points, counts);
}

bool TraceDriver::Polyline(DcObject& dc, std::span<const POINT> points, bool bezier) {
  TracePoints(bezier ? "PolyBezier" : "Polyline", {}, points);
  return Driver::Polyline(dc, points, bezier);
}

bool TraceDriver::PolylineTo(DcObject& dc, std::span<const POINT> points, bool bezier) {
  TracePoints(bezier ? "PolyBezierTo" : "PolylineTo", {}, points);
  return Driver::PolylineTo(dc, points, bezier);
}

void TraceDriver::SetPolyFillMode(DcObject& dc, int mode) {
  TraceOp("SetPolyFillMode", {mode});
  Driver::SetPolyFillMode(dc, mode);
}

void TraceDriver::SetROP2(DcObject& dc, int mode) {
  TraceOp("SetROP2", {mode});
  Driver::SetROP2(dc, mode);
}

void TraceDriver::SetStretchBltMode(DcObject& dc, int mode) {
  TraceOp("SetStretchBltMode", {mode});
  Driver::SetStretchBltMode(dc, mode);
}

bool TraceDriver::BitBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source,
                         int sx, int sy, DWORD rop) {
  TraceCopy(dc, source, "BitBlt", {x, y, width, height}, {sx, sy, TraceColor(rop)});
  return Driver::BitBlt(dc, x, y, width, height, source, sx, sy, rop);
}

bool TraceDriver::PatBlt(DcObject& dc, int x, int y, int width, int height, DWORD rop) {
  TraceOp("PatBlt", {x, y, width, height, TraceColor(rop)});
  return Driver::PatBlt(dc, x, y, width, height, rop);
}

bool TraceDriver::StretchBlt(DcObject& dc, int x, int y, int width, int height,
                             const DcObject& source, int sx, int sy, int sw, int sh, DWORD rop) {
  TraceCopy(dc, source, "StretchBlt", {x, y, width, height}, {sx, sy, sw, sh, TraceColor(rop)});
  return Driver::StretchBlt(dc, x, y, width, height, source, sx, sy, sw, sh, rop);
}

bool TraceDriver::TransparentBlt(DcObject& dc, int x, int y, int width, int height,
                                 const DcObject& source, int sx, int sy, int sw, int sh, UINT key) {
  TraceCopy(dc, source, "TransparentBlt", {x, y, width, height}, {sx, sy, sw, sh, TraceColor(key)});
  return Driver::TransparentBlt(dc, x, y, width, height, source, sx, sy, sw, sh, key);
}

// Case files have no blend: a comment.
bool TraceDriver::AlphaBlend(DcObject& dc, int x, int y, int width, int height,
                             const DcObject& source, int sx, int sy, int sw, int sh,
                             BLENDFUNCTION blend) {
  // Only the destination box is noted; the source box and the blend settings are not in the line.
  TraceLine("# AlphaBlend " + std::to_string(x) + " " + std::to_string(y) + " " +
            std::to_string(width) + " " + std::to_string(height) + " (not rendered by case files)");
  return Driver::AlphaBlend(dc, x, y, width, height, source, sx, sy, sw, sh, blend);
}

bool TraceDriver::AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) {
  if (InPath(dc)) {
    // Must test arcs before it is incremented below. A second arc finds it at 1 and clears the
    // flag for good, so the values it overwrites are never written as a wedge.
    path_.wedge = path_.wedge && path_.arcs == 0 && x == path_.begin.x && y == path_.begin.y;
    ++path_.arcs;
    path_.x = x;
    path_.y = y;
    path_.r = r;
    path_.start = start;
    path_.sweep = sweep;
  } else {
    TraceLine("# AngleArc outside a path (not rendered by case files)");
  }
  return Driver::AngleArc(dc, x, y, r, start, sweep);
}

COLORREF TraceDriver::SetPixel(DcObject& dc, int x, int y, COLORREF color) {
  TraceOp("SetPixel", {x, y, TraceColor(color)});
  return Driver::SetPixel(dc, x, y, color);
}

bool TraceDriver::FloodFill(DcObject& dc, int x, int y, COLORREF color, UINT mode) {
  TraceOp("ExtFloodFill", {x, y, TraceColor(color), mode});
  return Driver::FloodFill(dc, x, y, color, mode);
}

bool TraceDriver::FillRect(DcObject& dc, const RECT& r, const BrushState& brush) {
  // This brush comes with the call instead of being selected, so no Brush line describes it and
  // the colour has to stand in this one.
  if (brush.style == BS_SOLID)
    TraceOp("FillRect", {r.left, r.top, r.right, r.bottom, TraceColor(brush.color)});
  else
    TraceLine("# FillRect with a brush that is not solid (not rendered by case files)");
  return Driver::FillRect(dc, r, brush);
}

bool TraceDriver::TextOut(DcObject& dc, int x, int y, const char* text, int count) {
  TraceText(x, y, text, count);
  return Driver::TextOut(dc, x, y, text, count);
}

bool TraceDriver::BeginPath(DcObject& dc) {
  path_ = PathTrace{};
  // Taken before the call goes down, this is the point that the arc's centre has to match.
  path_.begin = dc.state.pos;
  return Driver::BeginPath(dc);
}

// Only an ended path is drawn, so only an ended one is written.
bool TraceDriver::StrokeAndFillPath(DcObject& dc) {
  // Checked before handing the call on, since drawing a path uses it up.
  if (dc.path.phase == Path::Phase::Closed) {
    // The arc count matters as well as the flag, which is still true for a path with nothing in
    // it.
    if (path_.arcs == 1 && path_.wedge)
      TraceWedge(path_.x, path_.y, path_.r, path_.start, path_.sweep);
    else
      TraceLine("# StrokeAndFillPath of a path that case files cannot express");
  }
  return Driver::StrokeAndFillPath(dc);
}

void SetTraceSink(TraceSink sink, void* user) {
  TheTrace().Set(sink, user);
  // Relaxed order is enough for a plain on/off hint, but a thread that is drawing may notice the
  // change slightly late.
  TraceOn.store(sink != nullptr, std::memory_order_relaxed);
}

}  // namespace tesselo::gdi
