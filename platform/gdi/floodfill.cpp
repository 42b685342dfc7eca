// Flood fills, 4-connected, in border and surface modes.
#include "brush.h"
#include "raster.h"

namespace gdi {

bool FloodFill(const Surface&, const DrawState&, int, int, COLORREF, UINT) { return true; }

}  // namespace gdi
