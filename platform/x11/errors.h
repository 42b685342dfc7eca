// What becomes of X errors: a lost connection ends the process with one line
// on standard error; so does an error about a window of the calling thread
// that it did not destroy itself (another client destroyed it); a request
// that may fail is caught by an ErrorTrap; any other protocol error is
// ignored.
#pragma once

#include <X11/Xlib.h>

namespace tesselo::platform::x11 {

// Installs the process's X error handlers; once, from any thread.
void InstallErrorHandlers();

// The calling thread's windows: an error naming one of them means it is gone.
void WatchWindow(::Window window);
void UnwatchWindow(::Window window);
// Ends the process when `window` is one of the calling thread's windows.
void EndIfWatched(::Window window);

// Catches the protocol errors of the calling thread's requests on `display`
// from its making until Failed().
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; true when one of
  // the requests failed.
  bool Failed();

 private:
  Display* display_;
  ErrorTrap* outer_;
  bool failed_ = false;
  friend int OnProtocolError(Display*, XErrorEvent*);
};

}  // namespace tesselo::platform::x11
