// A private X server for one test, and programs run against it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace x11_test {

// Xvfb on a display number it picks itself among the free ones; stopped
// when the object goes.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !name_.empty(); }
  // ":N"
  const std::string& name() const { return name_; }
  // Ends the server at once (SIGKILL) and reaps it.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A program running with DISPLAY set, its standard error kept in a file.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& display);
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
