// Time in the tests: the monotonic clock, a plain sleep, and a bounded wait
// for a condition, which tests use in the place of a fixed sleep before
// they look.
#pragma once

#include <functional>

namespace test_support {

// Milliseconds on the monotonic clock.
long long NowMs();
void SleepMs(int ms);

// Looks every `everyMs` until done() holds or timeoutMs have passed; whether
// it held (it is asked once more at the end).
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int everyMs = 10);

}  // namespace test_support
