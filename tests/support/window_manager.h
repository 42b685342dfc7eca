// A window manager on an X server of a test, so that windows get a frame
// with a caption and buttons, and can be minimised and restored.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// Runs the window manager (openbox, with its default settings: a private
// configuration folder keeps the user's own out) on `display` and waits,
// bounded, until it manages the screen. Stopped when the object goes.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether it manages the screen.
  bool ok() const { return managing_; }

 private:
  pid_t pid_ = -1;
  std::string home_;  // the private folder for its configuration and cache
  bool managing_ = false;
};

// Asks the window manager on `display` to close a window it manages
// (_NET_CLOSE_WINDOW, as a task bar does); the manager then sends the
// window's program WM_DELETE_WINDOW. False when the request cannot be sent;
// once it returns, the manager has the request.
bool AskWindowManagerToClose(const std::string& display, unsigned long window);

}  // namespace test_support
