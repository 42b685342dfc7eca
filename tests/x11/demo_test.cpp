// The real demo binary on a private X server: its window, keys from the
// keyboard, what the screen shows, and each way the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "demo_screen.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

constexpr const char* kTitle = test_support::kDemoTitle;
using test_support::kClientHeight;
using test_support::kClientWidth;
constexpr int kEndMs = 5000;
using test_support::LauncherLeft;


class RealDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok()) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(xvfb_.name());
    ASSERT_NE(client_->display(), nullptr);
  }

  std::unique_ptr<Child> Start() {
    return std::make_unique<Child>(std::vector<std::string>{TESSELO_DEMO}, xvfb_.name());
  }

  // The demo's window once the demo runs (its caption is the demo's).
  ::Window RunningWindow() {
    ::Window w = client_->WaitForWindow("tesselo");
    if (w && !client_->WaitForCaption(w, kTitle)) return 0;
    return w;
  }

  // The launcher's left column once the scene is drawn (-1 if it never is).
  int DrawnLauncher(::Window w) {
    int left = -1;
    WaitUntil([&] { return (left = LauncherLeft(client_->Screenshot(w))) >= 50; }, 5000);
    return left;
  }

  // The demo reads the keys once a frame, and a loaded machine draws frames
  // late: a key goes down and stays down until what it does is seen (up to
  // a bound), rather than for a fixed time. Whether it was seen is returned.
  bool HoldUntil(const std::string& key, ::Window w, const std::function<bool()>& seen) {
    EXPECT_EQ(client_->Xdotool("windowfocus --sync %w", w), 0);
    EXPECT_EQ(client_->Xdotool("keydown " + key), 0);
    const bool done = WaitUntil(seen, 5000);
    client_->Xdotool("keyup " + key);
    return done;
  }

  // Escape, held until the demo has ended; its exit code.
  std::optional<int> QuitWithEscape(Child& demo, ::Window w) {
    std::optional<int> code;
    HoldUntil("Escape", w, [&] { return (code = demo.Wait(50)).has_value(); });
    return code ? code : demo.Wait(kEndMs);
  }

  // The launcher's column once it stands (two looks 100 ms apart agree); -1
  // when it does not within 5 s.
  int Standing(::Window w) {
    int after = -1;
    bool stands = WaitUntil(
        [&] {
          int first = LauncherLeft(client_->Screenshot(w));
          SleepMs(100);
          after = LauncherLeft(client_->Screenshot(w));
          return first == after;
        },
        5000);
    return stands ? after : -1;
  }

  // Held down until the launcher has moved right by more than `by` pixels.
  bool HoldUntilMovedRight(const std::string& key, ::Window w, int from, int by) {
    return HoldUntil(key, w, [&] { return LauncherLeft(client_->Screenshot(w)) > from + by; });
  }

  Xvfb xvfb_;
  std::unique_ptr<XClient> client_;
};

TEST_F(RealDemo, WindowHasTheClientSizeTheCaptionAndNoResizing) {
  auto demo = Start();
  ::Window w = RunningWindow();
  ASSERT_NE(w, 0u) << demo->Stderr();
  int width = 0, height = 0;
  ASSERT_TRUE(client_->Size(w, &width, &height));
  EXPECT_EQ(width, kClientWidth);
  EXPECT_EQ(height, kClientHeight);
  EXPECT_EQ(client_->TextProperty(w, "WM_NAME"), kTitle);

  SizeLimits limits;
  ASSERT_TRUE(client_->SizeLimits(w, &limits));
  EXPECT_EQ(limits.minWidth, kClientWidth);
  EXPECT_EQ(limits.maxWidth, kClientWidth);
  EXPECT_EQ(limits.minHeight, kClientHeight);
  EXPECT_EQ(limits.maxHeight, kClientHeight);
  // Functions of the frame: close and minimise, neither resize nor maximise.
  std::vector<long> motif = client_->LongsProperty(w, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_TRUE(motif[1] & 32) << "close";
  EXPECT_TRUE(motif[1] & 8) << "minimise";
  EXPECT_FALSE(motif[1] & (2 | 16)) << "resize or maximise";
  std::vector<std::string> protocols = client_->AtomNames(w, "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());

  EXPECT_EQ(QuitWithEscape(*demo, w), 0);
}

// Released plainly, or while Alt is held (a system key-up), the key is up.
TEST_F(RealDemo, HeldRightMovesTheLauncherAndReleaseStopsIt) {
  struct Release {
    const char* what;
    const char* keys;  // xdotool's arguments, after Right went down
  };
  for (const Release& release : {Release{"plain", "keyup Right"},
                                 Release{"under Alt", "keydown alt keyup Right keyup alt"}}) {
    SCOPED_TRACE(release.what);
    auto demo = Start();
    ::Window w = RunningWindow();
    ASSERT_NE(w, 0u);
    int before = DrawnLauncher(w);
    ASSERT_GE(before, 50);
    ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", w), 0);
    ASSERT_EQ(client_->Xdotool("keydown Right"), 0);
    EXPECT_TRUE(WaitUntil([&] { return LauncherLeft(client_->Screenshot(w)) > before + 20; }, 5000))
        << "the launcher did not move";
    ASSERT_EQ(client_->Xdotool(release.keys), 0);
    // Once the launcher stands (two looks 100 ms apart agree), it stays.
    int after = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
          int first = LauncherLeft(client_->Screenshot(w));
          SleepMs(100);
          after = LauncherLeft(client_->Screenshot(w));
          return first == after;
        },
        3000));
    EXPECT_GT(after, before + 20);
    EXPECT_LT(after, 240) << "drove on to the right end";  // 245 at most
    SleepMs(300);
    EXPECT_EQ(LauncherLeft(client_->Screenshot(w)), after) << "the launcher drove on";
    EXPECT_EQ(QuitWithEscape(*demo, w), 0);
  }
}

// Left held, twenty thousand key events of Right tapped (each press and
// release), then Left's release, all waiting for the program at once (it was
// stopped while they came): both keys are up. Right then moves the launcher
// (from the left end, where it starts), which stands once Right is
// released; a key left down would hold it or drive it on.
TEST_F(RealDemo, AFloodOfKeyEventsLeavesNoKeyDown) {
  auto demo = Start();
  ::Window w = RunningWindow();
  ASSERT_NE(w, 0u);
  const int start = DrawnLauncher(w);
  ASSERT_GE(start, 50);
  ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", w), 0);
  std::string flood = "keydown Left key --delay 0";
  for (int i = 0; i < 10000; ++i) flood += " Right";
  kill(demo->pid(), SIGSTOP);
  const int sent = client_->Xdotool(flood + " keyup Left");
  kill(demo->pid(), SIGCONT);
  ASSERT_EQ(sent, 0);
  // A press that comes while the flood still fills the queue is refused
  // (with its release): once the launcher stands, Right goes down, again
  // until the queue has room for it.
  const int after = Standing(w);
  bool moved = false;
  for (int tries = 0; tries < 4 && !moved; ++tries)
    moved = HoldUntilMovedRight("Right", w, after, 20);
  EXPECT_TRUE(moved) << "a key is still down";
  const int right = Standing(w);
  SleepMs(300);
  EXPECT_EQ(LauncherLeft(client_->Screenshot(w)), right) << "the launcher drove on";
  EXPECT_EQ(QuitWithEscape(*demo, w), 0);
}

// The letter keys give their codes under any layout: the key that carries F
// (Cyrillic "a" in the Russian layout) still moves the launcher right,
// whether the layout has a Latin group or none.
TEST_F(RealDemo, LetterKeysKeepTheirCodesUnderACyrillicLayout) {
  for (const char* layout : {"ru", "ru,us"}) {
    SCOPED_TRACE(layout);
    ASSERT_EQ(RunWithDisplay(xvfb_.name(), std::string("setxkbmap -layout ") + layout), 0);
    auto demo = Start();
    ::Window w = RunningWindow();
    ASSERT_NE(w, 0u);
    int before = DrawnLauncher(w);
    ASSERT_GE(before, 50);
    EXPECT_TRUE(HoldUntilMovedRight("Cyrillic_a", w, before, 20)) << "the launcher did not move";
    EXPECT_EQ(QuitWithEscape(*demo, w), 0);
  }
}

// Where the scene does not move (walls, ground, the key legend) the screen
// shows the pixels the headless back end shows for the same program.
TEST_F(RealDemo, ScreenshotShowsTheSurfacesPixels) {
  std::string error;
  const Picture headless = test_support::HeadlessDemoFrame(TESSELO_DEMO_FRAME, 3, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(headless.width, kClientWidth);
  ASSERT_EQ(headless.height, kClientHeight);

  auto demo = Start();
  ::Window w = RunningWindow();
  ASSERT_NE(w, 0u);
  using test_support::Area;
  const Area areas[] = {{"left wall", 6, 251, 49, 299},
                        {"right wall", 301, 251, 349, 299},
                        {"ground", 0, 301, 354, 349},
                        {"legend", 372, 132, 568, 226}};
  Picture shot;
  auto wrongIn = [&](const Area& a) { return test_support::DifferingIn(shot, headless, a); };
  // The scene is drawn call by call: wait (bounded) until all of it is on
  // screen; the checks below tell what was missing at the end of the wait.
  WaitUntil(
      [&] {
        shot = client_->Screenshot(w);
        if (shot.width != kClientWidth || shot.height != kClientHeight) return false;
        for (const Area& a : areas)
          if (wrongIn(a)) return false;
        return true;
      },
      5000);
  ASSERT_EQ(shot.width, kClientWidth);
  ASSERT_EQ(shot.height, kClientHeight);
  for (const Area& a : areas) EXPECT_EQ(wrongIn(a), 0) << a.what;
  EXPECT_EQ(QuitWithEscape(*demo, w), 0);
}

TEST_F(RealDemo, CloseRequestOfTheWindowManagerEndsWithZero) {
  auto demo = Start();
  ::Window w = RunningWindow();
  ASSERT_NE(w, 0u);
  client_->SendDeleteWindow(w);
  EXPECT_EQ(demo->Wait(kEndMs), 0) << demo->Stderr();
}

// Closed as soon as the window shows or a little later, often while a frame
// is being drawn or the demo sleeps.
TEST_F(RealDemo, ClosedAtRandomMomentsEveryRunEndsWithZero) {
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 chance(seed);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto demo = Start();
    ::Window w = client_->WaitForWindow("tesselo");
    ASSERT_NE(w, 0u);
    SleepMs(static_cast<int>(chance() % 300));
    client_->SendDeleteWindow(w);
    std::optional<int> code = demo->Wait(kEndMs);
    ASSERT_TRUE(code.has_value()) << "hangs";
    EXPECT_EQ(*code, 0) << demo->Stderr();
  }
}

// Started with standard output or error closed, the program's own lines and
// the library's font warning go nowhere: the display's connection never
// takes one of the standard streams' numbers, and the program ends as usual.
TEST_F(RealDemo, StartedWithAStandardStreamClosedItRunsAndEndsAsUsual) {
  for (int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
    Child printing({TESSELO_DISPLAY_PROGRAM}, xvfb_.name(), {"TESSELO_PROGRAM_BODY=print"},
                   {closed});
    EXPECT_EQ(printing.Wait(kEndMs), 0) << printing.Stderr();
    // No font: the library warns on standard error at its first text.
    Child demo({TESSELO_DEMO}, xvfb_.name(), {"TESSELO_FONT=/nonexistent"}, {closed});
    ::Window w = RunningWindow();
    ASSERT_NE(w, 0u);
    EXPECT_GE(DrawnLauncher(w), 50);
    EXPECT_EQ(QuitWithEscape(demo, w), 0) << demo.Stderr();
  }
}

TEST_F(RealDemo, LosingTheServerEndsTheProgramAtOnceWithOneLine) {
  auto demo = Start();
  ASSERT_NE(RunningWindow(), 0u);
  client_.reset();
  xvfb_.Kill();
  std::optional<int> code = demo->Wait(1000);
  ASSERT_TRUE(code.has_value()) << "still running a second after the server went";
  EXPECT_NE(*code, 0);
  std::string err = demo->Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("X display"), std::string::npos) << err;
}

}  // namespace
}  // namespace x11_test
