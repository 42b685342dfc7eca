// first-frame-x11: exec to the first picture of a program's window on the X
// display, from the server's side: the window's MapNotify, then its damage
// (X DAMAGE) until its pixels, read back from the server, show the picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "watch.h"

namespace {

// How often the watcher looks whether the program still runs.
constexpr int kLookMs = 100;
constexpr const char* kTool = "first-frame-x11";

// The screen's pixel of a colour: each channel at the screen's nearest level.
unsigned long PixelOf(const XImage& image, uint32_t rgb) {
  unsigned long pixel = 0;
  const unsigned long masks[] = {image.red_mask, image.green_mask, image.blue_mask};
  for (int c = 0; c < 3; ++c) {
    const unsigned long mask = masks[c];
    if (!mask) continue;
    const int shift = __builtin_ctzl(mask);
    const unsigned long top = mask >> shift;
    const unsigned long value = (rgb >> (16 - 8 * c)) & 0xFF;
    pixel |= ((value * top + 127) / 255) << shift;
  }
  return pixel;
}

// Whether the window's pixels show the picture now.
bool Shows(Display* d, ::Window w, uint32_t colour) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long wanted = PixelOf(*image, colour);
  size_t found = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) found += XGetPixel(image, x, y) == wanted;
  XDestroyImage(image);
  return found * 10 >= static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
}

}  // namespace

int main(int argc, char** argv) {
  const first_frame::Options options =
      first_frame::Parse(argc, argv, kTool, "the X display DISPLAY names");
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "%s: cannot open the X display\n", kTool);
    return 2;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "%s: the X display has no DAMAGE extension\n", kTool);
    return 2;
  }
  // The program must not inherit the watcher's connection.
  fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const double start = first_frame::StartProgram(options, kTool);
  double mapMs = -1;
  ::Window window = 0;
  Damage damage = 0;
  for (;;) {
    if (window && Shows(d, window, options.colour))
      first_frame::Report(options, mapMs, first_frame::NowMs() - start);
    const double left = start + options.timeoutMs - first_frame::NowMs();
    if (left <= 0 || !first_frame::ProgramRuns()) first_frame::Report(options, mapMs, -1);
    if (!XPending(d)) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, std::min(static_cast<int>(left) + 1, kLookMs));
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && !window && !e.xmap.override_redirect) {
      mapMs = first_frame::NowMs() - start;
      window = e.xmap.window;
      damage = XDamageCreate(d, window, XDamageReportNonEmpty);
    } else if (e.type == damageEvent + XDamageNotify && damage) {
      XDamageSubtract(d, damage, None, None);
    }
  }
}
