// Paths: recording lines and angle arcs, then stroking and filling them.
#include "path.h"

#include "brush.h"
#include "raster.h"

namespace gdi {

bool PathAngleArc(Path&, POINT&, int, int, DWORD, float, float) { return true; }
void PathLineTo(Path& path, POINT& pos, int x, int y) {
  path.points.push_back({double(x), double(y), PathPoint::LineTo});
  pos = {x, y};
}
bool StrokeAndFill(const Surface&, const DrawState&, const Path&) { return true; }

}  // namespace gdi
