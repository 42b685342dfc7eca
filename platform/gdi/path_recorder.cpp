#include "path_recorder.h"

#include "dc.h"
#include "path.h"

namespace tesselo::gdi {

bool PathRecorder::MoveTo(DcObject& dc, int x, int y) {
  // A move that no longer fits is dropped; the position moved all the same.
  if (dc.path.points.size() < Path::kMaxPoints)
    dc.path.points.push_back({double(x), double(y), PathPoint::MoveTo});
  return true;
}

bool PathRecorder::LineTo(DcObject& dc, int x, int y) {
  return PathLineTo(dc.path, dc.state.pos, x, y);
}

bool PathRecorder::AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) {
  return PathAngleArc(dc.path, dc.state.pos, x, y, r, start, sweep);
}

// A path begun again while open starts afresh.
bool PathRecorder::BeginPath(DcObject& dc) {
  dc.path.phase = Path::Phase::Open;
  dc.path.points.clear();
  dc.path.points.push_back({double(dc.state.pos.x), double(dc.state.pos.y), PathPoint::MoveTo});
  return true;
}

bool PathRecorder::EndPath(DcObject& dc) {
  dc.path.phase = Path::Phase::Closed;
  dc.Unlink(*this);
  return true;
}

// An open path is not drawn: it must be ended first.
bool PathRecorder::StrokeAndFillPath(DcObject&) { return false; }

}  // namespace tesselo::gdi
