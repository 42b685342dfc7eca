// Injected failures of named platform calls, for tests of start-up paths.
#pragma once

#include <atomic>

namespace tesselo::platform {

// Whether any call is armed to fail. Owned by faults.cpp, which sets it as
// calls are armed and their failures spent; read by every armed call.
extern std::atomic<bool> AnyCallArmed;

// CallFails once some call is armed.
bool ArmedCallFails(const char* name);

// True when the call `name` (e.g. "CreateCompatibleDC") was armed to fail
// at this call; consumes the arming. Costs one atomic load when nothing is armed.
inline bool CallFails(const char* name) {
  return AnyCallArmed.load(std::memory_order_acquire) && ArmedCallFails(name);
}

// Makes the `nth` (1 = the next) call of `name` fail once; nothing for a null
// name or nth < 1. Armed by the tests' TesseloFailCall.
void ArmFailure(const char* name, int nth);

}  // namespace tesselo::platform
