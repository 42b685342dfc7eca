// One watchdog thread for the process, started by the first wait. Every
// wait has the same limit, so a wait that starts never ends before those
// started earlier: the watchdog sleeps until the earliest running wait's
// end, or while none runs until the end the last wait had, and is woken only
// when a wait starts after that passed. So waits that come often (a frame's
// presents) wake it about once a limit, not once each.
#include "server_wait.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "errors.h"

namespace tesselo::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

struct Slot;

// The threads' waits; owned by this file, never freed (the watchdog runs
// until the process ends). Guarded by `mutex`.
struct Watch {
  std::mutex mutex;
  std::condition_variable started;
  std::vector<Slot*> slots;
  int running = 0;
  Clock::time_point lastEnd;  // the end of the wait that started last
  bool idle = false;          // the watchdog waits to be woken
};

Watch& TheWatch();

// One thread's wait.
struct Slot {
  int depth = 0;  // nesting; only the thread itself looks at it
  // Guarded by the watch's mutex:
  bool waiting = false;
  Clock::time_point end;
  const char* line = nullptr;
  bool listed = false;
  ~Slot() {
    if (!listed) return;
    Watch& w = TheWatch();
    std::lock_guard lock(w.mutex);
    if (waiting) --w.running;
    std::erase(w.slots, this);
  }
};
thread_local Slot Mine;

[[noreturn]] void WatchForever(Watch* w) {
  std::unique_lock lock(w->mutex);
  for (;;) {
    Clock::time_point earliest = Clock::time_point::max();
    const char* line = nullptr;
    for (const Slot* s : w->slots) {
      if (s->waiting && s->end < earliest) {
        earliest = s->end;
        line = s->line;
      }
    }
    if (line && Clock::now() >= earliest) EndProcess(line);
    if (line) {
      w->started.wait_until(lock, earliest);
    } else if (Clock::now() < w->lastEnd) {
      w->started.wait_until(lock, w->lastEnd);  // a wait may start meanwhile
    } else {
      w->idle = true;
      w->started.wait(lock);
      w->idle = false;
    }
  }
}

Watch& TheWatch() {
  static Watch* watch = [] {
    auto* w = new Watch;
    std::thread(WatchForever, w).detach();
    return w;
  }();
  return *watch;
}

}  // namespace

std::chrono::milliseconds ServerTimeLimit() {
  static const std::chrono::milliseconds limit = [] {
    double seconds = 5;
    if (const char* text = std::getenv("TESSELO_DISPLAY_TIMEOUT")) {
      char* end = nullptr;
      double asked = std::strtod(text, &end);
      if (end != text && *end == '\0' && std::isfinite(asked) && asked > 0 && asked <= 86400)
        seconds = asked;
    }
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
  }();
  return limit;
}

ServerWait::ServerWait(const char* line) {
  if (Mine.depth++ > 0) return;
  Watch& w = TheWatch();
  std::lock_guard lock(w.mutex);
  if (!Mine.listed) {
    w.slots.push_back(&Mine);
    Mine.listed = true;
  }
  Mine.waiting = true;
  Mine.end = Clock::now() + ServerTimeLimit();
  Mine.line = line;
  ++w.running;
  w.lastEnd = Mine.end;
  if (w.idle) w.started.notify_one();
}

ServerWait::~ServerWait() {
  if (--Mine.depth > 0) return;
  Watch& w = TheWatch();
  std::lock_guard lock(w.mutex);
  Mine.waiting = false;
  --w.running;
}

}  // namespace tesselo::platform::x11
