// Xlib runs the error handlers on the thread that reads the server's answer,
// which is the thread that owns the display, so each thread keeps its own
// innermost trap.
#include "errors.h"

#include <unistd.h>

#include <mutex>

namespace platform::x11 {
namespace {

// The innermost trap of this thread; owned by the traps themselves.
thread_local ErrorTrap* Innermost = nullptr;

[[noreturn]] int OnConnectionLost(Display*) {
  static const char line[] = "Error: lost the connection to the X display\n";
  if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
    // Nowhere left to report to.
  }
  _exit(1);
}

}  // namespace

int OnProtocolError(Display* display, XErrorEvent*) {
  for (ErrorTrap* t = Innermost; t; t = t->outer_) {
    if (t->display_ == display) {
      t->failed_ = true;
      break;
    }
  }
  return 0;
}

void InstallErrorHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
  });
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(Innermost) {
  XSync(display_, False);
  failed_ = false;
  Innermost = this;
}

ErrorTrap::~ErrorTrap() { Innermost = outer_; }

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return failed_;
}

}  // namespace platform::x11
