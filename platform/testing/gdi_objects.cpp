// The rasterizer's live objects, counted for leak tests.
#include "../gdi/objects.h"
#include "tesselo_testing.h"

extern "C" size_t TesseloLiveGdiObjects(void) { return tesselo::gdi::LiveObjectCount(); }
