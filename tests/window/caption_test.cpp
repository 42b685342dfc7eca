// SetWindowTextA across threads: it returns once the window's thread has
// taken the caption, and fails at once when the window is or goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

std::string Caption(HWND hwnd) {
  // Zeroed first, so a call that writes nothing gives an empty string instead of stray bytes.
  char text[64] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

TEST(Caption, CreationSetsItAndGetWindowTextCutsIt) {
  TestWindow window;
  EXPECT_EQ(Caption(window.hwnd()), "Test window");
  // Five bytes hold four characters and the closing NUL, so "Test window" is cut to "Test"; the
  // returned 4 leaves the NUL out.
  char small[5];
  EXPECT_EQ(GetWindowTextA(window.hwnd(), small, sizeof small), 4);
  EXPECT_STREQ(small, "Test");
  char headless[64];
  EXPECT_EQ(TesseloHeadlessCaption(headless, sizeof headless), 11);
  EXPECT_STREQ(headless, "Test window");
}

TEST(Caption, FromAnotherThreadWaitsUntilTheWindowThreadTakesIt) {
  TestWindow window;
  window.Block();
  std::atomic<bool> returned{false};
  auto set = std::async(std::launch::async, [&] {
    BOOL ok = SetWindowTextA(window.hwnd(), "Frame 2");
    // Set only after SetWindowTextA has come back, so a false value after the pause below means
    // that the call is still waiting.
    returned = true;
    // Taken by the time the call returns.
    return ok && Caption(window.hwnd()) == "Frame 2";
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(returned) << "returned while the window's thread was busy";
  // Read while the window's thread is still blocked: GetWindowTextA must answer without that
  // thread, and must still give the old caption.
  EXPECT_EQ(Caption(window.hwnd()), "Test window");
  window.Release();
  ASSERT_EQ(set.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(set.get());
  EXPECT_TRUE(window.log().WaitForMessage(WM_SETTEXT));
}

TEST(Caption, OnTheWindowThreadIsDirect) {
  TestWindow window;
  BOOL ok = FALSE;
  std::string seen;
  window.Run([&] {
    ok = SetWindowTextA(window.hwnd(), "Same thread");
    seen = Caption(window.hwnd());
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, "Same thread");
}

TEST(Caption, FailsAtOnceOnceTheWindowIsDestroyed) {
  HWND gone;
  {
    TestWindow window;
    gone = window.hwnd();
  }
  auto set = std::async(std::launch::async, [&] { return SetWindowTextA(gone, "late"); });
  ASSERT_EQ(set.wait_for(2s), std::future_status::ready);
  EXPECT_FALSE(set.get());
}

// A sender waiting when DestroyWindow runs is released with failure, and a
// sender arriving during WM_DESTROY fails without waiting.
TEST(Caption, DestroyReleasesWaitingSendersAndRefusesNewOnes) {
  constexpr UINT kWaitThenDestroy = 0x8000 + 5;
  // These locals are declared ahead of the window because its handler uses them by reference; they
  // are destroyed after it.
  std::promise<void> go;
  std::shared_future<void> goSignal = go.get_future().share();
  std::atomic<bool> waitingInHandler{false};
  std::future<BOOL> duringDestroy;
  TestWindow window([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == kWaitThenDestroy) {
      waitingInHandler = true;
      goSignal.wait();
      DestroyWindow(hwnd);
      return 0;
    }
    if (message == WM_DESTROY) {
      duringDestroy = std::async(std::launch::async, [hwnd] { return SetWindowTextA(hwnd, "x"); });
      // The handler itself waits here, which holds the window inside WM_DESTROY while the new
      // sender runs. A sender that waited for this thread could not be served, and the limit turns
      // that into a failure.
      if (duringDestroy.wait_for(2s) != std::future_status::ready)
        ADD_FAILURE() << "SetWindowTextA waited on a window being destroyed";
    }
    return std::nullopt;
  });
  // Posted, not sent: SendMessageA would wait for the handler, which in turn waits for the signal
  // this thread gives further down.
  ASSERT_TRUE(PostMessageA(window.hwnd(), kWaitThenDestroy, 0, 0));
  while (!waitingInHandler) std::this_thread::yield();
  auto waiting =
      std::async(std::launch::async, [&] { return SetWindowTextA(window.hwnd(), "never taken"); });
  // The timeout is the wanted result: it shows the sender waiting before the handler is let go to
  // destroy the window.
  ASSERT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  go.set_value();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  // The window's thread assigns duringDestroy, so it must have ended before this thread reads it.
  ASSERT_TRUE(window.WaitEnded());
  ASSERT_TRUE(duringDestroy.valid());
  EXPECT_FALSE(duringDestroy.get());
  for (const Logged& e : window.log().Entries()) EXPECT_NE(e.message, UINT{WM_SETTEXT});
}

}  // namespace
}  // namespace window_test
