/*
 * Runs openbox on a given display, watches a root window property to learn when it has taken over,
 * and passes it requests to close windows. StartWindowManager fills the WindowManager that the
 * other two functions use: AskToClose needs its display, StopWindowManager its pid. Starting and
 * asking each open an X connection of their own and close it again.
 */
#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "child_process.h"

namespace wine_host {
namespace {

// The root window's _NET_SUPPORTING_WM_CHECK, which a running manager sets.
bool Managed(Display* d, Atom check) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // A missing property, or one of another type, still returns Success but with a count of 0, so
  // the count has to be checked too.
  bool set = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                &format, &count, &after, &data) == Success &&
             data && count == 1;
  if (data) XFree(data);
  return set;
}

}  // namespace

bool StartWindowManager(WindowManager& manager, const std::string& display, const std::string& log,
                        std::string& error) {
  std::string openbox = FindProgram({"openbox"});
  if (openbox.empty()) {
    error = "openbox is not installed";
    return false;
  }
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    error = "cannot open display " + display;
    return false;
  }
  // A manager that ran before leaves its mark on the root window.
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XDeleteProperty(d, DefaultRootWindow(d), check);
  // The server must have handled the deletion before openbox starts, or the old mark could pass
  // for the new one.
  XSync(d, False);
  manager.display = display;
  manager.pid = Start({openbox, "--sm-disable"}, {"DISPLAY=" + display}, log).pid;
  bool ready = false;
  for (double until = NowMs() + 10000; !ready && NowMs() < until; SleepMs(20))
    ready = Managed(d, check) || (manager.pid > 0 && WaitFor(manager.pid, 0).exited);
  // The loop also ends when openbox has exited, so the property decides.
  ready = ready && Managed(d, check);
  XCloseDisplay(d);
  if (!ready) {
    StopWindowManager(manager);
    error = "openbox did not take the screen within 10 s (see " + log + ")";
  }
  return ready;
}

bool AskToClose(const WindowManager& manager, unsigned long window) {
  Display* d = XOpenDisplay(manager.display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or task bar, as a user's request
  // The request goes to the root window, where the manager listens with these masks; the window to
  // close is named inside the event.
  Status sent = XSendEvent(d, DefaultRootWindow(d), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  // Nonzero means only that the event went out, not that the window closed.
  return sent != 0;
}

void StopWindowManager(WindowManager& manager) {
  EndGroup(manager.pid);
  manager.pid = -1;
}

}  // namespace wine_host
