// The path recorder: linked above the rasterizer by BeginPath and out again
// by EndPath, it keeps moves, lines and angle arcs in the context's path
// instead of drawing them.
#pragma once

#include "driver.h"

namespace tesselo::gdi {

class PathRecorder final : public Driver {
 public:
  PathRecorder() : Driver(Rank::Path) {}

  bool MoveTo(DcObject& dc, int x, int y) override;
  bool LineTo(DcObject& dc, int x, int y) override;
  bool AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) override;
  bool BeginPath(DcObject& dc) override;
  bool EndPath(DcObject& dc) override;
  bool StrokeAndFillPath(DcObject& dc) override;
};

}  // namespace tesselo::gdi
