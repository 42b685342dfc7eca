// Ending a program a test started.
#pragma once

#include <sys/types.h>

namespace test_support {

// Asks the child to end (SIGTERM) and reaps it; if it has not ended within
// graceMs, ends it at once (SIGKILL).
void EndChild(pid_t pid, int graceMs);

}  // namespace test_support
