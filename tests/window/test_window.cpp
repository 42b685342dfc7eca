/*
 * Gives a test a live window on a second thread, which the test drives from outside and whose
 * messages it can inspect. The constructor starts Loop, which creates the window and pumps its
 * queue; Proc logs what arrives, asks the handler and falls back to DefWindowProcA. Run and Block
 * send work the other way, posting a pointer to a function that Proc calls. The flags for created,
 * blocked, released and ended share one mutex and one condition variable, so each waiter checks
 * its own flag.
 */
#include "test_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tesselo_testing.h"

namespace window_test {
namespace {

// Its lParam points to a std::function, which must stay alive until Proc has called it. Tests must
// not post this number for their own use.
constexpr UINT kRunMessage = 0x8000 + 100;  // an application message
const char kClassName[] = "WindowTestClass";

// The window whose thread is running; tests run one window at a time.
TestWindow* Current = nullptr;

// Returns void because ASSERT_TRUE needs that. The static runs the registration once per process,
// and later windows reuse the class.
void RegisterOnce() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWindow::Proc;
    wc.hbrBackground = CreateSolidBrush(TestWindow::kBackground);
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

}  // namespace

void MessageLog::Add(const Logged& entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
  changed_.notify_all();
}

std::vector<Logged> MessageLog::Entries() {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<UINT> MessageLog::Kinds() {
  std::vector<UINT> kinds;
  for (const Logged& e : Entries()) kinds.push_back(e.message);
  return kinds;
}

void MessageLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// pred runs with mutex_ held, so it must not call back into this log: Entries or Kinds would lock
// the same mutex again.
bool MessageLog::WaitFor(const std::function<bool(const std::vector<Logged>&)>& pred,
                         int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return pred(entries_); });
}

// An entry logged earlier satisfies this at once, so Clear comes first when a new message is
// meant.
bool MessageLog::WaitForMessage(UINT message, int timeoutMs) {
  return WaitFor(
      [&](const std::vector<Logged>& entries) {
        for (const Logged& e : entries)
          if (e.message == message) return true;
        return false;
      },
      timeoutMs);
}

TestWindow::TestWindow(Handler handler, DWORD style) : handler_(std::move(handler)) {
  TesseloUseHeadless();
  RegisterOnce();
  // Set before the thread starts, since CreateWindowExA already sends messages to Proc, which
  // reads it.
  Current = this;
  thread_ = std::thread([this, style] { Loop(style); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return created_; });
}

TestWindow::~TestWindow() {
  // Posted before Release, so a blocked thread finds the close waiting in its queue when it
  // resumes.
  if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
  Release();
  if (WaitEnded()) {
    thread_.join();
  } else {
    ADD_FAILURE() << "the window's thread did not end";
    // A std::thread destroyed while still joinable would terminate the whole test program.
    thread_.detach();
  }
  Current = nullptr;
}

void TestWindow::Loop(DWORD style) {
  HWND hwnd = CreateWindowExA(0, kClassName, "Test window", style, 100, 100, kOuterWidth,
                              kOuterHeight, nullptr, nullptr, nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    hwnd_ = hwnd;
    created_ = true;
    // A failed creation counts as ended, so the constructor still returns and the destructor can
    // join.
    ended_ = !hwnd;
    changed_.notify_all();
  }
  if (!hwnd) return;
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A quit can arrive with the window still open. Destroying it makes Proc post quit code 0, but
  // msg already holds the first code, so a test's PostQuitMessage(3) still reads as 3.
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  std::lock_guard lock(mutex_);
  quitCode_ = msg.wParam;
  ended_ = true;
  changed_.notify_all();
}

LRESULT CALLBACK TestWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TestWindow* self = Current;
  // Returns before the log and the handler, so Run and Block leave no trace in what a test
  // compares.
  if (message == kRunMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  if (message != WM_CHAR && message != WM_SYSCHAR) self->log_.Add({message, wParam, lParam});
  if (self->handler_)
    if (std::optional<LRESULT> answer = self->handler_(hwnd, message, wParam, lParam))
      return *answer;
  // Reached only if the handler gave no answer; this quit is what ends Loop.
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void TestWindow::Run(const std::function<void()>& f) {
  std::mutex done;
  std::condition_variable cv;
  bool finished = false;
  std::function<void()> task = [&] {
    f();
    // Notifying under the lock keeps cv alive: Run cannot wake and leave until this lock is
    // released.
    std::lock_guard lock(done);
    finished = true;
    cv.notify_all();
  };
  ASSERT_TRUE(PostMessageA(hwnd_, kRunMessage, 0, reinterpret_cast<LPARAM>(&task)));
  std::unique_lock lock(done);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return finished; }));
}

void TestWindow::Block() {
  // Static because Block returns while the window's thread is still inside this function. It
  // captures nothing and finds its window through Current.
  static std::function<void()> wait = [] {
    TestWindow* self = Current;
    std::unique_lock lock(self->mutex_);
    self->blocked_ = true;
    self->changed_.notify_all();
    self->changed_.wait(lock, [&] { return self->released_; });
    // Both flags are reset so that a later Block waits again.
    self->blocked_ = false;
    self->released_ = false;
  };
  ASSERT_TRUE(PostMessageA(hwnd_, kRunMessage, 0, reinterpret_cast<LPARAM>(&wait)));
  std::unique_lock lock(mutex_);
  ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(5), [&] { return blocked_; }));
}

void TestWindow::Release() {
  std::lock_guard lock(mutex_);
  // Without this check, a release with nothing blocked would stay set and let the next Block
  // straight through.
  if (!blocked_) return;
  released_ = true;
  changed_.notify_all();
}

bool TestWindow::Idle() { return TesseloHeadlessWaitIdle(5000) == 1; }

std::vector<uint32_t> TestWindow::Screen() {
  EXPECT_TRUE(Idle());
  std::vector<uint32_t> pixels(size_t{kClientWidth} * kClientHeight);
  EXPECT_TRUE(TesseloHeadlessShownPixels(pixels.data(), kClientWidth, kClientHeight));
  return pixels;
}

bool TestWindow::WaitEnded(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ended_; });
}

void TestWindow::PaintBlack() {
  Run([this] {
    HDC dc = GetDC(hwnd_);
    RECT all{0, 0, kClientWidth, kClientHeight};
    HBRUSH black = CreateSolidBrush(0);
    FillRect(dc, &all, black);
    DeleteObject(black);
    ReleaseDC(hwnd_, dc);
  });
}

std::string DescribeMessages(const std::vector<Logged>& messages) {
  std::string s;
  char line[64];
  for (const Logged& m : messages) {
    // The longest line is 50 characters with 64-bit parameters, so it fits. A zero prints without
    // its prefix: a WM_PAINT shows as [0xf 0 0].
    std::snprintf(line, sizeof line, "[%#x %#llx %#llx]", m.message,
                  static_cast<unsigned long long>(m.wParam),
                  static_cast<unsigned long long>(m.lParam));
    s += line;
  }
  return s;
}

}  // namespace window_test
