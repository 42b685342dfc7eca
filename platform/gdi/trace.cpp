#include "trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "tesselo_platform.h"

namespace gdi {
namespace {

// The trace sink. Owned by this file; set by TesseloTraceDrawing, used by
// the thread that draws.
struct Trace {
  std::mutex mutex;
  std::atomic<bool> on{false};
  TesseloTraceSink sink = nullptr;
  void* user = nullptr;
};

Trace& TheTrace() {
  static Trace* trace = new Trace;
  return *trace;
}

// The path a thread is recording, as far as a case line can say it. Owned
// by that thread.
struct PathTrace {
  int arcs = 0;
  bool wedge = true;  // still a move, one arc and lines back to the centre
  POINT begin = {0, 0};
  int x = 0, y = 0;
  DWORD r = 0;
  float start = 0, sweep = 0;
};
thread_local PathTrace CurrentPath;

void TraceWedge(int x, int y, DWORD r, float start, float sweep) {
  char line[160];
  std::snprintf(line, sizeof line, "Wedge %d %d %u %.9g %.9g", x, y, unsigned(r), double(start),
                double(sweep));
  TraceLine(line);
}

}  // namespace

bool Tracing() { return TheTrace().on.load(std::memory_order_relaxed); }

void TraceLine(const std::string& line) {
  Trace& t = TheTrace();
  std::lock_guard lock(t.mutex);
  if (t.sink) t.sink(t.user, line.c_str());
}

void TraceOp(const char* op, std::initializer_list<TraceArg> args) {
  std::string line = op;
  for (const TraceArg& a : args) {
    char number[32];
    std::snprintf(number, sizeof number, a.hex ? " 0x%06llX" : " %lld", a.value);
    line += number;
  }
  TraceLine(line);
}

void TracePen(const PenState& pen) {
  TraceOp("Pen", {pen.style, pen.width, TraceColor(pen.color)});
}

void TraceBrush(const BrushState& brush) {
  TraceOp("Brush", {brush.style, TraceColor(brush.color), brush.hatch});
}

void TraceText(int x, int y, const char* text, int count) {
  std::string line = "# TextOutA " + std::to_string(x) + " " + std::to_string(y) + " \"";
  for (int i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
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

void TracePathBegin(POINT pos) {
  CurrentPath = PathTrace{};
  CurrentPath.begin = pos;
}

void TracePathMove() { CurrentPath.wedge = false; }

void TracePathLine(int x, int y) {
  PathTrace& p = CurrentPath;
  p.wedge = p.wedge && p.arcs == 1 && x == p.x && y == p.y;
}

void TracePathArc(int x, int y, DWORD r, float start, float sweep) {
  PathTrace& p = CurrentPath;
  p.wedge = p.wedge && p.arcs == 0 && x == p.begin.x && y == p.begin.y;
  ++p.arcs;
  p.x = x;
  p.y = y;
  p.r = r;
  p.start = start;
  p.sweep = sweep;
}

void TracePathStroke() {
  const PathTrace& p = CurrentPath;
  if (p.arcs == 1 && p.wedge)
    TraceWedge(p.x, p.y, p.r, p.start, p.sweep);
  else
    TraceLine("# StrokeAndFillPath of a path that case files cannot express");
}

}  // namespace gdi

extern "C" void TesseloTraceDrawing(TesseloTraceSink sink, void* user) {
  gdi::Trace& t = gdi::TheTrace();
  std::lock_guard lock(t.mutex);
  t.sink = sink;
  t.user = user;
  t.on.store(sink != nullptr, std::memory_order_relaxed);
}
