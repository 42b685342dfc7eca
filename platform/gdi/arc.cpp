// Arcs and pies of an ellipse between two rays.
#include "brush.h"
#include "raster.h"

namespace gdi {

bool DrawArc(const Surface&, const DrawState&, int, int, int, int, int, int, int, int) {
  return true;
}
bool DrawPie(const Surface&, const DrawState&, int, int, int, int, int, int, int, int) {
  return true;
}

}  // namespace gdi
