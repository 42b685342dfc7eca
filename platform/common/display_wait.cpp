// One watchdog thread for the process, started by the first wait. Every
// wait has the same limit, so a wait that starts never ends before those
// started earlier: the watchdog sleeps until the earliest running wait's
// end, or while none runs until the end the last wait had, and is woken only
// when a wait starts after that passed. So waits that come often (a frame's
// presents) wake it about once a limit, not once each.
//
// The waits themselves are the callers' objects on their stacks, listed while
// they run; a thread keeps only a flag of its own (trivially destroyed), so a
// wait may come in a thread's last destructors.
#include "display_wait.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "quoted.h"

namespace tesselo::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long long kDefaultMs = 5000;
constexpr long long kLeastMs = 100;
constexpr long long kMostMs = 3600 * 1000;

// The running waits; owned by this file, never freed (the watchdog runs
// until the process ends). Guarded by `mutex`.
struct Watch {
  std::mutex mutex;
  std::condition_variable started;
  std::vector<const DisplayWait*> running;
  Clock::time_point lastEnd;  // the end of the wait that started last
  bool idle = false;          // the watchdog waits to be woken
};

// Whether the calling thread is inside a wait.
thread_local bool Waiting = false;

[[noreturn]] void WatchForever(Watch* w) {
  std::unique_lock lock(w->mutex);
  for (;;) {
    const DisplayWait* earliest = nullptr;
    for (const DisplayWait* d : w->running)
      if (!earliest || d->end() < earliest->end()) earliest = d;
    if (earliest && Clock::now() >= earliest->end()) EndProcess(earliest->line());
    if (earliest) {
      w->started.wait_until(lock, earliest->end());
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

// Milliseconds of "digits[.digits]" within the bounds, or nothing.
std::optional<long long> ParseSeconds(const char* text) {
  long long whole = 0, fraction = 0, scale = 1;
  bool digits = false, point = false;
  for (const char* c = text; *c; ++c) {
    if (*c == '.' && !point) {
      point = true;
    } else if (*c >= '0' && *c <= '9') {
      digits = true;
      if (!point) {
        if (whole > kMostMs) return std::nullopt;  // far past the bound already
        whole = whole * 10 + (*c - '0');
      } else if (scale < 1000000) {  // microseconds are more than enough
        fraction = fraction * 10 + (*c - '0');
        scale *= 10;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // In microseconds, rounded to the nearest millisecond.
  const long long micros = whole * 1000000 + fraction * (1000000 / scale);
  const long long ms = (micros + 500) / 1000;
  if (micros < kLeastMs * 1000 || micros > kMostMs * 1000) return std::nullopt;
  return ms;
}

struct Limit {
  std::chrono::milliseconds limit{kDefaultMs};
  std::string problem;
};

const Limit& TheLimit() {
  static const Limit limit = [] {
    Limit l;
    const char* text = std::getenv("TESSELO_DISPLAY_TIMEOUT");
    if (!text || !*text) return l;  // empty counts as unset
    if (std::optional<long long> ms = ParseSeconds(text)) {
      l.limit = std::chrono::milliseconds(*ms);
    } else {
      l.problem = "Error: TESSELO_DISPLAY_TIMEOUT is " + Quoted(text) +
                  ", not a number of seconds from 0.1 to 3600";
    }
    return l;
  }();
  return limit;
}

}  // namespace

std::chrono::milliseconds DisplayTimeLimit() { return TheLimit().limit; }

std::string DisplayTimeLimitText() {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(DisplayTimeLimit().count()) / 1000);
  return text;
}

std::string DisplayTimeLimitProblem() { return TheLimit().problem; }

void EndProcess(const char* line) {
  if (write(STDERR_FILENO, line, std::strlen(line)) < 0) {
    // Nowhere left to report to.
  }
  _exit(1);
}

DisplayWait::DisplayWait(const char* line) {
  if (Waiting) return;
  Waiting = outermost_ = true;
  line_ = line;
  Watch& w = TheWatch();
  std::lock_guard lock(w.mutex);
  end_ = Clock::now() + DisplayTimeLimit();
  w.running.push_back(this);
  w.lastEnd = end_;
  if (w.idle) w.started.notify_one();
}

DisplayWait::~DisplayWait() {
  if (!outermost_) return;
  Watch& w = TheWatch();
  {
    std::lock_guard lock(w.mutex);
    std::erase(w.running, this);
  }
  Waiting = false;
}

}  // namespace tesselo::platform
