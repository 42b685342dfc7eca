// Closing a window as its user does through the window manager.
#pragma once

#include <string>

namespace wine_host {

// Asks the window manager on `display` to close a window it manages
// (_NET_CLOSE_WINDOW, as a task bar does); the manager then sends the
// window's program WM_DELETE_WINDOW. False when the request cannot be sent.
bool AskWindowManagerToClose(const std::string& display, unsigned long window);

}  // namespace wine_host
