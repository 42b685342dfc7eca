/*
 * Gives the tests a clock that never goes back and a polling wait whose deadline is fixed once at
 * the start.
 */
#include "wait.h"

#include <chrono>
#include <thread>

namespace test_support {

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int everyMs) {
  const long long deadline = NowMs() + timeoutMs;
  while (!done()) {
    // The condition may have come true during the last sleep.
    if (NowMs() >= deadline) return done();
    SleepMs(everyMs);
  }
  return true;
}

}  // namespace test_support
