// The observer of InvalidateRect calls, for tests of what the library asks
// to be painted.
#include "../window/window.h"
#include "tesselo_testing.h"

extern "C" void TesseloSetInvalidateObserver(TesseloInvalidateObserver observer, void* user) {
  tesselo::platform::SetInvalidateObserver(observer, user);
}
