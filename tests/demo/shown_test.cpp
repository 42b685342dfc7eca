// After every frame the window shows the surface whole: each pixel a frame
// changed was marked and painted. The run holds fire and puts a target in
// each missile's way, so that bursts come one after another (their flood
// fills mark only what they painted), and moves the launcher against both
// walls.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "demo_run.h"
#include "host.h"
#include "host_run.h"
#include "state.h"
#include "tesselo_platform.h"

namespace {

using demo_test::Check;
using demo_test::Key;

// The seed of the scripted picture run: a target comes in frame 3 and the
// first missile meets it.
constexpr int64_t kSeed = 1004;
constexpr int kFrames = 200;

// The surface's pixels, copied through a bitmap of our own.
std::vector<uint32_t> SurfacePixels(int width, int height) {
  static HDC copy = CreateCompatibleDC(tesselo::SurfaceDC);
  static HBITMAP bitmap = CreateCompatibleBitmap(tesselo::SurfaceDC, width, height);
  static bool selected = SelectObject(copy, bitmap) != nullptr;
  if (!selected) return {};
  BitBlt(copy, 0, 0, width, height, tesselo::SurfaceDC, 0, 0, SRCCOPY);
  int w = 0, h = 0;
  const uint32_t* pixels = TesseloBitmapPixels(bitmap, &w, &h);
  if (!pixels) return {};
  return {pixels, pixels + size_t(w) * size_t(h)};
}

// The first pixel where the screen and the surface differ, or "".
std::string FirstDifference(const std::vector<uint32_t>& screen,
                            const std::vector<uint32_t>& surface, int width) {
  if (screen.size() != surface.size()) return "sizes differ";
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] != surface[i])
      return "(" + std::to_string(i % width) + "," + std::to_string(i / width) + ")";
  return "";
}

int BurstFrames = 0;

void OnFrame(int frame) {
  // Right to the wall, left to the other, right again; fire held throughout.
  if (frame == 1) {
    Key(VK_SPACE, true);
    Key(VK_RIGHT, true);
  }
  if (frame == 40) Key(VK_RIGHT, false), Key(VK_LEFT, true);
  if (frame == 120) Key(VK_LEFT, false), Key(VK_RIGHT, true);
  // A steady target just above each missile in flight, so that it is hit
  // in the next frame.
  if (demo::MissileFlying && !demo::TargetAlive && demo::BurstLeft == 0 && demo::MissileY > 60) {
    demo::TargetAlive = true;
    demo::TargetX = demo::MissileX - 16;
    demo::TargetY = demo::MissileY - 18;
    demo::TargetDX = 0;
    demo::TargetGlow = 1.0;
    demo::GlowDelta = 0.0;
  }
  if (demo::BurstLeft > 0) ++BurstFrames;
  int width = 0, height = 0;
  std::vector<uint32_t> screen = ShownPixels(&width, &height);
  std::string wrong = FirstDifference(screen, SurfacePixels(width, height), width);
  Check(wrong.empty(), "frame " + std::to_string(frame) + ": the screen differs at " + wrong);
  if (frame == kFrames)
    Check(BurstFrames >= 100, "the run had bursts: " + std::to_string(BurstFrames) + " frames");
}

TEST(ShownTest, EveryFrameShowsTheWholeSurface) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(kSeed, kFrames, OnFrame)));
}

}  // namespace
