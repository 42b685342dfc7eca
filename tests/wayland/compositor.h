// A private Wayland compositor for one test (sway on its headless back end,
// drawing with pixman), and programs run against it: clients of the test's
// own, grim for screenshots, wtype for keys and swaymsg for the window
// manager's requests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child.h"
#include "picture.h"

namespace wayland_test {

using test_support::NowMs;
using test_support::SleepMs;
using test_support::WaitUntil;
using test_support::Picture;
using test_support::ReadPpm;

// Where a window's content is on the output, and its title.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool floating = false;
  bool focused = false;
  std::string title;
};

class Client;


// The compositor's one output.
struct OutputOptions {
  std::string resolution = "1024x768";  // in the output's pixels
  std::string scale = "1";              // its scale, whole or not
};

// sway with a runtime folder of its own; stopped when the object goes. As
// root it runs as the user nobody, since sway refuses to run as root. Its
// seat has a keyboard from the start, as a desktop's has: a virtual one
// that stays for the compositor's life (each wtype adds another while it
// types).
class Compositor {
 public:
  explicit Compositor(const OutputOptions& output = {});
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  bool ok() const { return !socket_.empty(); }
  // XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK for a client.
  std::vector<std::string> ClientEnvironment() const;
  // Runs a command line through sh as a client; its exit code, and what it
  // wrote to standard output when `out` is given.
  int Run(const std::string& command, std::string* out = nullptr) const;
  // Ends the compositor at once (SIGKILL) and reaps it.
  void Kill();
  // Stops the compositor (SIGSTOP): it keeps its clients and answers none.
  void Pause();
  void Resume();

  // The window of the library (app id "tesselo") whose title is `title`,
  // once it shows (and has the focus, if asked) within timeoutMs.
  std::optional<Placement> WaitForWindow(const std::string& title, bool focused = false,
                                         int timeoutMs = 10000) const;
  // A screenshot of the rectangle (logical pixels) through grim, in the
  // output's pixels.
  Picture Screenshot(const Placement& where) const;
  // wtype with these arguments; its exit code.
  int Type(const std::string& arguments) const { return Run("wtype " + arguments); }

 private:
  pid_t pid_ = -1;
  std::string dir_;     // the runtime folder
  std::string socket_;  // the display's socket name in it
  std::string ipc_;     // the window manager's socket
  std::unique_ptr<Client> keyboard_;
};

// A program running as a client of the compositor (and of no X display),
// its standard error kept.
class Client : public test_support::Child {
 public:
  Client(const std::vector<std::string>& argv, const Compositor& compositor,
         const std::vector<std::string>& extraEnvironment = {});
};

}  // namespace wayland_test
