// The mouse, key presses and typed text of a real program on a private X
// server, with real events from xdotool: the probe program's caption tells
// what its calls read (tests/programs/input_probe.c).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_size.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

using test_support::kClientHeight;
using test_support::kClientWidth;

// The value of a field ("m=") of the probe's caption, up to the next blank.
std::string Field(const std::string& caption, const std::string& name) {
  // The blank before the name keeps a match from starting inside another word, so a field is found
  // only when a blank stands before it.
  size_t at = caption.find(" " + name);
  if (at == std::string::npos) return "";
  at += name.size() + 1;
  // For the caption's last field find gives npos; npos - at is still larger than what is left, and
  // substr stops at the caption's end.
  return caption.substr(at, caption.find(' ', at) - at);
}

// Gives each test its own X server, client and running probe. Tests send events with Xdotool and
// read the effect back through Shows; TearDown ends the probe with F9 and checks its exit status.
class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok()) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(xvfb_.name());
    ASSERT_NE(client_->display(), nullptr);
    probe_ = std::make_unique<Child>(std::vector<std::string>{TESSELO_INPUT_PROBE}, xvfb_.name());
    window_ = client_->WaitForWindow("tesselo");
    ASSERT_NE(window_, 0u) << probe_->Stderr();
    // The window can be found before the probe has set its own caption, and Field has nothing to
    // read until then.
    ASSERT_TRUE(WaitUntil([&] { return Caption().starts_with("probe "); }, 10000));
    ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", window_), 0);
  }

  // Runs even when an assertion in SetUp has failed, hence the checks for a probe and a window
  // that were never made. The focus is set again because a test may have ended with it on another
  // window.
  void TearDown() override {
    if (probe_ && window_) client_->Xdotool("windowfocus --sync %w key F9", window_);
    if (probe_) {
      EXPECT_EQ(probe_->Wait(10000), 0) << probe_->Stderr();
    }
  }

  std::string Caption() { return client_->TextProperty(window_, "_NET_WM_NAME"); }

  // Waits until the caption's field has the value; the caption when not.
  ::testing::AssertionResult Shows(const std::string& name, const std::string& value) {
    // Events reach the probe some time after xdotool returns, so the caption is polled for up to
    // 10 seconds instead of read once.
    if (WaitUntil([&] { return Field(Caption(), name) == value; }, 10000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wanted " << name << value << " in: " << Caption();
  }

  int Xdotool(const std::string& arguments) { return client_->Xdotool(arguments, window_); }

  // Members are destroyed in reverse order: the probe goes before the client, and the server goes
  // last.
  Xvfb xvfb_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<Child> probe_;
  ::Window window_ = 0;
};

TEST_F(Probe, ThePlaceIsExactAtTheFourCorners) {
  const int right = kClientWidth - 1, bottom = kClientHeight - 1;
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
    ASSERT_EQ(Xdotool("mousemove --window %w " + std::to_string(x) + " " + std::to_string(y)), 0);
    EXPECT_TRUE(Shows("m=", std::to_string(x) + "," + std::to_string(y) + ",1"));
  }
  // Without --window the place is the screen's. The probe keeps the last place it read, so the
  // bottom right corner has to come last in the loop above: only the third number falls to 0.
  ASSERT_EQ(Xdotool("mousemove 1000 760"), 0);  // off the window
  EXPECT_TRUE(Shows("m=", std::to_string(right) + "," + std::to_string(bottom) + ",0"));
}

TEST_F(Probe, TapsAndClicksShorterThanAFrameAreCounted) {
  std::string taps;
  // Each key is down for about 5 ms, and all the taps go in one xdotool run, so no process start
  // lengthens the gaps between them.
  for (int i = 0; i < 20; ++i) taps += " keydown space sleep 0.005 keyup space";
  for (const char* key : {"Return", "Escape"})
    for (int i = 0; i < 3; ++i)
      taps += std::string(" keydown ") + key + " sleep 0.005 keyup " + key;
  ASSERT_EQ(Xdotool(taps.substr(1)), 0);
  EXPECT_TRUE(Shows("k=", "20,3,3,0"));
  ASSERT_EQ(Xdotool("mousemove --window %w 300 200"), 0);
  std::string clicks;
  for (int i = 0; i < 5; ++i) clicks += " mousedown 1 sleep 0.005 mouseup 1";
  clicks += " mousedown 2 sleep 0.005 mouseup 2 mousedown 3 sleep 0.005 mouseup 3";
  // X reports the wheel as buttons 4 (up) and 5 (down): three up and one down leave 3 - 1 = 2 in
  // "w=".
  clicks += " click 4 click 4 click 4 click 5";
  ASSERT_EQ(Xdotool(clicks.substr(1)), 0);
  EXPECT_TRUE(Shows("b=", "5/5,1/1,1/1"));
  EXPECT_TRUE(Shows("w=", "2"));
  EXPECT_TRUE(Shows("h=", "---"));
}

TEST_F(Probe, LeavingOrLosingTheFocusReleasesHeldButtons) {
  ASSERT_EQ(Xdotool("mousemove --window %w 100 100 mousedown 1"), 0);
  ASSERT_TRUE(Shows("h=", "L--"));
  ASSERT_EQ(Xdotool("mousemove 1000 760"), 0);  // off the window, the button held
  EXPECT_TRUE(Shows("h=", "---"));
  // The release is counted already here, before the real mouseup is sent.
  EXPECT_TRUE(Shows("b=", "1/1,0/0,0/0"));
  ASSERT_EQ(Xdotool("mouseup 1"), 0);

  // Another window takes the focus while the right button is held.
  Display* d = client_->display();
  ::Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 800, 600, 50, 50, 0, 0, 0);
  XMapWindow(d, other);
  // The window must be mapped on the server before xdotool, a connection of its own, gives it the
  // focus: X refuses the focus to a window that is not viewable.
  XSync(d, False);
  ASSERT_EQ(Xdotool("mousemove --window %w 50 50 mousedown 3"), 0);
  ASSERT_TRUE(Shows("h=", "--R"));
  ASSERT_EQ(client_->Xdotool("windowfocus --sync %w", other), 0);
  EXPECT_TRUE(Shows("h=", "---"));
  EXPECT_TRUE(Shows("b=", "1/1,0/0,1/1"));
  ASSERT_EQ(Xdotool("mouseup 3 windowfocus --sync %w"), 0);
  EXPECT_TRUE(Shows("b=", "1/1,0/0,1/1")) << "the real release counts no second time";
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(Probe, TextFollowsTheLayoutAndItsDeadKeys) {
  ASSERT_EQ(RunWithDisplay(xvfb_.name(), "setxkbmap -layout us"), 0);
  ASSERT_EQ(Xdotool("type --delay 20 'Hi 1!'"), 0);
  // The field is a count, then the character codes in hex: H is 48, i 69, the blank 20. Text adds
  // up over the whole test, so later steps expect the earlier codes too.
  EXPECT_TRUE(Shows("t=", "5:48,69,20,31,21"));
  ASSERT_EQ(RunWithDisplay(xvfb_.name(), "setxkbmap -layout ru"), 0);
  ASSERT_EQ(Xdotool("type --delay 20 'мир'"), 0);
  EXPECT_TRUE(Shows("t=", "8:48,69,20,31,21,43C,438,440"));
  ASSERT_EQ(RunWithDisplay(xvfb_.name(), "setxkbmap -layout us -variant intl"), 0);
  ASSERT_EQ(Xdotool("key --delay 20 dead_acute e"), 0);
  // The dead key adds nothing by itself; with e it gives the one character E9, so the count goes
  // from 8 to 9.
  EXPECT_TRUE(Shows("t=", "9:48,69,20,31,21,43C,438,440,E9"));
  // Keys under Alt type nothing, and Return, Tab and BackSpace type theirs.
  ASSERT_EQ(RunWithDisplay(xvfb_.name(), "setxkbmap -layout us"), 0);
  ASSERT_EQ(Xdotool("key --delay 20 alt+x Return Tab BackSpace Escape"), 0);
  // Five keys add three codes, 9 + 3 = 12: alt+x and Escape leave none.
  EXPECT_TRUE(Shows("t=", "12:48,69,20,31,21,43C,438,440,E9,D,9,8"));
}

// Frames that take long to draw, each over a black clearing, shown with
// ShowFrame: no screenshot catches one half drawn.
TEST(WholeFrames, NoScreenshotCatchesAFrameHalfDrawn) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
  XClient client(xvfb.name());
  Child probe({TESSELO_INPUT_PROBE, "frames"}, xvfb.name());
  ::Window w = client.WaitForWindow("tesselo");
  ASSERT_NE(w, 0u) << probe.Stderr();
  ASSERT_TRUE(WaitUntil([&] { return client.TextProperty(w, "_NET_WM_NAME").starts_with("frames "); },
                        10000));
  int whole = 0, broken = 0;
  for (int shot = 0; shot < 30; ++shot) {
    Picture p = client.Screenshot(w);
    // A failed screenshot counts neither as whole nor as broken.
    if (p.pixels.empty()) continue;
    const uint32_t first = p.pixels[0];
    // A whole frame is one flat colour, one of these two; a black first pixel or a mix of colours
    // makes the shot broken.
    bool one = first == 0xC80000 || first == 0x0000C8;
    for (uint32_t px : p.pixels) one = one && px == first;
    (one ? whole : broken) += 1;
  }
  EXPECT_EQ(broken, 0) << "of " << whole + broken << " screenshots";
  // Without this bound the test would pass when hardly any of the 30 screenshots succeeded.
  EXPECT_GE(whole, 20);
  client.Xdotool("windowfocus --sync %w key F9", w);
  EXPECT_EQ(probe.Wait(10000), 0) << probe.Stderr();
}

}  // namespace
}  // namespace x11_test
