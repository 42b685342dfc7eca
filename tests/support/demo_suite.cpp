// The real demo binary under each window system (X11 on Xvfb, Wayland on
// sway): its window, keys from the keyboard, what the screen shows, and
// each way the program ends. Built into each window system's test, which
// instantiates it with its DemoDisplay.
#include <gtest/gtest.h>

#include <optional>

#include "demo_display.h"
#include "demo_screen.h"

namespace test_support {
namespace {

constexpr int kEndMs = 5000;

}  // namespace

void RealDemo::SetUp() {
  display_ = GetParam().make();
  ASSERT_TRUE(display_->Ok()) << "the " << GetParam().name << " server did not start";
}

int RealDemo::DrawnLauncher() {
  int left = -1;
  WaitUntil([&] { return (left = LauncherLeft(display_->Screenshot())) >= 50; }, 5000);
  return left;
}

int RealDemo::Standing() {
  int after = -1;
  const bool stands = WaitUntil(
      [&] {
        const int first = LauncherLeft(display_->Screenshot());
        SleepMs(100);
        after = LauncherLeft(display_->Screenshot());
        return first == after;
      },
      5000);
  return stands ? after : -1;
}

bool RealDemo::StaysAt(int at, int ms) {
  return !WaitUntil([&] { return LauncherLeft(display_->Screenshot()) != at; }, ms);
}

std::optional<int> RealDemo::QuitWithEscape(Child& demo) {
  std::optional<int> code;
  display_->HoldUntil("Escape", [&] { return (code = demo.Wait(50)).has_value(); });
  return code ? code : demo.Wait(kEndMs);
}

TEST_P(RealDemo, WindowHasTheClientSizeTheCaptionAndAFixedSize) {
  auto demo = display_->StartDemo();
  ASSERT_TRUE(display_->WaitForRunning()) << demo->Stderr();
  int width = 0, height = 0;
  ASSERT_TRUE(display_->ClientSize(&width, &height));
  EXPECT_EQ(width, kClientWidth);
  EXPECT_EQ(height, kClientHeight);
  display_->ExpectWindowProperties();
  EXPECT_EQ(QuitWithEscape(*demo), 0) << demo->Stderr();
}

// Where the scene does not move (walls, ground, the panel and the key
// legend) the screen shows the pixels the headless back end shows for the
// same program.
TEST_P(RealDemo, ScreenshotShowsTheSurfacesPixels) {
  std::string error;
  const Picture headless = HeadlessDemoFrame(TESSELO_DEMO_FRAME, 3, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(headless.width, kClientWidth);
  ASSERT_EQ(headless.height, kClientHeight);

  auto demo = display_->StartDemo();
  ASSERT_TRUE(display_->WaitForRunning()) << demo->Stderr();
  const Area areas[] = {{"left wall", 6, 251, 49, 299},
                        {"right wall", 301, 251, 349, 299},
                        {"ground", 0, 301, 354, 349},
                        {"panel and legend", 360, 110, 580, 340}};
  Picture shot;
  // The panel's dials move; the legend's rows and the panel's face are
  // what the area compares, so the dials are left out.
  auto dial = [](int x, int y) { return x >= 380 && y >= 220; };
  auto wrong = [&](const Area& a) {
    const bool panel = a.left == 360;
    return DifferingIn(shot, headless, a, [&](int x, int y) { return panel && dial(x, y); });
  };
  // The scene is drawn call by call: wait (bounded) until all of it is on
  // screen; the checks below tell what was missing at the end of the wait.
  WaitUntil(
      [&] {
        shot = display_->Screenshot();
        if (shot.width != kClientWidth || shot.height != kClientHeight) return false;
        for (const Area& a : areas)
          if (wrong(a)) return false;
        return true;
      },
      5000);
  ASSERT_EQ(shot.width, kClientWidth);
  ASSERT_EQ(shot.height, kClientHeight);
  for (const Area& a : areas) EXPECT_EQ(wrong(a), 0) << a.what;
  EXPECT_EQ(QuitWithEscape(*demo), 0);
}

// Released plainly, or while Alt is held (a system key-up), the key is up:
// once the launcher stands, it stays.
TEST_P(RealDemo, HeldRightMovesTheLauncherAndReleaseStopsIt) {
  for (const bool underAlt : {false, true}) {
    SCOPED_TRACE(underAlt ? "released under Alt" : "released plainly");
    auto demo = display_->StartDemo();
    ASSERT_TRUE(display_->WaitForRunning()) << demo->Stderr();
    const int before = DrawnLauncher();
    ASSERT_GE(before, 50);
    EXPECT_TRUE(display_->HoldUntil(
        "Right", [&] { return LauncherLeft(display_->Screenshot()) > before + 20; }, underAlt))
        << "the launcher did not move";
    const int after = Standing();
    ASSERT_GE(after, 0) << "the launcher drives on";
    EXPECT_GT(after, before + 20);
    EXPECT_LT(after, 240) << "drove on to the right end";  // 245 at most
    EXPECT_TRUE(StaysAt(after, 300)) << "the launcher drove on";
    EXPECT_EQ(QuitWithEscape(*demo), 0);
  }
}

TEST_P(RealDemo, CloseRequestEndsWithZero) {
  auto demo = display_->StartDemo();
  ASSERT_TRUE(display_->WaitForRunning()) << demo->Stderr();
  display_->RequestClose();
  EXPECT_EQ(demo->Wait(kEndMs), 0) << demo->Stderr();
}

TEST_P(RealDemo, LosingTheServerEndsTheProgramAtOnceWithOneLine) {
  auto demo = display_->StartDemo();
  ASSERT_TRUE(display_->WaitForRunning()) << demo->Stderr();
  display_->KillServer();
  std::optional<int> code = demo->Wait(1000);
  ASSERT_TRUE(code.has_value()) << "still running a second after the server went";
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(demo->Stderr(), display_->LostServerLine() + "\n");
}

}  // namespace test_support
