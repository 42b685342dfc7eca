// Injected failures, armed by tests.
#include "../common/faults.h"

#include "tesselo_testing.h"

extern "C" void TesseloFailCall(const char* name, int nth) {
  tesselo::platform::ArmFailure(name, nth);
}
