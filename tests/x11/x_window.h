// A window of the X11 back end in the test process, on a thread of its own
// that pumps its messages, with a procedure that logs every message.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace x11_test {

struct Logged {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class XWindow {
 public:
  // DISPLAY must name the test's server. Made on the window's thread.
  explicit XWindow(const char* caption = "X window");
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  std::vector<Logged> Log();
  void ClearLog();
  // Waits (bounded) until pred holds for the log.
  bool WaitFor(const std::function<bool(const std::vector<Logged>&)>& pred, int timeoutMs = 5000);
  bool WaitForMessage(UINT message, int timeoutMs = 5000);
  // Runs f on the window's thread inside a sent message.
  void Run(const std::function<void()>& f);
  // Whether the window's thread has left its loop (the window was destroyed).
  bool WaitEnded(int timeoutMs = 5000);

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Loop(const std::string& caption);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Logged> log_;
  HWND hwnd_ = nullptr;
  bool created_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace x11_test
