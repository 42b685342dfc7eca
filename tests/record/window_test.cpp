// The real demo in a real X window under a private Xvfb, driven by xdotool
// and compared with the recorder's pictures of the same keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "recording_run.h"
#include "wait.h"
#include "x_session.h"

namespace image = tesselo::image;

namespace record_test {
namespace {

constexpr char kCaption[] = "Tesselo using example";
constexpr uint32_t kSkyShown = 0x000080;  // the demo's dark blue sky on screen

class RealWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(StartXServer()) << "cannot start Xvfb"; }
  static void TearDownTestSuite() { StopXServer(); }

  void SetUp() override {
    ASSERT_FALSE(ServerName().empty());
    demo_ = Start(TESSELO_DEMO_PROGRAM);
    ASSERT_GT(demo_->pid(), 0);
    window_ = FindWindow(kCaption, 10000);
    ASSERT_NE(window_, 0u) << "no window named '" << kCaption << "': " << demo_->Stderr();
  }

  // Waits for the demo to end: its exit code, or -1 when it runs on.
  int ExitCode() { return demo_->Wait(10000).value_or(-1); }

  std::unique_ptr<test_support::Child> demo_;
  unsigned long window_ = 0;
};

struct Rect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where the picture depends on when things happened: the band where targets
// glide and burst, the signal arcs above the launcher at the right wall, the
// sweep dial and the swing gauge; with a missile in flight also its column.
std::vector<Rect> TimingDependent(bool missileFlying) {
  std::vector<Rect> areas = {
      {0, 0, 365, 125}, {245, 228, 282, 262}, {445, 225, 556, 336}, {386, 226, 436, 336}};
  if (missileFlying) areas.push_back({284, 0, 294, 282});
  return areas;
}

// Pixels that differ outside the timing-dependent areas, with the first one.
std::string Compare(const image::Image& shot, const image::Image& recorded,
                    const std::vector<Rect>& skip) {
  if (shot.width != recorded.width || shot.height != recorded.height)
    return "screenshot " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
           ", recording " + std::to_string(recorded.width) + "x" + std::to_string(recorded.height);
  int differing = 0;
  std::string first;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      bool skipped = false;
      for (const Rect& r : skip) skipped = skipped || r.Holds(x, y);
      const size_t i = static_cast<size_t>(y) * shot.width + x;
      if (skipped || shot.pixels[i] == recorded.pixels[i]) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, " (first at %d,%d: %06X shown, %06X recorded)", x, y,
                      shot.pixels[i], recorded.pixels[i]);
        first = text;
      }
    }
  return differing ? std::to_string(differing) + " pixels differ" + first : "";
}

// The recorder's picture of frame `frame` with the keys.
image::Image Recorded(const std::string& name, const std::string& keys, int frame) {
  const std::string folder = FreshFolder(name);
  WriteFile(folder, "keys.txt", keys);
  Outcome out = RunRecorder(folder, "--frames " + std::to_string(frame) + " --every " +
                                        std::to_string(frame) + " --keys keys.txt --png p");
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  return Frame(folder + "/p", frame);
}

TEST_F(RealWindow, KeysMoveAndFireAsRecorded) {
  Shell("xdotool windowfocus --sync " + std::to_string(window_));
  // The demo reads the keys once a frame, and a loaded machine draws frames
  // late: each key is held until what it does is seen (a bounded time).
  // From x 50 to the right wall at 245 takes 39 frames of about 30 ms.
  const image::Image wall = Recorded("at-wall", "1 down Right\n41 up Right\n", 50);
  const std::vector<Rect> moving = TimingDependent(false);
  image::Image atWall;
  auto showsTheWall = [&] {
    atWall = Screenshot(window_);
    return Compare(atWall, wall, moving).empty();
  };
  Shell("xdotool keydown Right");
  test_support::WaitUntil(showsTheWall, 10000, 100);
  Shell("xdotool keyup Right");
  test_support::WaitUntil(showsTheWall, 5000, 50);
  EXPECT_EQ(Compare(atWall, wall, moving), "");

  // All but the missile's mount on the launcher.
  const std::vector<Rect> butTheMount = {
      {0, 0, 285, 375}, {293, 0, 594, 375}, {285, 0, 293, 250}, {285, 281, 293, 375}};
  // Space stays down, as in the recording, until the missile has left its
  // mount.
  Shell("xdotool keydown space");
  image::Image fired;
  test_support::WaitUntil(
      [&] {
        fired = Screenshot(window_);
        return !Compare(fired, atWall, butTheMount).empty();
      },
      5000, 50);
  Shell("xdotool keyup space");
  EXPECT_EQ(Compare(fired, Recorded("fired", "1 down Right\n41 up Right\n51 down Space\n", 60),
                    TimingDependent(true)),
            "");
  // The missile has left its mount on the launcher.
  EXPECT_NE(Compare(fired, atWall, butTheMount), "");

  Shell("xdotool keydown Escape");
  EXPECT_EQ(ExitCode(), 0) << demo_->Stderr();
}

TEST_F(RealWindow, ClosesThroughTheWindowManagerProtocol) {
  // A few frames in: the scene is on the screen.
  ASSERT_TRUE(test_support::WaitUntil(
      [&] {
        const image::Image shot = Screenshot(window_);
        return std::count(shot.pixels.begin(), shot.pixels.end(), kSkyShown) > 10000;
      },
      5000, 50));
  ASSERT_TRUE(SendDeleteWindow(window_)) << "the window does not take WM_DELETE_WINDOW";
  EXPECT_EQ(ExitCode(), 0) << demo_->Stderr();
  EXPECT_EQ(demo_->Stderr(), "");
}

}  // namespace
}  // namespace record_test
