// Ellipses and rounded rectangles.
#include "brush.h"
#include "raster.h"

namespace gdi {

bool DrawEllipse(const Surface&, const DrawState&, int, int, int, int) { return true; }
bool DrawRoundRect(const Surface&, const DrawState&, int, int, int, int, int, int) { return true; }

}  // namespace gdi
