#include "x_window.h"

#include <chrono>

namespace x11_test {
namespace {

constexpr char kClass[] = "XTestClass";
constexpr UINT kRunMessage = 0x0401;  // the first message of the program's own range

// The window of the thread that runs the procedure; set by Loop.
thread_local XWindow* Self = nullptr;

}  // namespace

XWindow::XWindow(const char* caption) : thread_(&XWindow::Loop, this, std::string(caption)) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(10), [&] { return created_; });
}

XWindow::~XWindow() {
  if (hwnd_ && !WaitEnded(0)) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
  if (!WaitEnded(5000)) std::terminate();  // a hang: the test run stops here
  thread_.join();
}

void XWindow::Loop(const std::string& caption) {
  Self = this;
  WNDCLASSA c{};
  c.lpfnWndProc = Proc;
  c.lpszClassName = kClass;
  // No class brush: the window's thread never draws on the window's pixels
  // itself, so a test may draw on them from any one thread.
  RegisterClassA(&c);
  HWND hwnd = CreateWindowExA(0, kClass, caption.c_str(), WS_VISIBLE | WS_SYSMENU, 100, 100, 600,
                              400, nullptr, nullptr, nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    hwnd_ = hwnd;
    created_ = true;
    ended_ = hwnd == nullptr;
  }
  changed_.notify_all();
  if (!hwnd) return;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

LRESULT CALLBACK XWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (XWindow* self = Self) {
    std::lock_guard lock(self->mutex_);
    self->log_.push_back({message, wParam, lParam});
    self->changed_.notify_all();
  }
  switch (message) {
    case kRunMessage: (*reinterpret_cast<const std::function<void()>*>(lParam))(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

std::vector<Logged> XWindow::Log() {
  std::lock_guard lock(mutex_);
  return log_;
}

void XWindow::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

bool XWindow::WaitFor(const std::function<bool(const std::vector<Logged>&)>& pred, int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(log_); });
}

bool XWindow::WaitForMessage(UINT message, int timeoutMs) {
  return WaitFor(
      [&](const std::vector<Logged>& log) {
        for (const Logged& l : log)
          if (l.message == message) return true;
        return false;
      },
      timeoutMs);
}

void XWindow::Run(const std::function<void()>& f) {
  SendMessageA(hwnd_, kRunMessage, 0, reinterpret_cast<LPARAM>(&f));
}

bool XWindow::WaitEnded(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ended_; });
}

}  // namespace x11_test
