// The real demo binary under a private Wayland compositor: the suite every
// window system runs (support/demo_suite.cpp) on sway, with keys from
// virtual keyboards, and what only Wayland has: a key held as the window
// comes up, and no compositor at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "compositor.h"
#include "demo_display.h"
#include "demo_screen.h"

namespace wayland_test {
namespace {

constexpr const char* kTitle = test_support::kDemoTitle;
using test_support::LauncherLeft;
using test_support::RealDemo;
constexpr int kEndMs = 5000;

// The demo under a private sway.
class WaylandDisplay final : public test_support::DemoDisplay {
 public:
  bool Ok() const override { return compositor_.ok(); }

  std::unique_ptr<test_support::Child> StartDemo() override {
    return std::make_unique<Client>(std::vector<std::string>{TESSELO_DEMO}, compositor_);
  }

  bool WaitForRunning() override {
    placement_ = compositor_.WaitForWindow(kTitle, true);
    return placement_.has_value();
  }

  // The compositor may still place the window after it shows: each look
  // asks it where the window is.
  test_support::Picture Screenshot() override {
    if (std::optional<Placement> p = compositor_.WaitForWindow(kTitle, false, 1000)) placement_ = p;
    return placement_ ? compositor_.Screenshot(*placement_) : test_support::Picture{};
  }

  bool ClientSize(int* width, int* height) override {
    if (!placement_) return false;
    *width = placement_->width;
    *height = placement_->height;
    return true;
  }

  // A window whose smallest and largest sizes agree floats in sway.
  void ExpectWindowProperties() override {
    ASSERT_TRUE(placement_);
    EXPECT_TRUE(placement_->floating);
  }

  // Each wtype brings a keyboard of its own, which lets its keys up as it
  // ends: a key is held for 100 ms at a time, again (a bounded number of
  // times) until what it does is seen.
  bool HoldUntil(const std::string& key, const std::function<bool()>& seen,
                 bool underAlt) override {
    const std::string release = underAlt ? " -M alt -p " + key + " -m alt" : " -p " + key;
    for (int tries = 0; tries < 10; ++tries) {
      EXPECT_EQ(compositor_.Type("-P " + key + " -s 100" + release), 0);
      if (seen()) return true;
    }
    return false;
  }
  // Holds the key down for `ms`.
  void Hold(const std::string& key, int ms) {
    EXPECT_EQ(compositor_.Type("-P " + key + " -s " + std::to_string(ms) + " -p " + key), 0);
  }

  void RequestClose() override {
    ASSERT_EQ(compositor_.Run("swaymsg '[app_id=\"tesselo\"] kill'"), 0);
  }

  void KillServer() override { compositor_.Kill(); }

  std::string LostServerLine() const override {
    return "Error: lost the connection to the Wayland compositor";
  }

  const Compositor& compositor() const { return compositor_; }

 private:
  Compositor compositor_;
  std::optional<Placement> placement_;  // where the demo's window was last found
};

const test_support::DemoDisplayKind kWayland{"Wayland",
                                             [] { return std::make_unique<WaylandDisplay>(); }};

INSTANTIATE_TEST_SUITE_P(Sway, RealDemo, ::testing::Values(kWayland),
                         test_support::DemoDisplayName);

// What only Wayland has, on the same compositor.
class WaylandDemo : public test_support::RealDemo {
 protected:
  WaylandDisplay& wayland() { return static_cast<WaylandDisplay&>(*display_); }
};

INSTANTIATE_TEST_SUITE_P(Sway, WaylandDemo, ::testing::Values(kWayland),
                         test_support::DemoDisplayName);

// A key already held as the window comes up (pressed before it showed, or
// held across a change of focus) reaches the program with the focus: the
// first key, held from before the start, moves the launcher at least as far
// as a later, shorter one.
TEST_P(WaylandDemo, AKeyHeldAsTheWindowComesUpMovesTheLauncher) {
  Client held({"/usr/bin/wtype", "-P", "Right", "-s", "1500", "-p", "Right"},
              wayland().compositor());
  SleepMs(200);  // the key is down before the program starts
  auto demo = wayland().StartDemo();
  ASSERT_TRUE(wayland().WaitForRunning()) << demo->Stderr();
  // Where the launcher rests once no key moves it.
  auto resting = [&] {
    int last = -1, now = LauncherLeft(wayland().Screenshot());
    WaitUntil(
        [&] {
          last = now;
          SleepMs(150);
          now = LauncherLeft(wayland().Screenshot());
          return last == now && now >= 50;
        },
        5000);
    return now;
  };
  EXPECT_EQ(held.Wait(kEndMs), 0) << "the first key is still held";
  const int afterFirst = resting();
  wayland().Hold("Left", 2500);  // back to the left end, where it started
  const int start = resting();
  wayland().Hold("Right", 500);
  const int first = afterFirst - start, later = resting() - start;
  EXPECT_GT(first, 0) << "the key held as the window came up was lost";
  EXPECT_GE(first, later) << "the first key moved the launcher " << first << " px, a later one "
                          << later << " px";
  EXPECT_EQ(QuitWithEscape(*demo), 0);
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
