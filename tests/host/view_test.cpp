// The program's view calls, the keys that switch full screen and the
// TESSELO_SCALE setting, on the headless back end (a 1920 x 1080 screen at
// 96 dpi: its own factor 1, full screen at 2). What the program sees stays
// in surface pixels whatever the view.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "body.h"
#include "checks.h"
#include "host.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

using testing::ExitedWithCode;

using host_test::Check;
using host_test::ExpectInBody;
using host_test::ReportChecks;

class ViewTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ViewTest, FactorsFrom1ToTheLargestAreTakenOthersLeaveItAsItWas) {
  ExpectInBody([] {
    Check(GetWindowScale() == 1 && !GetFullScreen(), "the screen's own factor at start");
    struct Step {
      int32_t asked;
      bool taken;
      int32_t shown;
    };
    for (const Step s : {Step{3, true, 3}, Step{0, true, 1}, Step{MaxWindowScale, true, 8},
                         Step{MaxWindowScale + 1, false, 8}, Step{-1, false, 8},
                         Step{1000, false, 8}, Step{1, true, 1}}) {
      const std::string what = "factor " + std::to_string(s.asked);
      Check(SetWindowScale(s.asked) == s.taken, what + ": taken or not");
      Check(GetWindowScale() == s.shown, what + ": shown at " + std::to_string(GetWindowScale()));
    }
  });
}

// Full screen shows the largest factor that fits; a factor asked for there
// holds once back in the window. The surface and its size never change.
TEST_F(ViewTest, FullScreenAndBackKeepTheSurface) {
  ExpectInBody([] {
    const RECT before = tesselo::ClientRect;
    Check(SetWindowScale(3), "factor 3");
    Check(SetFullScreen(true) && GetFullScreen(), "full screen");
    Check(GetWindowScale() == 2, "full screen of 1920 x 1080 at 2");
    Check(SetWindowScale(4) && GetWindowScale() == 2, "a factor waits for the window");
    Check(SetFullScreen(true) && GetFullScreen(), "asked twice, still full screen");
    Check(SetFullScreen(false) && !GetFullScreen(), "back to the window");
    Check(GetWindowScale() == 4, "at the factor asked for meanwhile");
    Check(tesselo::ClientRect.right == before.right && tesselo::ClientRect.bottom == before.bottom,
          "the surface keeps its size");
    int w = 0, h = 0;
    ShownPixels(&w, &h);
    Check(w == SurfaceWidth && h == SurfaceHeight, "the window shows surface pixels");
  });
}

// F11 switches at each press, not at its repeats, and still reaches the key
// table; Alt+Enter switches and, a system key, reaches nothing.
TEST_F(ViewTest, F11AndAltEnterSwitchFullScreen) {
  static std::atomic<int> phase{0};
  SetBody([] {
    auto awaitPhase = [](int n) {
      for (int i = 0; i < 5000 && phase < n; ++i) Delay(1);
    };
    awaitPhase(1);
    Check(GetFullScreen(), "F11 went to full screen");
    Check(KeyPressed(KeyF11), "F11 is down in the key table");
    phase = 2;
    awaitPhase(3);
    Check(!GetFullScreen(), "F11 again went back");
    phase = 4;
    awaitPhase(5);
    Check(GetFullScreen(), "Alt+Enter went to full screen");
    Check(!KeyPressed(KeyEnter), "Alt+Enter does not reach the key table");
    phase = 6;
    awaitPhase(7);
    Check(!GetFullScreen(), "Alt+Enter again went back");
    ReportChecks();
    RequestClose();
  });
  auto driver = [] {
    WaitForWindow();
    auto key = [](int code, bool down) {
      TesseloHeadlessKey(code, down);
      TesseloHeadlessWaitIdle(5000);
    };
    auto awaitPhase = [](int n) {
      for (int i = 0; i < 5000 && phase < n; ++i) Sleep(1);
    };
    key(VK_F11, true);
    key(VK_F11, true);  // held: a repeat
    phase = 1;
    awaitPhase(2);
    key(VK_F11, false);
    key(VK_F11, true);
    key(VK_F11, false);
    phase = 3;
    awaitPhase(4);
    key(VK_LMENU, true);
    key(VK_RETURN, true);
    key(VK_RETURN, true);  // a repeat
    phase = 5;
    awaitPhase(6);
    key(VK_RETURN, false);
    key(VK_RETURN, true);
    key(VK_RETURN, false);
    key(VK_LMENU, false);
    phase = 7;
  };
  EXPECT_CHECKS_PASS(std::exit(RunHost(driver)));
}

TEST_F(ViewTest, TesseloScaleStartsTheWindowAtItsFactor) {
  SetBody([] {
    Check(GetWindowScale() == 3, "TESSELO_SCALE=3 at start: " + std::to_string(GetWindowScale()));
    Check(SetWindowScale(ScreenScale) && GetWindowScale() == 1, "the screen's own factor after");
    ReportChecks();
    RequestClose();
  });
  auto run = [] {
    setenv("TESSELO_SCALE", "3", 1);
    return RunHost();
  };
  EXPECT_CHECKS_PASS(std::exit(run()));
}

// A bad value ends the start-up before the window, with one line that
// quotes it; the body never runs.
TEST_F(ViewTest, BadTesseloScaleEndsTheStartUpWithOneLine) {
  struct Bad {
    const char* value;
    const char* quoted;  // as the line shows it, escaped for the pattern
  };
  for (const Bad b : {Bad{"0", "\"0\""}, Bad{"-1", "\"-1\""}, Bad{"1000", "\"1000\""},
                      Bad{"9", "\"9\""}, Bad{"two", "\"two\""}, Bad{"2.5", "\"2\\.5\""},
                      Bad{" 2", "\" 2\""}, Bad{"2x", "\"2x\""}, Bad{"\x1b[2J", "\"\\\\x1B\\[2J\""},
                      Bad{"99999999999999999999999", "\"99999999999999999999\\.\\.\\.\""}}) {
    SCOPED_TRACE(b.value);
    SetBody([] { std::_Exit(7); });
    auto run = [&] {
      setenv("TESSELO_SCALE", b.value, 1);
      return RunHost();
    };
    EXPECT_EXIT(std::exit(run()), ExitedWithCode(1),
                std::string("^Error: TESSELO_SCALE is ") + b.quoted +
                    ", not a whole factor from 1 to 8\n$");
  }
}

}  // namespace
