// The drawing trace's switch, for tests that render a program's drawing
// again from its case lines.
#include "../gdi/trace.h"
#include "tesselo_testing.h"

extern "C" void TesseloTraceDrawing(TesseloTraceSink sink, void* user) {
  tesselo::gdi::SetTraceSink(sink, user);
}
