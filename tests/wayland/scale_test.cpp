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

}  // namespace
}  // namespace wayland_test
