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

#include <atomic>

#include "driver.h"
#include "surface.h"

namespace tesselo::gdi {

// Whether a trace is being written. Owned by trace.cpp, set by the trace
// switch, read as every call on a memory context begins.
extern std::atomic<bool> TraceOn;
inline bool Tracing() { return TraceOn.load(std::memory_order_relaxed); }
// The trace switch: sink(user, line) gets each line from now on; null stops
// the trace. Set by the tests' TesseloTraceDrawing.
using TraceSink = void (*)(void* user, const char* line);
void SetTraceSink(TraceSink sink, void* user);
// The trace as a driver: linked on top of every memory context while a trace
// is being written, it writes each call as it comes and hands it on.
class TraceDriver final : public Driver {
 public:
  TraceDriver() : Driver(Rank::Trace) {}

  void SelectPen(DcObject& dc, const PenState& pen) override;
  void SelectBrush(DcObject& dc, const BrushState& brush) override;
  void SetBkColor(DcObject& dc, COLORREF color) override;
  void SetBkMode(DcObject& dc, int mode) override;
  void SetTextColor(DcObject& dc, COLORREF color) override;
  bool MoveTo(DcObject& dc, int x, int y) override;
  bool LineTo(DcObject& dc, int x, int y) override;
  bool Rectangle(DcObject& dc, int x1, int y1, int x2, int y2) override;
  bool Ellipse(DcObject& dc, int x1, int y1, int x2, int y2) override;
  bool RoundRect(DcObject& dc, int x1, int y1, int x2, int y2, int w, int h) override;
  bool Arc(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  bool Pie(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  bool Chord(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  bool PolyPolygon(DcObject& dc, std::span<const POINT> points,
                   std::span<const INT> counts) override;
  bool Polyline(DcObject& dc, std::span<const POINT> points, bool bezier) override;
  bool PolylineTo(DcObject& dc, std::span<const POINT> points, bool bezier) override;
  void SetPolyFillMode(DcObject& dc, int mode) override;
  void SetROP2(DcObject& dc, int mode) override;
  void SetStretchBltMode(DcObject& dc, int mode) override;
  bool BitBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
              int sy, DWORD rop) override;
  bool PatBlt(DcObject& dc, int x, int y, int width, int height, DWORD rop) override;
  bool StretchBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
                  int sy, int sw, int sh, DWORD rop) override;
  bool TransparentBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source,
                      int sx, int sy, int sw, int sh, UINT key) override;
  bool AlphaBlend(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
                  int sy, int sw, int sh, BLENDFUNCTION blend) override;
  bool AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) override;
  COLORREF SetPixel(DcObject& dc, int x, int y, COLORREF color) override;
  bool FloodFill(DcObject& dc, int x, int y, COLORREF color, UINT mode) override;
  bool FillRect(DcObject& dc, const RECT& r, const BrushState& brush) override;
  bool TextOut(DcObject& dc, int x, int y, const char* text, int count) override;
  bool BeginPath(DcObject& dc) override;
  bool StrokeAndFillPath(DcObject& dc) override;

 private:
  // The context's open path, as far as a case line can say it.
  struct PathTrace {
    int arcs = 0;
    bool wedge = true;  // still a move, one arc and lines back to the centre
    POINT begin = {0, 0};
    int x = 0, y = 0;
    DWORD r = 0;
    float start = 0, sweep = 0;
  };
  PathTrace path_;
};

}  // namespace tesselo::gdi
