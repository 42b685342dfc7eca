// The real demo binary on a private X server: the suite every window system
// runs (support/demo_suite.cpp) on Xvfb, and what only X11 has: a flood of
// the server's key events, Cyrillic layouts, closes at random moments and
// closed standard streams.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "demo_display.h"
#include "demo_screen.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

using test_support::RealDemo;

constexpr const char* kTitle = test_support::kDemoTitle;
using test_support::kClientHeight;
using test_support::kClientWidth;
using test_support::LauncherLeft;
constexpr int kEndMs = 5000;

// The demo on a private Xvfb, with no window manager.
class X11Display final : public test_support::DemoDisplay {
 public:
  X11Display() : client_(std::make_unique<XClient>(xvfb_.name())) {}

  bool Ok() const override { return xvfb_.ok() && client_ && client_->display(); }

  std::unique_ptr<test_support::Child> StartDemo() override { return Start({}, {}); }
  // With variables added and descriptors closed.
  std::unique_ptr<test_support::Child> Start(const std::vector<std::string>& env,
                                             const std::vector<int>& closed) {
    window_ = 0;
    return std::make_unique<Child>(std::vector<std::string>{TESSELO_DEMO}, xvfb_.name(), env,
                                   closed);
  }

  bool WaitForRunning() override {
    window_ = client_->WaitForWindow("tesselo");
    if (window_ && !client_->WaitForCaption(window_, kTitle)) window_ = 0;
    return window_ != 0;
  }
  // The window, as soon as it exists (before its caption is the demo's).
  bool WaitForWindow() {
    window_ = client_->WaitForWindow("tesselo");
    return window_ != 0;
  }

  test_support::Picture Screenshot() override { return client_->Screenshot(window_); }

  bool ClientSize(int* width, int* height) override {
    return client_->Size(window_, width, height);
  }

  void ExpectWindowProperties() override {
    EXPECT_EQ(client_->TextProperty(window_, "WM_NAME"), kTitle);
    SizeLimits limits;
    ASSERT_TRUE(client_->SizeLimits(window_, &limits));
    EXPECT_EQ(limits.minWidth, kClientWidth);
    EXPECT_EQ(limits.maxWidth, kClientWidth);
    EXPECT_EQ(limits.minHeight, kClientHeight);
    EXPECT_EQ(limits.maxHeight, kClientHeight);
    // Functions of the frame: close and minimise, neither resize nor maximise.
    std::vector<long> motif = client_->LongsProperty(window_, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_TRUE(motif[1] & 32) << "close";
    EXPECT_TRUE(motif[1] & 8) << "minimise";
    EXPECT_FALSE(motif[1] & (2 | 16)) << "resize or maximise";
    std::vector<std::string> protocols = client_->AtomNames(window_, "WM_PROTOCOLS");
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());
  }

  // The demo reads the keys once a frame, and a loaded machine draws frames
  // late: a key goes down and stays down until what it does is seen (up to
  // a bound), rather than for a fixed time.
  bool HoldUntil(const std::string& key, const std::function<bool()>& seen,
                 bool underAlt) override {
    EXPECT_EQ(client_->Xdotool("windowfocus --sync %w", window_), 0);
    EXPECT_EQ(client_->Xdotool("keydown " + key), 0);
    const bool done = WaitUntil(seen, 5000);
    client_->Xdotool(underAlt ? "keydown alt keyup " + key + " keyup alt" : "keyup " + key);
    return done;
  }

  void RequestClose() override { client_->SendDeleteWindow(window_); }

  void KillServer() override {
    client_.reset();
    xvfb_.Kill();
  }

  std::string LostServerLine() const override {
    return "Error: lost the connection to the X display";
  }

  const std::string& name() const { return xvfb_.name(); }
  XClient& client() { return *client_; }
  ::Window window() const { return window_; }

 private:
  Xvfb xvfb_;
  std::unique_ptr<XClient> client_;
  ::Window window_ = 0;
};

const test_support::DemoDisplayKind kX11{"X11", [] { return std::make_unique<X11Display>(); }};

INSTANTIATE_TEST_SUITE_P(Xvfb, RealDemo, ::testing::Values(kX11), test_support::DemoDisplayName);

// What only X11 has, on the same display.
class X11Demo : public test_support::RealDemo {
 protected:
  X11Display& x11() { return static_cast<X11Display&>(*display_); }
};

INSTANTIATE_TEST_SUITE_P(Xvfb, X11Demo, ::testing::Values(kX11), test_support::DemoDisplayName);

// Left held, twenty thousand key events of Right tapped (each press and
// release), then Left's release, all waiting for the program at once (it was
// stopped while they came): both keys are up. Right then moves the launcher
// (from the left end, where it starts), which stands once Right is
// released; a key left down would hold it or drive it on.
TEST_P(X11Demo, AFloodOfKeyEventsLeavesNoKeyDown) {
  auto demo = x11().StartDemo();
  ASSERT_TRUE(x11().WaitForRunning());
  const int start = DrawnLauncher();
  ASSERT_GE(start, 50);
  ASSERT_EQ(x11().client().Xdotool("windowfocus --sync %w", x11().window()), 0);
  std::string flood = "keydown Left key --delay 0";
  for (int i = 0; i < 10000; ++i) flood += " Right";
  kill(demo->pid(), SIGSTOP);
  const int sent = x11().client().Xdotool(flood + " keyup Left");
  kill(demo->pid(), SIGCONT);
  ASSERT_EQ(sent, 0);
  // A press that comes while the flood still fills the queue is refused
  // (with its release): once the launcher stands, Right goes down, again
  // until the queue has room for it.
  const int after = Standing();
  bool moved = false;
  for (int tries = 0; tries < 4 && !moved; ++tries)
    moved = x11().HoldUntil(
        "Right", [&] { return LauncherLeft(x11().Screenshot()) > after + 20; }, false);
  EXPECT_TRUE(moved) << "a key is still down";
  const int right = Standing();
  EXPECT_TRUE(StaysAt(right, 300)) << "the launcher drove on";
  EXPECT_EQ(QuitWithEscape(*demo), 0);
}

// The letter keys give their codes under any layout: the key that carries F
// (Cyrillic "a" in the Russian layout) still moves the launcher right,
// whether the layout has a Latin group or none.
TEST_P(X11Demo, LetterKeysKeepTheirCodesUnderACyrillicLayout) {
  for (const char* layout : {"ru", "ru,us"}) {
    SCOPED_TRACE(layout);
    ASSERT_EQ(RunWithDisplay(x11().name(), std::string("setxkbmap -layout ") + layout), 0);
    auto demo = x11().StartDemo();
    ASSERT_TRUE(x11().WaitForRunning());
    const int before = DrawnLauncher();
    ASSERT_GE(before, 50);
    EXPECT_TRUE(x11().HoldUntil(
        "Cyrillic_a", [&] { return LauncherLeft(x11().Screenshot()) > before + 20; }, false))
        << "the launcher did not move";
    EXPECT_EQ(QuitWithEscape(*demo), 0);
  }
}

// Closed as soon as the window shows or a little later, often while a frame
// is being drawn or the demo sleeps.
TEST_P(X11Demo, ClosedAtRandomMomentsEveryRunEndsWithZero) {
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 chance(seed);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto demo = x11().StartDemo();
    ASSERT_TRUE(x11().WaitForWindow());
    SleepMs(static_cast<int>(chance() % 300));  // the moment of the close
    x11().RequestClose();
    std::optional<int> code = demo->Wait(kEndMs);
    ASSERT_TRUE(code.has_value()) << "hangs";
    EXPECT_EQ(*code, 0) << demo->Stderr();
  }
}

// Started with standard output or error closed, the program's own lines and
// the library's font warning go nowhere: the display's connection never
// takes one of the standard streams' numbers, and the program ends as usual.
TEST_P(X11Demo, StartedWithAStandardStreamClosedItRunsAndEndsAsUsual) {
  for (int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
    Child printing({TESSELO_DISPLAY_PROGRAM}, x11().name(), {"TESSELO_PROGRAM_BODY=print"},
                   {closed});
    EXPECT_EQ(printing.Wait(kEndMs), 0) << printing.Stderr();
    // No font: the library warns on standard error at its first text.
    auto demo = x11().Start({"TESSELO_FONT=/nonexistent"}, {closed});
    ASSERT_TRUE(x11().WaitForRunning());
    EXPECT_GE(DrawnLauncher(), 50);
    EXPECT_EQ(QuitWithEscape(*demo), 0) << demo->Stderr();
  }
}

}  // namespace
}  // namespace x11_test
