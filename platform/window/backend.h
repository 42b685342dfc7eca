// What a window back end provides: the on-screen side of a window. The
// window system keeps the messages, the update region and the shown pixels;
// a back end shows them and turns its own events into messages.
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
  // Shows the window on screen.
  virtual void Show(Window& window) = 0;
  // Removes the on-screen part; the window is leaving the handle table.
  virtual void Destroy(Window& window) = 0;
  // Shows the window's caption (window.caption, code page 1251).
  virtual void ShowCaption(Window& window) = 0;
  virtual void Minimize(Window& window) = 0;
  virtual void Restore(Window& window) = 0;
  // Shows the window as window.asked says, at its factor (0: the screen's
  // own) or full screen, and sets window.view to what the screen shows; a
  // request the screen grants later sets it then.
  virtual void ApplyView(Window& window) = 0;
  // Shows rectangles (client coordinates, inside the client) of the window's
  // shown pixels, in one go. Any thread: the thread that drew them.
  virtual void Present(Window& window, std::span<const RECT> rects) = 0;
};

// The back end new windows go to: headless when asked for (by the program,
// TESSELO_HEADLESS=1 or TESSELO_BACKEND=headless), else in a browser the
// page's canvas, else the one TESSELO_BACKEND names (wayland or x11), else
// Wayland when WAYLAND_DISPLAY names a compositor that answers, else X11
// when a display opens (a compositor that fails with no DISPLAY set gives
// null, its failure noted); null, with the reason noted, when there is none.
// Called on the creating thread.
Backend* BackendForNewWindow();
// Whether the program asked for the headless back end.
bool HeadlessRequested();

Backend* HeadlessBackend();
// The page's canvas (builds for the browser only).
Backend* WebBackend();
// The X11 back end for the calling thread, or null when no display opens.
Backend* X11BackendForThisThread();
// The Wayland back end for the calling thread, or null when no compositor
// answers (or the library was built without it).
Backend* WaylandBackendForThisThread();

// Why windows cannot go to the X display, as one line for the user (the
// last failure noted; empty when none was). The start-up's error report
// gives it after its own line.
void NoteDisplayFailure(const std::string& line);
std::string DisplayFailure();

// Shows a message box on the X display; false when no display opens.
bool X11MessageBox(const std::string& text, const std::string& caption);

}  // namespace tesselo::platform
