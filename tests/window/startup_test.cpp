// Start-up paths: injected failures of the calls a host makes first, the
// choice of back end, and message boxes without a display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "tesselo_testing.h"

namespace window_test {
namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND NewWindow(const char* className) {
  return CreateWindowExA(0, className, "Start-up", WS_VISIBLE | WS_SYSMENU, 100, 100, 600, 400,
                         nullptr, nullptr, nullptr, nullptr);
}

// Gives 0 on failure. The zeroed fields leave the class without a background brush, cursor or
// menu.
ATOM Register(const char* name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

TEST(InjectedFailures, EachStartUpCallFailsOnceWhenArmed) {
  TesseloUseHeadless();
  // The number picks which of the coming calls fails: 1 is the next one, and 2 lets one through
  // first.
  TesseloFailCall("RegisterClassA", 1);
  EXPECT_EQ(Register("StartupClass"), 0);
  // The same name registers now, so the failed call left no class behind.
  ASSERT_NE(Register("StartupClass"), 0) << "armed once only";

  TesseloFailCall("CreateWindowExA", 2);
  HWND first = NewWindow("StartupClass");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(NewWindow("StartupClass"), nullptr) << "the second call fails";
  HWND third = NewWindow("StartupClass");
  EXPECT_NE(third, nullptr);

  RECT r{};
  TesseloFailCall("GetClientRect", 1);
  EXPECT_FALSE(GetClientRect(first, &r));
  EXPECT_TRUE(GetClientRect(first, &r));

  TesseloFailCall("GetDC", 1);
  EXPECT_EQ(GetDC(first), nullptr);
  HDC dc = GetDC(first);
  EXPECT_NE(dc, nullptr);
  EXPECT_EQ(ReleaseDC(first, dc), 1);
  // The two windows that were made are destroyed here; the failed second call left none.
  EXPECT_TRUE(DestroyWindow(first));
  EXPECT_TRUE(DestroyWindow(third));
}

// Runs in a death test's child process and ends it, so the changed environment stays out of the
// other tests. Exit code 1 means the window was wrongly present or absent, 2 that the headless
// client size disagreed, and 0 that both were as expected.
void CreateWithEnvironment(const char* headless, const char* display, bool expectWindow) {
  if (headless)
    setenv("TESSELO_HEADLESS", headless, 1);
  else
    unsetenv("TESSELO_HEADLESS");
  if (display)
    setenv("DISPLAY", display, 1);
  else
    unsetenv("DISPLAY");
  // The variables are set before the first library call here, so they can decide the back end.
  Register("ChoiceClass");
  HWND hwnd = NewWindow("ChoiceClass");
  if ((hwnd != nullptr) != expectWindow) std::_Exit(1);
  int w = 0, h = 0;
  if ((TesseloHeadlessClientSize(&w, &h) != 0) != expectWindow) std::_Exit(2);
  std::_Exit(0);
}

TEST(BackendChoice, HeadlessByEnvironmentElseNoWindowWithoutADisplay) {
  // In this style the child starts the test program afresh, so a back end chosen by an earlier
  // test does not carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreateWithEnvironment("1", nullptr, true), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(CreateWithEnvironment(nullptr, nullptr, false), ::testing::ExitedWithCode(0), "");
  // A headless value of "0" and an empty display name both count as not given.
  EXPECT_EXIT(CreateWithEnvironment("0", "", false), ::testing::ExitedWithCode(0), "");
  // A display that does not open: no window either.
  EXPECT_EXIT(CreateWithEnvironment(nullptr, ":9999", false), ::testing::ExitedWithCode(0), "");
}

// Exits with 0 only if the box answers IDOK without anyone to press the button.
void ShowBox(const char* text, const char* caption) {
  TesseloUseHeadless();
  int answer = MessageBoxA(nullptr, text, caption, MB_ICONERROR);
  std::_Exit(answer == IDOK ? 0 : 1);
}

TEST(MessageBoxWithoutDisplay, WritesCaptionAndTextToStderr) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is anchored at both ends, so stderr must hold this line and nothing else.
  EXPECT_EXIT(ShowBox("CreateWindow failed", "Error"), ::testing::ExitedWithCode(0),
              "^Error: CreateWindow failed\n$");
  // A null caption becomes "Error" and a null text an empty one.
  EXPECT_EXIT(ShowBox(nullptr, nullptr), ::testing::ExitedWithCode(0), "^Error: \n$");
  // Code page 1251 bytes come out as UTF-8.
  EXPECT_EXIT(ShowBox("\xCF\xF0\xE8\xE2\xE5\xF2", "Msg"), ::testing::ExitedWithCode(0),
              "^Msg: Привет\n$");
}

}  // namespace
}  // namespace window_test
