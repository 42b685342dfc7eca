/*
 * Walks the tree of X windows depth first to find one by name, and copies a window's pixels into
 * an image. Both FindWindowNamed and CaptureWindow clear ErrorSeen, send their requests and then
 * call XSync, so that an error about a vanished window has reached RecordError before the flag
 * decides the result. OpenDisplay installs that handler, which Xlib keeps once per process, so the
 * flag is shared by all connections.
 */
#include "x_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace wine_host {

struct XConnection {
  Display* display;
};

namespace {

// Windows vanish while we look at them: their errors are expected, and
// recorded instead of ending the process.
bool ErrorSeen = false;
int RecordError(Display*, XErrorEvent*) {
  ErrorSeen = true;
  return 0;
}

std::string NameOf(Display* d, Window w) {
  std::string name;
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 4096 bytes are read. A property that is missing or
  // of another type gives a count of 0, and WM_NAME is tried below.
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!name.empty()) return name;
  }
  char* plain = nullptr;
  if (XFetchName(d, w, &plain) && plain) {
    name = plain;
    XFree(plain);
  }
  return name;
}

Window Search(Display* d, Window w, const std::string& name, int depth) {
  // Tested before the children, so a parent wins over its descendants. Started with depth 3, the
  // walk ends at the root's great-grandchildren.
  if (NameOf(d, w) == name) return w;
  if (depth == 0) return 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = Search(d, children[i], name, depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

XConnection* OpenDisplay(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return nullptr;
  XSetErrorHandler(RecordError);
  return new XConnection{d};
}

void CloseDisplay(XConnection* connection) {
  if (!connection) return;
  XCloseDisplay(connection->display);
  delete connection;
}

unsigned long FindWindowNamed(XConnection* c, const std::string& name) {
  ErrorSeen = false;
  Window w = Search(c->display, DefaultRootWindow(c->display), name, 3);
  XSync(c->display, False);
  // An error from any window on the way gives 0, even when a match was found.
  return ErrorSeen ? 0 : w;
}

bool CaptureWindow(XConnection* c, unsigned long window, tesselo::image::Image& picture) {
  ErrorSeen = false;
  XWindowAttributes attributes{};
  // XGetImage on a window that is not viewable raises a BadMatch error.
  if (!XGetWindowAttributes(c->display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  XImage* shot =
      XGetImage(c->display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  XSync(c->display, False);
  if (!shot || ErrorSeen) {
    if (shot) XDestroyImage(shot);
    return false;
  }
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[static_cast<size_t>(y) * picture.width + x] =
          XGetPixel(shot, x, y) & 0xFFFFFF;  // 24-bit TrueColor: 0x00RRGGBB
  XDestroyImage(shot);
  return true;
}

}  // namespace wine_host
