// The driver at the bottom of every device context's chain: it draws each
// call with the rasterizer on the context's target, and tells the context
// what it changed.
#pragma once

#include "driver.h"

namespace tesselo::gdi {

// The one rasterizer driver, shared by every context (it keeps no state).
Driver& Rasterizer();

}  // namespace tesselo::gdi
