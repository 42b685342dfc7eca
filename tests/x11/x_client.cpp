/*
 * Watches and drives the windows of an X display for tests, over a connection of its own. The
 * constructor enters the connection in a process-wide list, where the one error handler looks up a
 * failing display to choose between silence and the handler set before. The waits poll through
 * WaitUntil and ask the server afresh each time, so a window that goes away midway just fails to
 * match. Screenshots and xdotool run as outside programs, which get the stored display name.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "xvfb.h"

namespace x11_test {

namespace {

// The test clients' connections. A window a client looks at may go at any
// moment (a window manager's frames and pop-ups come and go), so errors on
// these connections are ignored; errors on others go to the handler that was
// there before. Guarded by ClientsMutex.
std::mutex ClientsMutex;
std::vector<Display*> Clients;
XErrorHandler Previous = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  {
    // The inner braces end the lock before Previous is called, so the mutex is not held while a
    // handler from elsewhere runs.
    std::lock_guard lock(ClientsMutex);
    if (std::find(Clients.begin(), Clients.end(), display) != Clients.end()) return 0;
  }
  return Previous ? Previous(display, error) : 0;
}

}  // namespace

XClient::XClient(const std::string& display)
    : display_(XOpenDisplay(display.c_str())), name_(display) {
  if (!display_) return;
  std::lock_guard lock(ClientsMutex);
  Clients.push_back(display_);
  // The handler is process-wide and goes in just once. A second XSetErrorHandler(OnError) would
  // hand back OnError as Previous, and an error on another connection would then call itself
  // without end.
  static const bool installed = [] {
    Previous = XSetErrorHandler(OnError);
    return true;
  }();
  (void)installed;
}

XClient::~XClient() {
  if (!display_) return;
  // Closing syncs with the server and can still report errors. So the display stays in Clients
  // until afterwards, and the lock is taken only then, since OnError takes the same mutex.
  XCloseDisplay(display_);
  std::lock_guard lock(ClientsMutex);
  std::erase(Clients, display_);
}

::Window XClient::WaitForWindow(const std::string& instance, int timeoutMs) {
  ::Window found = 0;
  // A window matches only when viewable, that is, mapped along with its ancestors; one made but
  // not yet shown is polled for again.
  auto matches = [&](::Window w) {
    XClassHint hint{};
    if (!XGetClassHint(display_, w, &hint)) return false;
    XWindowAttributes a;
    const bool match = instance == hint.res_name && XGetWindowAttributes(display_, w, &a) &&
                       a.map_state == IsViewable;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
  };
  WaitUntil(
      [&] {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
          return false;
        for (unsigned i = 0; i < count && !found; ++i)
          if (matches(children[i])) found = children[i];
        if (children) XFree(children);
        // A window manager puts the windows in frames of its own and lists them.
        for (long w : LongsProperty(DefaultRootWindow(display_), "_NET_CLIENT_LIST"))
          if (!found && matches(static_cast<::Window>(w))) found = static_cast<::Window>(w);
        return found != 0;
      },
      timeoutMs);
  return found;
}

bool XClient::WaitForCaption(::Window w, const std::string& caption, int timeoutMs) {
  // A missing property reads as an empty string, so an empty caption matches that too.
  return WaitUntil([&] { return TextProperty(w, "_NET_WM_NAME") == caption; }, timeoutMs);
}

std::string XClient::TextProperty(::Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units: at most 4096 * 4 = 16384 bytes are read, and longer text is
  // cut there.
  if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 4096, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

std::vector<long> XClient::LongsProperty(::Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 4096, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, even where a long has 64 bits.
    auto* longs = reinterpret_cast<long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

std::vector<std::string> XClient::AtomNames(::Window w, const char* property) {
  std::vector<std::string> names;
  for (long a : LongsProperty(w, property)) {
    char* name = XGetAtomName(display_, static_cast<Atom>(a));
    if (name) names.push_back(name);
    XFree(name);
  }
  return names;
}

bool XClient::Size(::Window w, int* width, int* height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, w, &a)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

bool XClient::Place(::Window w, int* x, int* y) {
  ::Window child = 0;
  return XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, x, y, &child) != 0;
}

void XClient::SetResources(const std::string& resources) {
  XChangeProperty(display_, DefaultRootWindow(display_),
                  XInternAtom(display_, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  // Waits until the server has handled the change, so a program that connects after this call
  // finds the new resources.
  XSync(display_, False);
}

bool XClient::SizeLimits(::Window w, struct SizeLimits* limits) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display_, w, &hints, &supplied)) return false;
  *limits = {};
  if (hints.flags & PMinSize)
    limits->minWidth = hints.min_width, limits->minHeight = hints.min_height;
  if (hints.flags & PMaxSize)
    limits->maxWidth = hints.max_width, limits->maxHeight = hints.max_height;
  return true;
}

void XClient::SendDeleteWindow(::Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(display_, w, False, NoEventMask, &e);
  XFlush(display_);
}

// xwd writes the window's pixels; convert turns them into a binary PPM.
Picture XClient::Screenshot(::Window w) {
  std::string out;
  const std::string line =
      "xwd -silent -id " + std::to_string(w) + " | convert xwd:- -depth 8 ppm:-";
  return RunWithDisplay(name_, line, &out) == 0 ? test_support::PpmOf(std::move(out)) : Picture{};
}

int XClient::Xdotool(const std::string& arguments, ::Window w) {
  std::string line = arguments;
  // Each pass replaces one "%w" with decimal digits, which can't form a new "%w", so the loop
  // ends.
  for (size_t at; (at = line.find("%w")) != std::string::npos;)
    line.replace(at, 2, std::to_string(w));
  return RunWithDisplay(name_, "xdotool " + line + " 2>/dev/null");
}

}  // namespace x11_test
