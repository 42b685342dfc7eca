// A private X server for one test, and programs run against it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace x11_test {

// How a test's server differs from the usual one (24-bit, shared memory,
// anyone may connect).
struct XvfbOptions {
  int depth = 24;
  bool sharedMemory = true;
  std::string authFile;  // when set, only clients with its cookie connect
};

// Xvfb on a display number it picks itself among the free ones; stopped
// when the object goes.
class Xvfb {
 public:
  explicit Xvfb(const XvfbOptions& options = {});
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !name_.empty(); }
  // ":N"
  const std::string& name() const { return name_; }
  // Ends the server at once (SIGKILL) and reaps it.
  void Kill();
  // Stops the server (SIGSTOP): it keeps its connections and answers none.
  void Pause();
  void Resume();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A program running with DISPLAY set (unset when `display` is empty) and
// the variables `env` ("NAME=value") added, its standard error kept in a
// file.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& display,
        const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or nullopt when the program has not ended within
  // timeoutMs (or died of a signal: then -signal).
  std::optional<int> Wait(int timeoutMs);
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  std::string errPath_;
  std::optional<int> code_;
};

// Runs a command line (through sh) with DISPLAY set; its exit code.
int RunWithDisplay(const std::string& display, const std::string& command);

// Milliseconds on a steady clock.
long long NowMs();

}  // namespace x11_test
