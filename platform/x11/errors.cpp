// Xlib runs the error handlers on the thread that reads the server's answer,
// which is the thread that owns the display, so each thread keeps its own
// innermost trap and its own watched windows.
#include "errors.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "../common/display_wait.h"

namespace tesselo::platform::x11 {
namespace {

// The innermost trap of this thread; owned by the traps themselves.
thread_local ErrorTrap* Innermost = nullptr;
// This thread's live windows; owned by the thread's connection.
thread_local std::vector<::Window> Watched;

constexpr char kWindowLost[] = "Error: the window was destroyed by another X client\n";

[[noreturn]] int OnConnectionLost(Display*) {
  EndProcess("Error: lost the connection to the X display\n");
}

}  // namespace

void WatchWindow(::Window window) { Watched.push_back(window); }

void UnwatchWindow(::Window window) { std::erase(Watched, window); }

void EndIfWatched(::Window window) {
  if (std::find(Watched.begin(), Watched.end(), window) != Watched.end()) EndProcess(kWindowLost);
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  for (ErrorTrap* t = Innermost; t; t = t->outer_) {
    if (t->display_ == display) {
      t->failed_ = true;
      return 0;
    }
  }
  // A put, a drawing or a property change on a window that no longer is.
  if (error->error_code == BadWindow || error->error_code == BadDrawable)
    EndIfWatched(static_cast<::Window>(error->resourceid));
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

}  // namespace tesselo::platform::x11
