// A headless window on a thread of its own, pumping its messages, with a
// procedure that logs every message; for tests of the window system.
#pragma once

#include <pthread.h>
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client_size.h"

namespace window_test {

struct Logged {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages as text, one "[message wParam lParam]" each in hex, for
// comparing logs with what a failure can show.
std::string DescribeMessages(const std::vector<Logged>& messages);

// The messages a procedure received, in order; readable from any thread.
class MessageLog {
 public:
  void Add(const Logged& entry);
  std::vector<Logged> Entries();
  std::vector<UINT> Kinds();
  void Clear();
  // Waits (bounded) until pred holds for the entries.
  bool WaitFor(const std::function<bool(const std::vector<Logged>&)>& pred, int timeoutMs = 5000);
  bool WaitForMessage(UINT message, int timeoutMs = 5000);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Logged> entries_;
};

// Runs on the window's thread for each message; a value is the procedure's
// answer, nullopt hands the message on to DefWindowProcA.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class TestWindow {
 public:
  static constexpr COLORREF kBackground = RGB(255, 0, 0);

  explicit TestWindow(Handler handler = {}, DWORD style = WS_VISIBLE | WS_SYSMENU);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  MessageLog& log() { return log_; }
  // Runs f on the window's thread, inside a posted message, and waits for it.
  void Run(const std::function<void()>& f);
  // Makes the window's thread wait inside a message until Release.
  void Block();
  void Release();
  // The window's thread has caught up (TesseloHeadlessWaitIdle).
  bool Idle();
  // The shown pixels (0x00RRGGBB) after the window's thread has caught up.
  std::vector<uint32_t> Screen();
  // Waits (bounded) until the window's thread has left its message loop.
  bool WaitEnded(int timeoutMs = 5000);
  // The exit code its GetMessageA loop ended with.
  WPARAM quitCode() const { return quitCode_; }
  // Paints the whole client area black through GetDC, leaving the update region.
  void PaintBlack();

  pthread_t NativeThread() { return thread_.native_handle(); }

  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

 private:
  void Loop(DWORD style);

  Handler handler_;
  MessageLog log_;
  HWND hwnd_ = nullptr;
  WPARAM quitCode_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool created_ = false;
  bool ended_ = false;
  bool blocked_ = false;
  bool released_ = false;
  std::thread thread_;
};

// The test window's outer size, and its client area inside the frame.
using test_support::kClientHeight;
using test_support::kClientWidth;
using test_support::kOuterHeight;
using test_support::kOuterWidth;

inline uint32_t PixelOf(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace window_test
