// Text in the layer's default font.
#include "raster.h"

namespace gdi {

bool DrawText(const Surface&, const DrawState&, int, int, const char*, int) { return true; }
bool MeasureText(const char*, int, SIZE*) { return false; }

}  // namespace gdi
