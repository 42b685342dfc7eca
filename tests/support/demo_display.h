// The real demo binary on a private display server, as the suite that runs
// it under each window system sees it (demo_suite.cpp): the X11 and Wayland
// suites each make a DemoDisplay of their server and instantiate the suite
// with it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "picture.h"

namespace test_support {

// One server for one test, and the demo's window on it.
class DemoDisplay {
 public:
  virtual ~DemoDisplay() = default;

  // Whether the server runs (the test fails when not).
  virtual bool Ok() const = 0;
  // The demo, a client of this server alone.
  virtual std::unique_ptr<Child> StartDemo() = 0;
  // Waits (bounded) until the demo's window shows with the demo's caption
  // and, where the server tells, the keyboard focus; whether it did.
  virtual bool WaitForRunning() = 0;
  // The window's client area on the screen; empty when it cannot be read.
  virtual Picture Screenshot() = 0;
  // The client size as the server has it.
  virtual bool ClientSize(int* width, int* height) = 0;
  // The checks of the server's own of the window's caption and fixed size
  // (X11: its name, size hints and frame functions; Wayland: sway floats it).
  virtual void ExpectWindowProperties() = 0;
  // Holds the key (an XKB keysym name: "Right", "Escape") down until seen()
  // holds, within a bound, then lets it up; with `underAlt` Alt goes down
  // before the release and up after it (a system key-up). Whether it was
  // seen.
  virtual bool HoldUntil(const std::string& key, const std::function<bool()>& seen,
                         bool underAlt = false) = 0;
  // Asks the window to close, as the window manager or compositor does.
  virtual void RequestClose() = 0;
  // Ends the server at once.
  virtual void KillServer() = 0;
  // The program's line when it loses the server (without its newline).
  virtual std::string LostServerLine() const = 0;
};

using DemoDisplayMaker = std::function<std::unique_ptr<DemoDisplay>()>;

// The parameter of the suite: the window system's name and its display.
struct DemoDisplayKind {
  std::string name;
  DemoDisplayMaker make;
};

class RealDemo : public testing::TestWithParam<DemoDisplayKind> {
 protected:
  void SetUp() override;

  // The launcher's left column once the scene is drawn (-1 if it never is).
  int DrawnLauncher();
  // The launcher's column once it stands (two looks 100 ms apart agree); -1
  // when it does not within 5 s.
  int Standing();
  // Whether the launcher stays at `at` for `ms` (it does not move within
  // that bound).
  bool StaysAt(int at, int ms);
  // Escape, held until the demo has ended; its exit code.
  std::optional<int> QuitWithEscape(Child& demo);

  std::unique_ptr<DemoDisplay> display_;
};

// gtest's name of a parameter in its test's name.
inline void PrintTo(const DemoDisplayKind& kind, std::ostream* out) { *out << kind.name; }

// The suite's test names: each kind's name.
inline std::string DemoDisplayName(const testing::TestParamInfo<DemoDisplayKind>& info) {
  return info.param.name;
}

}  // namespace test_support
