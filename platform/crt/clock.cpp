// Sleep, the tick count and the calendar clock, real or virtual.
#include "clock.h"

#include <process.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "controls.h"
#include "threads.h"

namespace {

// How long a virtual Sleep waits for the layers above to catch up.
constexpr int kIdleWaitMs = 5000;

// The clock. Owned by this file; process-wide and never destroyed, so a
// drawing thread that sleeps while the process exits still finds it.
struct Clock {
  std::atomic<bool> virtualOn{false};
  std::atomic<int64_t> startSeconds{0};
  std::atomic<int64_t> virtualMs{0};
  std::mutex hookMutex;  // guards hook and user
  void (*hook)(void*) = nullptr;
  void* user = nullptr;
  // Set by the layers above (clock.h); each only ever to its one routine.
  std::atomic<void (*)()> beforeSleep{nullptr};
  std::atomic<void (*)(int)> beforeVirtualSleep{nullptr};
  std::atomic<void (*)()> afterVirtualSleep{nullptr};
};

// The length of the virtual Sleep whose hook runs on this thread.
thread_local int64_t SleepingMs = 0;

Clock& TheClock() {
  static Clock* clock = new Clock;
  return *clock;
}

int64_t RealNow(clockid_t id, int64_t* nanos) {
  timespec ts{};
  clock_gettime(id, &ts);
  if (nanos) *nanos = ts.tv_nsec;
  return ts.tv_sec;
}

void VirtualSleep(Clock& c, DWORD ms) {
  if (auto wait = c.beforeVirtualSleep.load(std::memory_order_acquire)) wait(kIdleWaitMs);
  void (*hook)(void*);
  void* user;
  {
    std::lock_guard lock(c.hookMutex);
    hook = c.hook;
    user = c.user;
  }
  SleepingMs = ms;
  if (hook) hook(user);
  c.virtualMs.fetch_add(ms, std::memory_order_acq_rel);
  if (auto after = c.afterVirtualSleep.load(std::memory_order_acquire)) after();
}

}  // namespace

void tesselo::platform::SetBeforeSleep(void (*routine)()) {
  TheClock().beforeSleep.store(routine, std::memory_order_release);
}

void tesselo::platform::SetBeforeVirtualSleep(void (*routine)(int timeoutMs)) {
  TheClock().beforeVirtualSleep.store(routine, std::memory_order_release);
}

void tesselo::platform::SetAfterVirtualSleep(void (*routine)()) {
  TheClock().afterVirtualSleep.store(routine, std::memory_order_release);
}

bool tesselo::platform::VirtualClockOn() {
  return TheClock().virtualOn.load(std::memory_order_acquire);
}

extern "C" {

void WINAPI Sleep(DWORD milliseconds) {
  Clock& c = TheClock();
  if (auto before = c.beforeSleep.load(std::memory_order_acquire)) before();
  if (c.virtualOn.load(std::memory_order_acquire))
    VirtualSleep(c, milliseconds);
  else
    tesselo::platform::SleepThisThread(milliseconds);
}

ULONGLONG WINAPI GetTickCount64(void) {
  Clock& c = TheClock();
  if (c.virtualOn.load(std::memory_order_acquire))
    return static_cast<ULONGLONG>(c.virtualMs.load(std::memory_order_acquire));
  int64_t nanos = 0;
  int64_t seconds = RealNow(CLOCK_MONOTONIC, &nanos);
  return static_cast<ULONGLONG>(seconds * 1000 + nanos / 1000000);
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

time_t TesseloTime(time_t* out) {
  Clock& c = TheClock();
  int64_t now = c.virtualOn.load(std::memory_order_acquire)
                    ? c.startSeconds.load(std::memory_order_acquire) +
                          c.virtualMs.load(std::memory_order_acquire) / 1000
                    : RealNow(CLOCK_REALTIME, nullptr);
  if (out) *out = static_cast<time_t>(now);
  return static_cast<time_t>(now);
}

void TesseloUseVirtualClock(int64_t startSeconds) {
  Clock& c = TheClock();
  c.startSeconds.store(startSeconds, std::memory_order_release);
  c.virtualMs.store(0, std::memory_order_release);
  c.virtualOn.store(true, std::memory_order_release);
}

int64_t TesseloVirtualMilliseconds(void) {
  return TheClock().virtualMs.load(std::memory_order_acquire);
}

int64_t TesseloSleepingMilliseconds(void) { return SleepingMs; }

void TesseloSetSleepHook(void (*hook)(void* user), void* user) {
  Clock& c = TheClock();
  std::lock_guard lock(c.hookMutex);
  c.hook = hook;
  c.user = user;
}

}  // extern "C"
