// Every wait on the X server is bounded: a thread that stays longer than the
// time limit inside one ends the process with one line naming the display.
// Waits for events (a thread idle in its message loop) are not waits on the
// server and are not bounded.
#pragma once

#include <chrono>

namespace tesselo::platform::x11 {

// The limit: TESSELO_DISPLAY_TIMEOUT seconds when that is a positive number,
// else 5 s.
std::chrono::milliseconds ServerTimeLimit();

// Marks the calling thread as waiting on the server from its making to its
// end. `line` (ending in a newline) is what the process says when the limit
// passes first; it must outlive the object. Nested marks count as the
// outermost one.
class ServerWait {
 public:
  explicit ServerWait(const char* line);
  ~ServerWait();
  ServerWait(const ServerWait&) = delete;
  ServerWait& operator=(const ServerWait&) = delete;
};

}  // namespace tesselo::platform::x11
