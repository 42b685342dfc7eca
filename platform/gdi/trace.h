// Writes the drawing calls made on memory device contexts as case-file
// lines, so that a program's drawing can be rendered by another renderer
// and compared. Off unless a program asks for it.
//
// Pens and brushes are written when they are selected, as the layer took
// them. A path becomes a `Wedge` line when it is the one case files know
// (a move to the centre, an angle arc, a line back to the centre); other
// paths, and text, come as comments.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "surface.h"

namespace gdi {

// Whether a trace is being written; the calls below do nothing otherwise.
bool Tracing();
// Writes one line of the trace.
void TraceLine(const std::string& line);

// One argument of a case operation: a number, or a colour written in hex.
struct TraceArg {
  TraceArg(long long v) : value(v) {}
  long long value;
  bool hex = false;
};
inline TraceArg TraceColor(COLORREF c) {
  TraceArg a(c);
  a.hex = true;
  return a;
}

// The case operations, with their arguments.
void TraceOp(const char* op, std::initializer_list<TraceArg> args);
void TracePen(const PenState& pen);
void TraceBrush(const BrushState& brush);
void TraceText(int x, int y, const char* text, int count);

// The path being recorded by the tracing thread.
void TracePathBegin(POINT pos);
void TracePathMove();
void TracePathLine(int x, int y);
void TracePathArc(int x, int y, DWORD r, float start, float sweep);
void TracePathStroke();

}  // namespace gdi
