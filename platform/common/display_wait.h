// Every wait on a display server (an X server, a Wayland compositor) is
// bounded, at start, in use and at the end: a thread that stays longer than
// the time limit inside one ends the process with one line naming the
// display. Waits for events (a thread idle in its message loop) are not
// waits on the server and are not bounded.
#pragma once

#include <chrono>
#include <string>

namespace tesselo::platform {

// The limit: TESSELO_DISPLAY_TIMEOUT seconds, 5 s when it is unset (or
// empty). The
// variable takes decimal seconds from 0.1 to 3600 (digits with at most one
// point: "2", "0.5", "90.25"); anything else makes DisplayTimeLimitProblem
// say so, and the limit is then the default.
std::chrono::milliseconds DisplayTimeLimit();
// The limit in seconds as the lines say it: "5", "0.5".
std::string DisplayTimeLimitText();
// Empty when TESSELO_DISPLAY_TIMEOUT is unset or valid; else the line (no
// newline) that rejects it. A back end notes it and opens no connection.
std::string DisplayTimeLimitProblem();

// Writes `line` (ending in a newline) to standard error and ends the process
// with exit code 1 at once. Async-signal-safe.
[[noreturn]] void EndProcess(const char* line);

// Marks the calling thread as waiting on a display server from its making to
// its end. `line` (ending in a newline) is what the process says when the
// limit passes first; it must outlive the object. Nested marks count as the
// outermost one. Safe in every phase of a thread, its end included.
class DisplayWait {
 public:
  explicit DisplayWait(const char* line);
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;

  std::chrono::steady_clock::time_point end() const { return end_; }
  const char* line() const { return line_; }

 private:
  bool outermost_ = false;
  std::chrono::steady_clock::time_point end_;
  const char* line_ = nullptr;
};

}  // namespace tesselo::platform
