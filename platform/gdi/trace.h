// Writes the drawing calls made on memory device contexts as case-file
// lines, so that a program's drawing can be rendered by another renderer
// and compared. Off unless a program asks for it.
#pragma once

#include <windows.h>

#include <string>

namespace gdi {

// Whether a trace is being written; the calls below do nothing otherwise.
bool Tracing();
// Writes one line of the trace.
void TraceLine(const std::string& line);
// The case operations, with their arguments.
void TraceOp(const char* op, std::initializer_list<long long> args);
void TraceWedge(int x, int y, DWORD r, float start, float sweep);

}  // namespace gdi
