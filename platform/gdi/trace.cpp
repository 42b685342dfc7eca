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

}  // namespace

bool Tracing() { return TheTrace().on.load(std::memory_order_relaxed); }

void TraceLine(const std::string& line) {
  Trace& t = TheTrace();
  std::lock_guard lock(t.mutex);
  if (t.sink) t.sink(t.user, line.c_str());
}

void TraceOp(const char* op, std::initializer_list<long long> args) {
  std::string line = op;
  for (long long a : args) line += " " + std::to_string(a);
  TraceLine(line);
}

void TraceWedge(int x, int y, DWORD r, float start, float sweep) {
  char line[160];
  std::snprintf(line, sizeof line, "Wedge %d %d %u %.9g %.9g", x, y, unsigned(r), double(start),
                double(sweep));
  TraceLine(line);
}

}  // namespace gdi

extern "C" void TesseloTraceDrawing(TesseloTraceSink sink, void* user) {
  gdi::Trace& t = gdi::TheTrace();
  std::lock_guard lock(t.mutex);
  t.sink = sink;
  t.user = user;
  t.on.store(sink != nullptr, std::memory_order_relaxed);
}
