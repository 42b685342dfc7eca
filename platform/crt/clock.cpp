// Sleep, the tick count and the calendar clock, real or virtual.
#include <process.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "../window/present.h"
#include "tesselo_platform.h"
#include "threads.h"

namespace {

// How long a virtual Sleep waits for the window's thread to catch up.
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
};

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
  TesseloHeadlessWaitIdle(kIdleWaitMs);
  void (*hook)(void*);
  void* user;
  {
    std::lock_guard lock(c.hookMutex);
    hook = c.hook;
    user = c.user;
  }
  if (hook) hook(user);
  c.virtualMs.fetch_add(ms, std::memory_order_acq_rel);
}

}  // namespace

extern "C" {

// The windows this thread drew on are shown before it sleeps.
void WINAPI Sleep(DWORD milliseconds) {
  platform::AnnounceMarks();
  Clock& c = TheClock();
  if (c.virtualOn.load(std::memory_order_acquire))
    VirtualSleep(c, milliseconds);
  else
    platform::SleepThisThread(milliseconds);
}

DWORD WINAPI GetTickCount(void) {
  Clock& c = TheClock();
  if (c.virtualOn.load(std::memory_order_acquire))
    return static_cast<DWORD>(c.virtualMs.load(std::memory_order_acquire));
  int64_t nanos = 0;
  int64_t seconds = RealNow(CLOCK_MONOTONIC, &nanos);
  return static_cast<DWORD>(seconds * 1000 + nanos / 1000000);
}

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

void TesseloSetSleepHook(void (*hook)(void* user), void* user) {
  Clock& c = TheClock();
  std::lock_guard lock(c.hookMutex);
  c.hook = hook;
  c.user = user;
}

}  // extern "C"
