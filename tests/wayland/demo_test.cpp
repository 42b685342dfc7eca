// The real demo binary under a private Wayland compositor: its window, keys
// from a virtual keyboard, what the screen shows, and each way the program
// ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "demo_screen.h"
#include "compositor.h"

namespace wayland_test {
namespace {

constexpr const char* kTitle = test_support::kDemoTitle;
using test_support::kClientHeight;
using test_support::kClientWidth;
constexpr int kEndMs = 5000;
using test_support::LauncherLeft;


class WaylandDemo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(compositor_.ok()) << "sway did not start"; }

  std::unique_ptr<Client> Start() {
    return std::make_unique<Client>(std::vector<std::string>{TESSELO_DEMO}, compositor_);
  }

  // The demo's window once its caption is the demo's and it has the
  // keyboard focus.
  std::optional<Placement> Running() { return compositor_.WaitForWindow(kTitle, true); }

  // The demo reads the keys once a frame, so a key is held across frames.
  void Hold(const std::string& key, int ms) {
    ASSERT_EQ(compositor_.Type("-P " + key + " -s " + std::to_string(ms) + " -p " + key), 0);
  }

  // A loaded machine draws frames late: the key is held again (a bounded
  // number of times) until what it does is seen.
  bool HoldUntil(const std::string& key, int ms, const std::function<bool()>& seen) {
    for (int tries = 0; tries < 10; ++tries) {
      Hold(key, ms);
      if (seen()) return true;
    }
    return false;
  }

  // Escape, held until the demo has ended; its exit code.
  std::optional<int> QuitWithEscape(Client& demo) {
    std::optional<int> code;
    HoldUntil("Escape", 200, [&] { return (code = demo.Wait(300)).has_value(); });
    return code ? code : demo.Wait(kEndMs);
  }

  Compositor compositor_;
};

TEST_F(WaylandDemo, WindowHasItsCaptionAndAFixedClientSize) {
  auto demo = Start();
  std::optional<Placement> p = Running();
  ASSERT_TRUE(p) << demo->Stderr();
  EXPECT_EQ(p->width, kClientWidth);
  EXPECT_EQ(p->height, kClientHeight);
  // A window whose smallest and largest sizes agree floats in sway.
  EXPECT_TRUE(p->floating);
  EXPECT_EQ(QuitWithEscape(*demo), 0) << demo->Stderr();
}

// Where the scene does not move (walls, ground, the key legend) the screen
// shows the pixels the headless back end shows for the same program.
TEST_F(WaylandDemo, ScreenshotShowsTheSurfacesPixels) {
  std::string error;
  const Picture headless = test_support::HeadlessDemoFrame(TESSELO_DEMO_FRAME, 3, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(headless.width, kClientWidth);
  ASSERT_EQ(headless.height, kClientHeight);

  auto demo = Start();
  std::optional<Placement> p = Running();
  ASSERT_TRUE(p) << demo->Stderr();
  using test_support::Area;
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
    return test_support::DifferingIn(shot, headless, a,
                                     [&](int x, int y) { return panel && dial(x, y); });
  };
  // The scene is drawn call by call: wait (bounded) until all of it is on
  // screen; the checks below tell what was missing at the end of the wait.
  WaitUntil(
      [&] {
        p = compositor_.WaitForWindow(kTitle);  // the compositor may still place it
        shot = p ? compositor_.Screenshot(*p) : Picture{};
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

TEST_F(WaylandDemo, HeldRightMovesTheLauncherAndReleaseStopsIt) {
  auto demo = Start();
  std::optional<Placement> p = Running();
  ASSERT_TRUE(p);
  int before = -1;
  WaitUntil([&] { return (before = LauncherLeft(compositor_.Screenshot(*p))) >= 50; }, 5000);
  ASSERT_GE(before, 50);
  EXPECT_TRUE(HoldUntil("Right", 100, [&] {
    return LauncherLeft(compositor_.Screenshot(*p)) > before + 20;
  })) << "the launcher did not move";
  int after = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        int first = LauncherLeft(compositor_.Screenshot(*p));
        SleepMs(100);
        after = LauncherLeft(compositor_.Screenshot(*p));
        return first == after;
      },
      3000));
  EXPECT_GT(after, before + 20);
  EXPECT_LT(after, 240) << "drove on to the right end";
  EXPECT_EQ(QuitWithEscape(*demo), 0);
}

// A key already held as the window comes up (pressed before it showed, or
// held across a change of focus) reaches the program with the focus: the
// first key, held from before the start, moves the launcher at least as far
// as a later, shorter one.
TEST_F(WaylandDemo, AKeyHeldAsTheWindowComesUpMovesTheLauncher) {
  ASSERT_EQ(compositor_.Run("wtype -P Right -s 1500 -p Right &"), 0);
  SleepMs(200);
  auto demo = Start();
  std::optional<Placement> p = Running();
  ASSERT_TRUE(p) << demo->Stderr();
  // Where the launcher rests once no key moves it.
  auto resting = [&] {
    int last = -1, now = LauncherLeft(compositor_.Screenshot(*p));
    WaitUntil(
        [&] {
          last = now;
          SleepMs(150);
          now = LauncherLeft(compositor_.Screenshot(*p));
          return last == now && now >= 50;
        },
        5000);
    return now;
  };
  SleepMs(1500);  // the first key is up by now
  const int afterFirst = resting();
  Hold("Left", 2500);  // back to the left end, where it started
  const int start = resting();
  Hold("Right", 500);
  const int first = afterFirst - start, later = resting() - start;
  EXPECT_GT(first, 0) << "the key held as the window came up was lost";
  EXPECT_GE(first, later) << "the first key moved the launcher " << first << " px, a later one "
                          << later << " px";
  EXPECT_EQ(QuitWithEscape(*demo), 0);
}

TEST_F(WaylandDemo, CloseFromTheCompositorEndsWithZero) {
  auto demo = Start();
  ASSERT_TRUE(Running());
  ASSERT_EQ(compositor_.Run("swaymsg '[app_id=\"tesselo\"] kill'"), 0);
  EXPECT_EQ(demo->Wait(kEndMs), 0) << demo->Stderr();
}
TEST_F(WaylandDemo, LosingTheCompositorEndsWithOneAndSaysSo) {
  auto demo = Start();
  ASSERT_TRUE(Running());
  compositor_.Kill();
  EXPECT_EQ(demo->Wait(kEndMs), 1);
  EXPECT_EQ(demo->Stderr(), "Error: lost the connection to the Wayland compositor\n");
}

// With WAYLAND_DISPLAY naming no compositor and no DISPLAY, the line
// names both.
TEST(WaylandAlone, NoCompositorAndNoDisplayEndsWithOneNamingBoth) {
  test_support::Child demo({TESSELO_DEMO}, {"WAYLAND_DISPLAY=tesselo-no-compositor",
                                            "XDG_RUNTIME_DIR=" + testing::TempDir()});
  EXPECT_EQ(demo.Wait(kEndMs), 1);
  EXPECT_EQ(demo.Stderr(),
            "Error: CreateWindow failed\nError: cannot connect to the Wayland compositor "
            "\"tesselo-no-compositor\" (No such file or directory), and DISPLAY is not set "
            "(TESSELO_HEADLESS=1 runs without a display)\n");
}

}  // namespace
}  // namespace wayland_test
