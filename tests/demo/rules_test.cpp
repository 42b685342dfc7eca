// The rules of the game, frame by frame: the launcher's moves and clamps,
// one missile at a time, the hit window, the burst, and the life of a target.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "constants.h"
#include "demo_run.h"
#include "state.h"

namespace {

using demo_test::Check;
using demo_test::Key;

class RulesTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Keeps the sky empty so that no target meets a missile by chance.
void NoTargets() {
  demo::TargetAlive = false;
  demo::BurstLeft = 0;
}

std::string At(int frame, const char* what) {
  return "frame " + std::to_string(frame) + ": " + what;
}

TEST_F(RulesTest, LauncherMovesAndStopsAtTheWalls) {
  // Keys by frame (in effect from that frame), and LauncherX after the frame.
  struct Step {
    int frame;
    int key;
    bool down;
  };
  static const Step steps[] = {{2, VK_RIGHT, true},  {46, 'S', true},      {51, VK_RIGHT, false},
                               {101, VK_LEFT, true}, {101, 'F', true},     {106, 'F', false},
                               {106, 'S', false},    {106, VK_LEFT, false}};
  static const std::map<int, int> expectedX = {
      {1, 50},   {2, 55},   {3, 60},   {39, 240}, {40, 245}, {45, 245},
      {46, 245}, {50, 245}, {51, 240}, {52, 235}, {88, 55},  {89, 50},
      {100, 50}, {101, 55}, {102, 55}, {105, 55}, {106, 55}, {110, 55}};
  auto onFrame = [](int frame) {
    NoTargets();
    auto it = expectedX.find(frame);
    if (it != expectedX.end())
      Check(demo::LauncherX == it->second, At(frame, "LauncherX ") +
                                               std::to_string(demo::LauncherX) + ", expected " +
                                               std::to_string(it->second));
    Check(demo::DrawnX == demo::LauncherX && !demo::LauncherDirty,
          At(frame, "drawn where it stands"));
    for (const Step& s : steps)
      if (s.frame == frame + 1) Key(s.key, s.down);
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 110, onFrame)));
}

TEST_F(RulesTest, FireHeldLaunchesOneMissileEvery36Frames) {
  auto onFrame = [](int frame) {
    NoTargets();
    if (frame == 1) Key(VK_SPACE, true);      // launches in frame 2
    const int flight = (frame - 2) % 36 + 1;  // frame of the current flight
    if (frame < 2) return;
    if (flight <= 35) {
      Check(demo::MissileFlying && demo::MissileY == 280 - 8 * flight && demo::MissileX == 90,
            At(frame, "in flight at 280 - 8k"));
    } else {
      Check(!demo::MissileFlying && demo::MissileY == -8, At(frame, "the flight ends at -8"));
    }
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 2 + 36 * 3, onFrame)));
}

TEST_F(RulesTest, HitMakesABurstThatFadesOver20Frames) {
  // At the end of frame 10 a target glides right at y 60 from x 20; the
  // missile leaves in frame 11 and meets it in its 26th frame (y 72).
  auto onFrame = [](int frame) {
    if (frame < 10) NoTargets();
    if (frame == 10) {
      demo::TargetAlive = true;
      demo::TargetX = 20;
      demo::TargetY = 60;
      demo::TargetDX = 2;
      demo::TargetGlow = 1.0;
      demo::GlowDelta = 0.0;
      Key(VK_UP, true);
    }
    if (frame == 11) Key(VK_UP, false);
    const int hit = 36;
    if (frame == hit - 1)
      Check(demo::TargetAlive && demo::MissileY == 80, At(frame, "one frame before the hit"));
    if (frame == hit)
      Check(!demo::TargetAlive && !demo::MissileFlying && demo::BurstLeft == 20 &&
                demo::TargetX == 72 && demo::LauncherDirty,
            At(frame, "hit: burst at its brightest"));
    if (frame > hit && frame <= hit + 20)
      Check(demo::BurstLeft == 20 - (frame - hit) && !demo::TargetAlive,
            At(frame, "the burst fades"));
    if (frame == hit + 1) Check(!demo::LauncherDirty, At(frame, "launcher redrawn with missile"));
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 60, onFrame)));
}

TEST_F(RulesTest, HitWindowIsStrictOnAllSides) {
  // A missile from x 90 meets targets gliding right at 2 a frame; in its 26th
  // frame it is at y 72 and in its 27th at 64. Rows: the target's x when the
  // missile leaves, its y, and whether it is hit.
  struct Row {
    int targetX, targetY;
    bool hit;
  };
  static const Row rows[] = {
      {5, 58, true},    // y 58 is met at 64 too, where x has moved to 59: hit
      {38, 60, false},  // MissileX equals TargetX at y 72
      {6, 60, true},    // MissileX is TargetX + 32
      {5, 60, false},   // MissileX is TargetX + 33
  };
  static int row = 0;
  static bool hitSeen = false;
  auto onFrame = [](int frame) {
    // Each row: a target at frame 10 + 40 r, a missile from frame 11 + 40 r.
    if (row >= 4) return;
    const int start = 10 + 40 * row;
    if (frame < start) NoTargets();
    if (frame == start) {
      demo::TargetAlive = true;
      demo::TargetX = rows[row].targetX;
      demo::TargetY = rows[row].targetY;
      demo::TargetDX = 2;
      demo::TargetGlow = 1.0;
      demo::GlowDelta = 0.0;
      hitSeen = false;
      Key(VK_SPACE, true);
    }
    if (frame == start + 1) Key(VK_SPACE, false);
    if (frame > start && demo::BurstLeft == 20) hitSeen = true;
    if (frame == start + 37) {
      Check(hitSeen == rows[row].hit,
            "row " + std::to_string(row) + ": hit " + std::to_string(hitSeen));
      NoTargets();
      ++row;
    }
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 10 + 40 * 4, onFrame)));
}

struct Life {
  int dx, startX, fadeFrame, fadeX, goneFrame, goneX;
};

class TargetLifeTest : public testing::TestWithParam<Life> {};

TEST_P(TargetLifeTest, FadesInGlidesAndFadesOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static Life life;
  life = GetParam();
  // Spawned at the end of frame 5 (as TrySpawnTarget does): frames count from 6.
  auto onFrame = [](int frame) {
    if (frame < 5) NoTargets();
    if (frame == 5) {
      demo::TargetAlive = true;
      demo::TargetDX = life.dx;
      demo::TargetX = life.startX;
      demo::TargetY = 50;
      demo::TargetGlow = 0.0;
      demo::GlowDelta = demo::FadeStep;
      return;
    }
    const int n = frame - 5;
    if (n == 15) Check(demo::TargetGlow == 1.0 && demo::GlowDelta == 0.0, "steady from frame 15");
    if (n == life.fadeFrame - 1) Check(demo::GlowDelta == 0.0, "still steady");
    if (n == life.fadeFrame)
      Check(demo::GlowDelta == -demo::FadeStep && demo::TargetX == life.fadeX,
            At(n, "fade-out begins at x ") + std::to_string(demo::TargetX));
    if (n == life.goneFrame - 1) Check(demo::TargetAlive, At(n, "still alive"));
    if (n == life.goneFrame)
      Check(!demo::TargetAlive && demo::TargetX == life.goneX && demo::TargetGlow == 0.0,
            At(n, "gone at x ") + std::to_string(demo::TargetX));
    if (n > life.goneFrame) NoTargets();
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 5 + life.goneFrame + 1, onFrame)));
}

INSTANTIATE_TEST_SUITE_P(
    EachSpeed, TargetLifeTest,
    testing::Values(Life{2, 0, 131, 262, 145, 290}, Life{3, 0, 87, 261, 101, 303},
                    Life{4, 0, 66, 264, 80, 320}, Life{-2, 300, 126, 48, 140, 20},
                    Life{-3, 300, 84, 48, 98, 6}, Life{-4, 300, 63, 48, 77, -8}),
    [](const auto& info) {
      return (info.param.dx < 0 ? "Left" : "Right") + std::to_string(std::abs(info.param.dx));
    });

TEST_F(RulesTest, GaugesAndSignalRunTheirCycles) {
  static const int offsets[22] = {-5, -9, -12, -14, -15, -15, -14, -12, -9, -5, 0,
                                  5,  9,  12,  14,  15,  15,  14,  12,  9,  5,  0};
  auto onFrame = [](int frame) {
    NoTargets();
    Check(demo::SwingPos == offsets[(frame - 1) % 22], At(frame, "needle offset"));
    Check(demo::SignalPhase == frame % 21, At(frame, "signal phase"));
    const double angle = frame <= 314 ? 45.0 + frame : frame - 315.0;
    Check(demo::DialAngle == angle, At(frame, "dial angle ") + std::to_string(demo::DialAngle));
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 330, onFrame)));
}

TEST_F(RulesTest, TargetsSpawnByChanceFromTheSeed) {
  // The first spawn, worked out from the seed with the spawn rule: one draw
  // of Random(25) a frame until it gives 0, then speed, side and height.
  constexpr int64_t kSeed = 424242;
  static int spawnFrame = 0, dx = 0, y = 0;
  auto onFrame = [](int frame) {
    if (frame != spawnFrame) return;
    Check(demo::TargetAlive && demo::TargetDX == dx && demo::TargetX == (dx > 0 ? 0 : 300) &&
              demo::TargetY == y && demo::TargetGlow == 0.0 && demo::GlowDelta == demo::FadeStep,
          At(frame, "the target spawned as the draws say"));
  };
  auto run = [onFrame] {
    TesseloSrand(static_cast<unsigned>(kSeed));  // this thread's generator, as Randomize seeds the body's
    for (int frame = 1; !spawnFrame; ++frame)
      if (Random(25) == 0) spawnFrame = frame;
    dx = Random(3) + 2;
    if (Random(2) == 0) dx = -dx;
    y = Random(100) + 15;
    return demo_test::Run(kSeed, spawnFrame + 1, onFrame);
  };
  EXPECT_CHECKS_PASS(std::exit(run()));
}

}  // namespace
