// Lines with one-pixel pens.
#include "brush.h"
#include "raster.h"

namespace gdi {

bool DrawLineTo(const Surface&, DrawState& st, int x, int y) {
  st.pos = {x, y};
  return true;
}

}  // namespace gdi
