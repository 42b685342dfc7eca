// Injected failures of named platform calls, for tests of start-up paths.
#pragma once

namespace platform {

// True when the call `name` (e.g. "CreateCompatibleDC") was armed to fail
// at this call; consumes the arming. Costs one atomic load when nothing is armed.
bool CallFails(const char* name);

}  // namespace platform
