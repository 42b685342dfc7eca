// The host end to end on the headless back end: start-up, painting, the two
// ways out, start-up failures, and the key table.
#include "host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "body.h"
#include "checks.h"
#include "draw_state.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

using testing::ExitedWithCode;

constexpr char kTitle[] = "Host test";

using host_test::Check;
using host_test::ReportChecks;

class HostTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HostTest, PaintsTheSurfaceAndEndsOnEscape) {
  SetBody([] {
    SetBackColor(0x0000FF);
    ClearSurface();
    // The caption tells the driver that the surface has been cleared.
    SetTitle(kTitle, sizeof kTitle);
    while (!KeyPressed(VK_ESCAPE)) Delay(2);
    RequestClose();
  });
  auto driver = [] {
    Check(WaitForCaption(kTitle), "caption set");
    int w = 0, h = 0;
    std::vector<uint32_t> shown = ShownPixels(&w, &h);
    Check(w == tesselo::ClientRect.right && h == tesselo::ClientRect.bottom, "surface size");
    bool red = !shown.empty();
    for (uint32_t p : shown) red = red && p == 0xFF0000;
    Check(red, "the whole window shows the cleared surface");
    ReportChecks();
    TesseloHeadlessKey(VK_ESCAPE, 1);
  };
  EXPECT_CHECKS_PASS(std::exit(RunHost(driver)));
}

// Marks made while the window's thread is between reading the update
// rectangle and validating the region must still reach the window.
TEST_F(HostTest, EveryMarkReachesTheWindowWhileTheBodyDraws) {
  static std::atomic<bool> drawn{false};
  SetBody([] {
    for (int i = 0; i < 60000; ++i) DrawPixel(i * 37 % 594, i * 53 % 375, i * 2654435761u >> 8);
    drawn = true;
    while (!KeyPressed(VK_ESCAPE)) Delay(2);
    RequestClose();
  });
  auto driver = [] {
    for (int i = 0; i < 30000 && !drawn; ++i) Sleep(2);
    int w = 0, h = 0;
    std::vector<uint32_t> shown = ShownPixels(&w, &h);
    bool same = drawn && !shown.empty();
    for (int y = 0; same && y < h; ++y)
      for (int x = 0; same && x < w; ++x) {
        const COLORREF c = GetPixel(tesselo::SurfaceDC, x, y);
        same = shown[size_t(y) * w + x] == ((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
      }
    Check(same, "the window shows the whole surface");
    ReportChecks();
    TesseloHeadlessKey(VK_ESCAPE, 1);
  };
  EXPECT_CHECKS_PASS(std::exit(RunHost(driver)));
}

TEST_F(HostTest, CloseButtonWhileTheBodyDrawsEndsCleanly) {
  SetBody([] {
    // The loop has no exit and never asks to close, so the host itself has to stop the thread in
    // the middle of drawing.
    for (int i = 0;; ++i) {
      SetPenColor(i);
      DrawLine(0, i % 300, 500, 300 - i % 300);
      DrawEllipse(i % 50, 10, 100, 60);
    }
  });
  auto driver = [] {
    WaitForWindow();
    // Gives the body time to be well into its loop when the close arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TesseloHeadlessClose();
  };
  EXPECT_EXIT(std::exit(RunHost(driver)), ExitedWithCode(0), "");
}

// Waits (bounded) for the drawing thread to end, then says whether it did.
bool DrawingThreadEnds() {
  for (int i = 0; i < 10000 && !tesselo::DrawingThreadEnded(); ++i) Sleep(1);
  return tesselo::DrawingThreadEnded();
}

// A body that never asked WindowClosed ends with the window: the host does
// not wait for it, and its next library call of any kind ends its thread.
struct NextCall {
  const char* name;
  void (*call)();
};

class LeftBodyTest : public testing::TestWithParam<NextCall> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::atomic<void (*)()> TheNextCall;

TEST_P(LeftBodyTest, EndsAtItsNextCallAndTheHostDoesNotWait) {
  TheNextCall = GetParam().call;
  SetBody([] {
    SetTitle(kTitle, sizeof kTitle);
    // Busy, with no library call, until the window has closed.
    while (!tesselo::Closing.load()) std::this_thread::yield();
    TheNextCall.load()();
    Check(false, "the call after the close returned");
  });
  auto run = [] {
    int code = RunHost([] {
      WaitForCaption(kTitle);
      TesseloHeadlessClose();
    });
    Check(DrawingThreadEnds(), "the drawing thread ended");
    Check(tesselo::PenRecord.lopnColor == 0xFFFFFF, "the pen record is untouched");
    ReportChecks();
    return code;
  };
  EXPECT_CHECKS_PASS(std::exit(run()));
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, LeftBodyTest,
    testing::Values(NextCall{"Drawing", [] { SetPenColor(0x123456); }},
                    NextCall{"SetTitle", [] { SetTitle("changed", 8); }},
                    NextCall{"RequestClose", [] { RequestClose(); }},
                    NextCall{"Delay", [] { Delay(1); }},
                    NextCall{"KeyPressed", [] { (void)KeyPressed(VK_ESCAPE); }},
                    NextCall{"Random", [] { (void)Random(10); }},
                    NextCall{"WindowClosed", [] { (void)WindowClosed(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body that asked WindowClosed runs on after the close until it returns:
// the window is gone, its drawing goes to the hidden surface, and SetTitle,
// RequestClose and drawing calls return at once.
TEST_F(HostTest, ABodyThatAskedRunsOnAfterTheCloseUntilItReturns) {
  static std::atomic<bool> finished{false};
  SetBody([] {
    SetTitle(kTitle, sizeof kTitle);
    while (!WindowClosed()) Delay(1);
    Check(!IsWindow(tesselo::MainWindow), "the window went at the close");
    SetTitle("after the close", 16);
    RequestClose();
    SetBrushColor(0x00FF00);
    WriteText(0, 0, kTitle, sizeof kTitle);
    DrawRectangle(100, 100, 120, 120);
    Check(GetPixel(tesselo::SurfaceDC, 110, 110) == 0x00FF00, "drawing goes to the hidden surface");
    Check(WindowClosed() && !tesselo::Closing.load(), "nothing ends the body");
    Delay(300);
    finished = true;
  });
  auto run = [] {
    int code = RunHost([] {
      WaitForCaption(kTitle);
      TesseloHeadlessClose();
    });
    Check(finished, "the host waited until the body returned");
    Check(tesselo::DrawingThreadEnded(), "the drawing thread ended");
    ReportChecks();
    return code;
  };
  EXPECT_CHECKS_PASS(std::exit(run()));
}

// The exit code of a child that ran `in`, or -1 when it is still running
// after 5 s (it is then killed) or died of a signal.
int ChildEnds(const std::function<void()>& in) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    in();
    _exit(3);  // the call returned
  }
  for (int waited = 0; waited < 5000; waited += 5) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

// A child of fork has none of the window: each call that would use it ends
// the child at once with exit code 0 (SetTitle would wait for the window's
// thread, which the child does not have); the calls that need no window
// work there. The parent goes on as before.
TEST_F(HostTest, AChildOfForkEndsAtItsFirstCallOnTheWindow) {
  SetBody([] {
    SetTitle(kTitle, sizeof kTitle);
    struct Case {
      const char* what;
      std::function<void()> call;
    };
    const Case cases[] = {
        {"SetTitle", [] { SetTitle("child", 6); }},
        {"a drawing call", [] { DrawLine(0, 0, 10, 10); }},
        {"RequestClose", [] { RequestClose(); }},
        {"the calls without a window, then a drawing call", [] {
           Delay(1);
           Randomize();
           if (Random(10) < 0 || KeyPressed(VK_ESCAPE) || WindowClosed()) return;
           SetPenColor(0);
         }},
    };
    for (const Case& c : cases)
      Check(ChildEnds(c.call) == 0, c.what);
    DrawLine(0, 0, 10, 10);  // the parent's window is still its own
    SetTitle("after the children", 19);
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost()));
}

// Another thread of the program draws while the drawing thread does: the
// calls take turns (no race, which the thread sanitizer build would see),
// and once the window closes the other thread's next call ends it too.
TEST_F(HostTest, AnotherThreadMayDrawAndEndsAtTheClose) {
  SetBody([] {
    static std::atomic<int> drawn{0};
    std::thread([] {
      const char text[] = "ab";
      for (int i = 0;; ++i) {
        SetPenColor(static_cast<TesseloColor>(i & 0xFFFFFF));
        DrawEllipse(i % 300, 10, i % 300 + 40, 60);
        MovePen(0, i % 200);
        DrawLineTo(300, 200 - i % 200);
        WriteText(i % 100, 100, text, sizeof text);
        drawn.fetch_add(1);
      }
    }).detach();
    for (int frame = 0; frame < 100000 && (frame < 200 || drawn.load() < 200); ++frame) {
      SetBrushColor(static_cast<TesseloColor>(frame * 7919));
      DrawRectangle(frame % 200, 150, frame % 200 + 30, 190);
      DrawLine(400, 0, 400 + frame % 100, 300);
      Delay(frame % 10 == 0 ? 1 : 0);
    }
    RequestClose();
  });
  EXPECT_EXIT(std::exit(RunHost()), ExitedWithCode(0), "");
}

struct StartFailure {
  const char* call;
  // Counts calls of the same function from 1. Start-up selects the bitmap, the pen and the brush
  // in that order, so SelectObject with 2 fails at the pen.
  int nth;
  const char* text;
};

class StartFailureTest : public testing::TestWithParam<StartFailure> {};

TEST_P(StartFailureTest, ReportsItsTextAndStartsNoDrawingThread) {
  // This fixture does not derive from HostTest, so it sets the style itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([] { std::_Exit(7); });  // exit code 7 would mean the body ran
  const StartFailure f = GetParam();
  auto run = [&] {
    TesseloFailCall(f.call, f.nth);
    int code = RunHost();
    Sleep(50);  // a drawing thread, had one started, would have ended the process by now
    return code;
  };
  EXPECT_EXIT(std::exit(run()), ExitedWithCode(1), std::string("Error: ") + f.text + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, StartFailureTest,
    testing::Values(StartFailure{"RegisterClassA", 1, "RegisterClass failed"},
                    StartFailure{"CreateWindowExA", 1, "CreateWindow failed"},
                    StartFailure{"GetClientRect", 1, "GetClientRect failed"},
                    StartFailure{"GetDC", 1, "GetDC failed"},
                    StartFailure{"CreateCompatibleDC", 1, "CreateCompatibleDC failed"},
                    StartFailure{"CreateCompatibleBitmap", 1, "CreateCompatibleBitmap failed"},
                    StartFailure{"SelectObject", 1, "Bitmap Selection failed"},
                    StartFailure{"CreatePenIndirect", 1, "CreatePenIndirect failed"},
                    StartFailure{"SelectObject", 2, "Pen Selection failed"},
                    StartFailure{"CreateBrushIndirect", 1, "CreateBrushIndirect failed"},
                    StartFailure{"SelectObject", 3, "Brush Selection failed"},
                    StartFailure{"CreateEventA", 1, "CreateEvent failed"},
                    StartFailure{"_beginthread", 1, "_beginthread failed"}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.call; });

TEST_F(HostTest, WithoutDisplayOrHeadlessRequestWindowCreationFails) {
  SetBody([] { std::_Exit(7); });
  // The variables are unset inside the child, so the tests that follow in the parent keep their
  // environment.
  auto run = [] {
    unsetenv("DISPLAY");
    unsetenv("TESSELO_HEADLESS");
    return WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
  };
  EXPECT_EXIT(std::exit(run()), ExitedWithCode(1), "Error: CreateWindow failed\n");
}

TEST_F(HostTest, KeyTableTakesCodes1To255Only) {
  SetBody([] {
    HWND w = tesselo::MainWindow;
    const WPARAM odd[] = {0, 256, 1000, static_cast<WPARAM>(-1), static_cast<WPARAM>(-39)};
    for (WPARAM code : odd) PostMessageA(w, WM_KEYDOWN, code, 0);
    PostMessageA(w, WM_KEYDOWN, 1, 0);
    PostMessageA(w, WM_KEYDOWN, 255, 0);
    TesseloHeadlessWaitIdle(5000);
    Check(!KeyPressed(0) && !KeyPressed(256) && !KeyPressed(-1), "out-of-range queries read 0");
    Check(KeyPressed(1) && KeyPressed(255), "codes 1 and 255 are recorded");
    int down = 0;
    for (int k = 0; k < 256; ++k) down += tesselo::KeyDownTable[k].load();
    Check(down == 2, "odd codes change no entry");
    PostMessageA(w, WM_KEYUP, 255, 0);
    TesseloHeadlessWaitIdle(5000);
    Check(!KeyPressed(255), "key-up clears the entry");
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost()));
}

TEST_F(HostTest, KeysFollowTheKeyboardAndFocusLossClearsThem) {
  SetBody([] {
    TesseloHeadlessKey(VK_RIGHT, 1);
    TesseloHeadlessKey(VK_RIGHT, 1);  // auto-repeat
    TesseloHeadlessWaitIdle(5000);
    Check(KeyPressed(VK_RIGHT), "Right is down while held");
    TesseloHeadlessFocus(0);  // released while another window has the focus
    TesseloHeadlessWaitIdle(5000);
    Check(!KeyPressed(VK_RIGHT), "losing the focus clears the entry");
    TesseloHeadlessFocus(1);
    TesseloHeadlessKey(VK_MENU, 1);
    TesseloHeadlessKey(VK_RIGHT, 1);  // with Alt: a system key
    TesseloHeadlessWaitIdle(5000);
    Check(!KeyPressed(VK_RIGHT), "Right with Alt does not reach the table");
    TesseloHeadlessKey(VK_RIGHT, 0);
    TesseloHeadlessKey(VK_MENU, 0);
    TesseloHeadlessKey(VK_ESCAPE, 1);
    TesseloHeadlessWaitIdle(5000);
    Check(KeyPressed(VK_ESCAPE), "Esc reads 1 from its key-down");
    TesseloHeadlessKey(VK_ESCAPE, 0);
    TesseloHeadlessWaitIdle(5000);
    Check(!KeyPressed(VK_ESCAPE), "and 0 after its key-up");
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost()));
}

// Keys pressed and released around Alt, as the keyboard sends them: a
// release under Alt comes as a system key-up and still clears the key, while
// system key-downs (under Alt, and F10) set nothing.
TEST_F(HostTest, AKeyReleasedWhileAltIsHeldIsUp) {
  SetBody([] {
    struct Step {
      int key;
      bool down;
    };
    struct Case {
      const char* what;
      std::vector<Step> steps;
      int key;
      bool down;  // the key's entry afterwards
    };
    const Case cases[] = {
        {"Right released under Alt", {{VK_RIGHT, true}, {VK_MENU, true}, {VK_RIGHT, false}},
         VK_RIGHT, false},
        {"Right repeating under Alt stays down",
         {{VK_RIGHT, true}, {VK_MENU, true}, {VK_RIGHT, true}}, VK_RIGHT, true},
        {"Right pressed under Alt is not down", {{VK_MENU, true}, {VK_RIGHT, true}}, VK_RIGHT,
         false},
        {"Right pressed under Alt, held on after Alt",
         {{VK_MENU, true}, {VK_RIGHT, true}, {VK_MENU, false}, {VK_RIGHT, true}}, VK_RIGHT, true},
        {"F10 is a system key", {{VK_F10, true}}, VK_F10, false},
        {"Alt itself is never down", {{VK_MENU, true}}, VK_MENU, false},
    };
    for (const Case& c : cases) {
      for (const Step& s : c.steps) TesseloHeadlessKey(s.key, s.down ? 1 : 0);
      TesseloHeadlessWaitIdle(5000);
      Check(KeyPressed(static_cast<int16_t>(c.key)) == c.down, c.what);
      // Every key up again for the next case.
      for (int key : {VK_MENU, VK_F10, VK_RIGHT}) TesseloHeadlessKey(key, 0);
      TesseloHeadlessWaitIdle(5000);
      Check(!KeyPressed(VK_RIGHT), c.what);
    }
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost()));
}

TEST_F(HostTest, UncoveredAreaShowsTheCurrentSurfaceAfterOnePaint) {
  SetBody([] {
    SetBackColor(0x00FF00);
    ClearSurface();
    TesseloHeadlessCover(10, 10, 200, 100);
    SetBackColor(0xFF0000);
    ClearSurface();
    TesseloHeadlessUncover();
    std::vector<uint32_t> shown = ShownPixels();
    bool blue = !shown.empty();
    for (uint32_t p : shown) blue = blue && p == 0x0000FF;
    Check(blue, "the window shows the surface, uncovered part included");
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost()));
}

}  // namespace
