// The mouse, key presses and typed text of a real program under a private
// compositor, with the seat's own cursor (swaymsg seat - cursor) and wtype:
// the probe program's title tells what its calls read
// (tests/programs/input_probe.c).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "client_size.h"
#include "compositor.h"

namespace wayland_test {
namespace {

using test_support::kClientHeight;
using test_support::kClientWidth;

// The value of a field ("m=") of the probe's title, up to the next blank.
std::string Field(const std::string& title, const std::string& name) {
  size_t at = title.find(" " + name);
  if (at == std::string::npos) return "";
  at += name.size() + 1;
  return title.substr(at, title.find(' ', at) - at);
}


class WaylandProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor_.ok()) << "sway did not start";
    pointer_ = std::make_unique<Client>(std::vector<std::string>{TESSELO_VIRTUAL_POINTER}, compositor_);
    const std::string hasPointer =
        "swaymsg -t get_inputs | jq -e 'any(.[]; .type == \"pointer\")' >/dev/null";
    ASSERT_TRUE(WaitUntil([&] { return compositor_.Run(hasPointer) == 0; }, 10000))
        << pointer_->Stderr();
    probe_ = std::make_unique<Client>(std::vector<std::string>{TESSELO_INPUT_PROBE}, compositor_);
    ASSERT_TRUE(WaitUntil([&] { return Title().starts_with("probe "); }, 10000)) << probe_->Stderr();
  }

  void TearDown() override {
    if (!probe_) return;
    compositor_.Run("swaymsg '[title=\"^probe \"] focus' >/dev/null");
    compositor_.Type("-k F9");
    EXPECT_EQ(probe_->Wait(10000), 0) << probe_->Stderr();
  }

  std::optional<Placement> Placement_() {
    std::optional<Placement> found;
    WaitUntil(
        [&] {
          std::string out;
          if (compositor_.Run("swaymsg -t get_tree | jq -r '.. | select(.app_id? == \"tesselo\") | "
                              "select(.name | startswith(\"probe \")) | \"\\(.rect.x + .window_rect.x) \\(.rect.y + .window_rect.y) \\(.name)\"'",
                              &out) != 0)
            return false;
          Placement p;
          int used = 0;
          if (std::sscanf(out.c_str(), "%d %d %n", &p.x, &p.y, &used) < 2) return false;
          p.title = out.substr(static_cast<size_t>(used));
          found = p;
          return true;
        },
        10000);
    return found;
  }

  std::string Title() {
    std::string out;
    compositor_.Run("swaymsg -t get_tree | jq -r '.. | select(.app_id? == \"tesselo\") | .name | "
                    "select(startswith(\"probe \"))'",
                    &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  ::testing::AssertionResult Shows(const std::string& name, const std::string& value) {
    if (WaitUntil([&] { return Field(Title(), name) == value; }, 10000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wanted " << name << value << " in: " << Title();
  }

  int Seat(const std::string& what) { return compositor_.Run("swaymsg -- seat - cursor " + what + " >/dev/null"); }
  // Moves the pointer to the centre of pixel (x, y) of the window's
  // content. Where the content starts on the output is learnt once from
  // where the probe sees the pointer: the compositor's tree gives the
  // window's frame, which may also hold a caption bar drawn by the client.
  // The window may still move just after it shows: each try takes where
  // the pointer is seen at one place and checks it at another.
  int MoveTo(int x, int y) {
    for (int attempt = 0; !origin_ && attempt < 20; ++attempt) {
      std::optional<Placement> p = Placement_();
      if (!p) return -1;
      const int gx = p->x + 100 + attempt, gy = p->y + 100;
      int mx = -1, my = -1, on = 0;
      if (SetCursor(gx, gy) != 0 ||
          !WaitUntil(
              [&] {
                return std::sscanf(Field(Title(), "m=").c_str(), "%d,%d,%d", &mx, &my, &on) == 3 &&
                       on == 1 && mx >= 100;
              },
              2000))
        continue;
      const std::pair<int, int> origin{gx - mx, gy - my};
      if (SetCursor(origin.first + 50, origin.second + 60) == 0 &&
          WaitUntil([&] { return Field(Title(), "m=") == "50,60,1"; }, 2000))
        origin_ = origin;
    }
    if (!origin_) return -1;
    return SetCursor(origin_->first + x, origin_->second + y);
  }

  int SetCursor(int x, int y) {
    char place[64];
    std::snprintf(place, sizeof place, "set %d.5 %d.5", x, y);
    return Seat(place);
  }

  Compositor compositor_;
  std::unique_ptr<Client> pointer_;  // the seat's mouse
  std::unique_ptr<Client> probe_;
  std::optional<std::pair<int, int>> origin_;  // the content's corner on the output
};

TEST_F(WaylandProbe, ThePlaceIsExactAtTheFourCorners) {
  const int right = kClientWidth - 1, bottom = kClientHeight - 1;
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
    ASSERT_EQ(MoveTo(x, y), 0);
    EXPECT_TRUE(Shows("m=", std::to_string(x) + "," + std::to_string(y) + ",1"));
  }
}

TEST_F(WaylandProbe, TapsClicksAndTheWheelBetweenFramesAreCounted) {
  ASSERT_EQ(compositor_.Type("-P space -s 5 -p space -P space -s 5 -p space -P Return -s 5 -p Return "
                             "-P Escape -s 5 -p Escape"),
            0);
  EXPECT_TRUE(Shows("k=", "2,1,1,0"));
  ASSERT_EQ(MoveTo(300, 200), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Seat("press button1"), 0);
    ASSERT_EQ(Seat("release button1"), 0);
  }
  ASSERT_EQ(Seat("press button3"), 0);
  ASSERT_EQ(Seat("release button3"), 0);
  EXPECT_TRUE(Shows("b=", "3/3,0/0,1/1"));
  // The compositor turns a press of buttons 4 and 5 into a notch of the wheel.
  for (const char* b : {"button4", "button4", "button5", "button4"})
    ASSERT_EQ(Seat(std::string("press ") + b), 0);
  EXPECT_TRUE(Shows("w=", "2"));
}

// The compositor keeps the pointer with the window while a button is held
// (the release still comes to it), so leaving is seen once it is up; a
// window taking the keyboard focus releases held buttons at once.
TEST_F(WaylandProbe, LeavingOrLosingTheFocusReleasesHeldButtons) {
  ASSERT_EQ(MoveTo(100, 100), 0);
  ASSERT_EQ(Seat("press button1"), 0);
  ASSERT_TRUE(Shows("h=", "L--"));
  ASSERT_EQ(Seat("move -300 -300"), 0);  // off the window, the button held
  ASSERT_EQ(Seat("release button1"), 0);
  EXPECT_TRUE(Shows("b=", "1/1,0/0,0/0"));
  EXPECT_TRUE(Shows("h=", "---"));
  EXPECT_TRUE(WaitUntil([&] { return Field(Title(), "m=").ends_with(",0"); }, 10000)) << Title();

  ASSERT_EQ(MoveTo(100, 100), 0);
  ASSERT_EQ(Seat("press button3"), 0);
  ASSERT_TRUE(Shows("h=", "--R"));
  Client other({TESSELO_DEMO}, compositor_);  // a new window takes the focus
  EXPECT_TRUE(Shows("h=", "---"));
  EXPECT_TRUE(Shows("b=", "1/1,0/0,1/1"));
  ASSERT_EQ(Seat("release button3"), 0);
  ASSERT_EQ(compositor_.Run("swaymsg '[title=\"^probe \"] focus' >/dev/null"), 0);
  EXPECT_TRUE(Shows("b=", "1/1,0/0,1/1")) << "the real release counts no second time";
}

TEST_F(WaylandProbe, TextFollowsTheKeymap) {
  ASSERT_EQ(compositor_.Type("'Hi 1!'"), 0);
  EXPECT_TRUE(Shows("t=", "5:48,69,20,31,21"));
  ASSERT_EQ(compositor_.Type("'мир'"), 0);
  EXPECT_TRUE(Shows("t=", "8:48,69,20,31,21,43C,438,440"));
}

}  // namespace
}  // namespace wayland_test
