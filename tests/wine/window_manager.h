// A real window manager (openbox) on a private X server, for closing a
// window as its user does with the title bar's close button.
#pragma once

#include <sys/types.h>

#include <string>

namespace wine_host {

struct WindowManager {
  pid_t pid = -1;
  std::string display;
};

// Starts openbox on `display` and waits up to 10 s until it manages the
// screen.
bool StartWindowManager(WindowManager& manager, const std::string& display, const std::string& log,
                        std::string& error);
// Asks the window manager to close a window it manages (_NET_CLOSE_WINDOW,
// as a task bar does): it sends the window's program WM_DELETE_WINDOW.
bool AskToClose(const WindowManager& manager, unsigned long window);
void StopWindowManager(WindowManager& manager);

}  // namespace wine_host
