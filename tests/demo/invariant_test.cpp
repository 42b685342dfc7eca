// The demo played for thousands of frames with random keys keeps a clean
// picture: every few frames the sky holds nothing but the sky colour outside
// the places where the moving figures stand, and the dial face holds nothing
// but black, its outline and the current hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <random>

#include "clean_picture.h"
#include "demo_run.h"
#include "state.h"

namespace {

using demo_test::Check;

constexpr int kFrames = 5000;
// Litter stays where it falls until a figure happens to paint over it, so a
// look every few frames finds it; a look every frame would cost the
// sanitizer builds minutes.
constexpr int kLookEvery = 4;

// The demo's keys besides Esc.
constexpr int kKeys[] = {VK_LEFT, VK_RIGHT, 'S', 'F', VK_SPACE, VK_UP};

// Looks at the picture after `frame`; the first frame that breaks each rule
// is reported.
void Look(int frame) {
  static bool skyFailed = false, faceFailed = false;
  static tesselo::image::Image shown;
  demo_test::TakeShown(shown);
  std::string first;
  const std::string at = "frame " + std::to_string(frame) + ": ";
  int litter = skyFailed ? 0 : demo_test::SkyLitter(shown, demo_test::FigurePlaces(), &first);
  if (litter) {
    Check(false, at + std::to_string(litter) + " pixels of litter in the sky, " + first);
    skyFailed = true;
  }
  int strays = faceFailed ? 0 : demo_test::DialFaceStrays(shown, demo::DialAngle, &first);
  if (strays) {
    Check(false, at + std::to_string(strays) + " stray pixels on the dial face, " + first);
    faceFailed = true;
  }
}

class InvariantTest : public testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(InvariantTest, SkyAndDialFaceStayClean) {
  static unsigned seed;
  seed = GetParam();
  auto onFrame = [](int frame) {
    static std::mt19937 chance(seed);
    if (frame % kLookEvery == 0) Look(frame);
    // Each key changes in about one frame of eight, so that keys are held
    // for a while and often together.
    for (int key : kKeys)
      if (chance() % 8 == 0) demo_test::Key(key, chance() % 2 == 0);
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000 + seed, kFrames, onFrame)));
}

INSTANTIATE_TEST_SUITE_P(Seeds, InvariantTest, testing::Values(1u, 2u, 3u, 4u));

}  // namespace
