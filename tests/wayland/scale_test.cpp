// The demo's window on outputs of scale 2 and 1.5: its buffer at the whole
// factor nearest the scale, shown one buffer pixel a screen pixel (grim
// reads the output's own pixels), full screen at the largest factor that
// fits, and back to its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compositor.h"
#include "demo_screen.h"

namespace wayland_test {
namespace {

using test_support::kClientHeight;
using test_support::kClientWidth;
using test_support::ScaledPicture;
constexpr int kFrames = 40;
constexpr int kEndMs = 5000;

const Picture& HeadlessFrame() {
  return test_support::HeadlessDemoFrameOnce(TESSELO_DEMO_FRAME, kFrames);
}

struct Output {
  const char* scale;
  const char* resolution;
  int factor;        // of the window
  int logicalWidth;  // of the window's content
  int logicalHeight;
  int fullFactor;             // of full screen, centred on the output
  int fullWidth, fullHeight;  // the output's pixels
};

void PrintTo(const Output& o, std::ostream* out) { *out << "scale " << o.scale; }

class ScaledOutput : public testing::TestWithParam<Output> {};

TEST_P(ScaledOutput, WindowAndFullScreenShowEachPixelAsABlock) {
  const Output& o = GetParam();
  ASSERT_EQ(HeadlessFrame().width, kClientWidth);
  Compositor compositor({o.resolution, o.scale});
  ASSERT_TRUE(compositor.ok()) << "sway did not start";
  char path[] = "/tmp/tesselo-wayland-scale-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  Client demo({TESSELO_DEMO_FRAME, "--on-display", std::to_string(kFrames), path}, compositor);
  std::optional<Placement> p = compositor.WaitForWindow(test_support::kDemoTitle, true);
  unlink(path);
  ASSERT_TRUE(p) << demo.Stderr();
  EXPECT_EQ(p->width, o.logicalWidth);
  EXPECT_EQ(p->height, o.logicalHeight);
  EXPECT_TRUE(p->floating);
  const int width = kClientWidth * o.factor, height = kClientHeight * o.factor;
  int differing = -1;
  // Where sway puts the window may change once after it shows.
  EXPECT_TRUE(WaitUntil(
      [&] {
        if (auto now = compositor.WaitForWindow(test_support::kDemoTitle, false, 100)) p = now;
        differing = test_support::DifferingPixels(
            compositor.Screenshot(*p), ScaledPicture(HeadlessFrame(), o.factor, width, height));
        return differing == 0;
      },
      10000))
      << differing << " pixels differ in the window";

  ASSERT_EQ(compositor.Type("-k F11"), 0);
  std::optional<Placement> full;
  ASSERT_TRUE(WaitUntil(
      [&] {
        full = compositor.WaitForWindow(test_support::kDemoTitle, false, 100);
        return full && full->x == 0 && full->y == 0 && full->width > p->width;
      },
      10000))
      << "not full screen";
  const int left = (o.fullWidth - kClientWidth * o.fullFactor) / 2;
  const int top = (o.fullHeight - kClientHeight * o.fullFactor) / 2;
  EXPECT_TRUE(WaitUntil(
      [&] {
        differing = test_support::DifferingPixels(
            compositor.Screenshot(*full),
            ScaledPicture(HeadlessFrame(), o.fullFactor, o.fullWidth, o.fullHeight, left, top));
        return differing == 0;
      },
      10000))
      << differing << " pixels differ in full screen";

  ASSERT_EQ(compositor.Type("-P Alt_L -k Return -p Alt_L"), 0);
  std::optional<Placement> back;
  EXPECT_TRUE(WaitUntil(
      [&] {
        back = compositor.WaitForWindow(test_support::kDemoTitle, false, 100);
        return back && back->x == p->x && back->y == p->y && back->width == p->width &&
               back->height == p->height;
      },
      10000))
      << "not back in its place";

  ASSERT_EQ(compositor.Run("swaymsg '[app_id=\"tesselo\"] kill'"), 0);
  EXPECT_EQ(demo.Wait(kEndMs), 0) << demo.Stderr();
}

// Scale 2: the factor 2 as the buffer scale, the content 594 x 375; scale
// 1.5: the factor 2 and a viewport of 792 x 500. Full screen of 2560 x 1440 fits 3, of 1920 x
// 1080 fits 2.
INSTANTIATE_TEST_SUITE_P(Sway, ScaledOutput,
                         testing::Values(Output{"2", "2560x1440", 2, 594, 375, 3, 2560, 1440},
                                         Output{"1.5", "1920x1080", 2, 792, 500, 2, 1920, 1080}),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Scale2") : std::string("Scale1_5");
                         });

// At scale 1.5 a surface pixel is a 2 x 2 block of the buffer, 4/3 of a
// logical pixel wide: the pointer at the middle of each block (in the
// compositor's logical place) reads that surface pixel.
TEST(ScaledPointer, TheProbeReadsSurfacePixelsAtScale1_5) {
  Compositor compositor({"1920x1080", "1.5"});
  ASSERT_TRUE(compositor.ok()) << "sway did not start";
  Client pointer({TESSELO_VIRTUAL_POINTER}, compositor);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return compositor.Run("swaymsg -t get_inputs | jq -e 'any(.[]; .type == \"pointer\")'") == 0;
      },
      10000))
      << pointer.Stderr();
  Client probe({TESSELO_INPUT_PROBE}, compositor);
  // The content's corner on the output and the probe's title, which tells
  // where it sees the pointer.
  int left = 0, top = 0;
  std::string title;
  auto look = [&] {
    std::string out;
    if (compositor.Run("swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == "
                       "\"tesselo\") | \"\\(.rect.x + .window_rect.x) \\(.rect.y + "
                       ".window_rect.y) \\(.name)\"'",
                       &out) != 0)
      return false;
    int used = 0;
    if (std::sscanf(out.c_str(), "%d %d %n", &left, &top, &used) < 2) return false;
    title = out.substr(static_cast<size_t>(used));
    return title.starts_with("probe ");
  };
  // Sway may move the window once just after it shows: its place is taken
  // once two looks 200 ms apart agree.
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!look()) return false;
        const int x = left, y = top;
        test_support::SleepMs(200);
        return look() && x == left && y == top;
      },
      10000))
      << probe.Stderr();
  const int contentLeft = left, contentTop = top;
  auto place = [&] {
    look();
    const size_t at = title.find(" m=");
    return at == std::string::npos ? std::string()
                                   : title.substr(at + 3, title.find_first_of(" \n", at + 3) - at - 3);
  };
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {593, 374}, {300, 100}, {17, 250}}) {
    char command[96];
    std::snprintf(command, sizeof command, "swaymsg -- seat - cursor set %.3f %.3f", contentLeft + (2 * x + 1) / 1.5,
                  contentTop + (2 * y + 1) / 1.5);
    ASSERT_EQ(compositor.Run(command), 0);
    const std::string wanted = std::to_string(x) + "," + std::to_string(y) + ",1";
    EXPECT_TRUE(WaitUntil([&] { return place() == wanted; }, 10000)) << wanted << ": " << place();
  }
  compositor.Run("swaymsg '[app_id=\"tesselo\"] focus'");
  compositor.Type("-k F9");
  EXPECT_EQ(probe.Wait(kEndMs), 0) << probe.Stderr();
}

}  // namespace
}  // namespace wayland_test
