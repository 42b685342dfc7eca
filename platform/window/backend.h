// What a window back end provides: the on-screen side of a window. The
// window system keeps the messages, the update region and the shown pixels;
// a back end shows them and turns its own events into messages. The window
// system names no back end: the host's table of them (platform/backends/)
// says which one a window or a message box goes to.
//
// Calls come on the window's own thread unless said otherwise.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>

namespace tesselo::platform {

struct Window;

// A back end's part of one window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Makes the window's on-screen part, not yet shown, and sets its view;
  // the window's client size, outer position and request are set. Null when
  // that fails.
  virtual std::unique_ptr<NativeWindow> Create(Window& window) = 0;
  // Removes the on-screen part; the window is leaving the handle table.
  virtual void Destroy(Window& window) = 0;
  // Shows the window as window.asked says, at its factor (0: the screen's
  // own) or full screen, and sets window.view to what the screen shows; a
  // request the screen grants later sets it then.
  virtual void ApplyView(Window& window) = 0;
  // Shows rectangles (client coordinates, inside the client) of the window's
  // shown pixels, in one go. Any thread: the thread that drew them.
  virtual void Present(Window& window, std::span<const RECT> rects) = 0;

  // What a back end may have no part in: by default nothing happens.
  // Shows the window on screen.
  virtual void Show(Window&) {}
  // Shows the window's caption (window.caption, code page 1251).
  virtual void ShowCaption(Window&) {}
  virtual void Minimize(Window&) {}
  virtual void Restore(Window&) {}
  // Shows a message box (texts in code page 1251) and returns once the user
  // has closed it; any thread. False when the back end shows none: the
  // window system then writes the box as a line on standard error.
  virtual bool ShowMessageBox(const std::string& /*text*/, const std::string& /*caption*/) {
    return false;
  }
};

// The host's table of back ends (platform/backends/) defines these two.
// The back end new windows go to, on the creating thread; null, with the
// reason noted (NoteDisplayFailure), when there is none.
Backend* BackendForNewWindow();
// The back end message boxes go to; null when there is none to show them.
Backend* BackendForMessageBox();

// Why windows cannot go to a display, as one line for the user (the last
// failure noted; empty when none was). The start-up's error report and the
// message box's line give it after their own.
void NoteDisplayFailure(const std::string& line);
std::string DisplayFailure();

}  // namespace tesselo::platform
