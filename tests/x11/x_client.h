// What a test sees and does on the X display: windows found by name or
// class, their properties, screenshots, and the close request a window
// manager would send.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"
#include "wait.h"

namespace x11_test {

using test_support::Picture;
using test_support::ReadPpm;

// The smallest and largest size of WM_NORMAL_HINTS (0 where not given).
struct SizeLimits {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* display() const { return display_; }
  const std::string& name() const { return name_; }

  // A top-level window (or a window manager's client) whose WM_CLASS
  // instance is `instance`; 0 when none shows within timeoutMs.
  ::Window WaitForWindow(const std::string& instance, int timeoutMs = 10000);
  // Waits until the window's _NET_WM_NAME is `caption`.
  bool WaitForCaption(::Window w, const std::string& caption, int timeoutMs = 10000);
  std::string TextProperty(::Window w, const char* property);
  std::vector<long> LongsProperty(::Window w, const char* property);
  std::vector<std::string> AtomNames(::Window w, const char* property);
  // Client size as the server has it.
  bool Size(::Window w, int* width, int* height);
  // Where the window's top-left pixel is on the screen.
  bool Place(::Window w, int* x, int* y);
  // Sets the desktop's resources (the root's RESOURCE_MANAGER), which
  // programs read when they connect: "Xft.dpi:\t192\n", say.
  void SetResources(const std::string& resources);
  bool SizeLimits(::Window w, struct SizeLimits* limits);
  // What a window manager sends for the close button.
  void SendDeleteWindow(::Window w);
  // A screenshot of the window through xwd and convert.
  Picture Screenshot(::Window w);
  // xdotool with the window id after the arguments' "%w"; its exit code.
  int Xdotool(const std::string& arguments, ::Window w = 0);

 private:
  Display* display_;
  std::string name_;
};

using test_support::WaitUntil;

}  // namespace x11_test
