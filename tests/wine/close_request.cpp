/*
 * Sends one client message to the root window over a connection opened just for it, and reports
 * whether it was sent, not whether the window closed.
 */
#include "close_request.h"

#include <X11/Xlib.h>

namespace wine_host {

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
  // Waits until the server has handled the request.
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}

}  // namespace wine_host
