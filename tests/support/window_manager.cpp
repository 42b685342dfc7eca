#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "child.h"

namespace test_support {
namespace {

constexpr int kStartMs = 10000;
constexpr int kStopMs = 3000;
constexpr int kAskAgainMs = 200;

// Whether the window has been put in a frame of the manager's.
bool Framed(Display* d, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

// Whether the window is in the manager's list of the windows it manages.
bool Listed(Display* d, ::Window w) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  bool listed = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0,
                         4096, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* windows = reinterpret_cast<::Window*>(data);
    listed = std::find(windows, windows + count, w) != windows + count;
  }
  if (data) XFree(data);
  return listed;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
  char folder[] = "/tmp/tesselo-wm-XXXXXX";
  if (!mkdtemp(folder)) return;
  home_ = folder;
  pid_ = Spawn({.argv = {"openbox", "--sm-disable"},
                .env = EnvironmentWith({"DISPLAY=" + display, "XDG_CONFIG_HOME=" + home_,
                                        "XDG_CACHE_HOME=" + home_})});
  if (pid_ < 0) return;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  // It manages the screen once it puts a window of ours in a frame. While it
  // starts it may take the window as it found it or drop the request to map
  // it, so the window is shown afresh now and then until it is framed. Only
  // our own window is looked at: the manager's windows may come and go.
  const long long deadline = NowMs() + kStartMs;
  ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  long long askedAt = 0;
  while (NowMs() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;  // it ended: not there to manage
      break;
    }
    if ((managing_ = Framed(d, probe))) break;
    if (NowMs() - askedAt > kAskAgainMs) {
      XUnmapWindow(d, probe);
      XMapWindow(d, probe);
      XFlush(d);
      askedAt = NowMs();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XDestroyWindow(d, probe);
  // Gone from the manager's list of windows too, so that no one who reads
  // the list later meets a window that no longer exists.
  while (managing_ && Listed(d, probe) && NowMs() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  XCloseDisplay(d);
}

WindowManager::~WindowManager() {
  EndChild(pid_, kStopMs);
  if (!home_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

bool AskWindowManagerToClose(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or task bar, on the user's behalf
  Status sent = XSendEvent(d, DefaultRootWindow(d), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}


}  // namespace test_support
