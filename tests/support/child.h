// A program a test runs against its display, compositor or files: started
// with this process's environment less the display and back-end choices,
// waited for with a time limit, its standard error kept. Or a function run
// in a child process of its own, as a program would be.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class Child {
 public:
  // argv[0] is a path (not searched); `env` ("NAME=value") is added to the
  // environment, replacing what it names. Left out of the environment:
  // DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK, TESSELO_HEADLESS and
  // TESSELO_BACKEND (so the child sees only the display the test gives it),
  // and ThreadSanitizer's wait of a second at exit, since tests time the end.
  // The descriptors `closed` (standard output, say) are closed in it; with
  // standard error among them, Stderr() stays empty.
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                 const std::vector<int>& closed = {});
  // This process forked to run body(), which then ends the child as a
  // program's start-up would (std::exit with its result), in this process's
  // environment as it is. Null when it cannot fork.
  static std::unique_ptr<Child> Fork(const std::function<int()>& body);
  // Killed (SIGKILL) if it still runs.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or nullopt when the program has not ended within
  // timeoutMs (or died of a signal: then -signal).
  std::optional<int> Wait(int timeoutMs);
  // Ends it at once (SIGKILL) if it still runs, and reaps it; Wait then
  // gives what it died of.
  void Kill();
  // What it wrote to standard error so far.
  std::string Stderr() const;

 private:
  Child() = default;
  // A file for its standard error, open for writing; -1 when none can be made.
  int OpenStderr();

  pid_t pid_ = -1;
  std::string errPath_;
  std::optional<int> code_;
};

// Milliseconds on a steady clock.
long long NowMs();
void SleepMs(int ms);

}  // namespace test_support
