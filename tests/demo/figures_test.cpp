// The drawing state each figure routine leaves for the next one, the colours
// it computes, and erases that leave nothing behind.
#include "figures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>

#include "clean_picture.h"
#include "constants.h"
#include "demo_run.h"
#include "draw_state.h"
#include "state.h"

namespace {

using demo_test::Check;

constexpr int kAsFound = -1;  // the routine leaves this setting as it found it
constexpr TesseloColor kColorAsFound = 0xFFFFFFFF;  // the same, for a colour

struct Leaves {
  const char* routine;
  std::function<void()> draw;
  int penStyle;
  TesseloColor penColor;
  int brushStyle;  // BS_ value
  TesseloColor brushColor;
  int x, y;  // current position afterwards (kAsFound: unchanged)
};

TEST(FiguresTest, LeaveTheDrawingStateTheirTableSays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto onFrame = [](int frame) {
    if (frame != 1) return;
    int32_t phase19 = 19, phase20 = 20;
    double angle = 359.0;
    int32_t pos = 0, vel = -5;
    const Leaves rows[] = {
        {"DrawLauncher", [] { demo::DrawLauncher(100, 200, true); }, PS_SOLID, 0xFFFFFF, BS_SOLID,
         0xC0C0C0, 135, 170},
        {"EraseLauncher", [] { demo::EraseLauncher(100, 200); }, PS_NULL, kColorAsFound, BS_SOLID,
         demo::SkyColor, kAsFound, kAsFound},
        {"DrawMissile", [] { demo::DrawMissile(60, 90); }, kAsFound, 0xFFFFFF, kAsFound, 0xC0C0C0,
         kAsFound, kAsFound},
        {"EraseMissile", [] { demo::EraseMissile(60, 90); }, PS_NULL, kColorAsFound, BS_SOLID,
         demo::SkyColor, kAsFound, kAsFound},
        {"DrawTarget glow 0.07", [] { demo::DrawTarget(10, 50, 0.07); }, PS_NULL, kColorAsFound,
         BS_SOLID, 0x800011, kAsFound, kAsFound},
        {"DrawTarget glow 1", [] { demo::DrawTarget(10, 50, 1.0); }, PS_NULL, kColorAsFound,
         BS_SOLID, 0x8000FF, kAsFound, kAsFound},
        {"DrawTarget glow 0", [] { demo::DrawTarget(10, 50, 0.0); }, PS_NULL, kColorAsFound,
         BS_SOLID, demo::SkyColor, kAsFound, kAsFound},
        {"DrawBurst 20", [] { demo::DrawBurst(100, 60, 20); }, PS_SOLID, 0x00FFFF, BS_SOLID,
         0x80FFFF, 79, 62},
        {"DrawBurst 18", [] { demo::DrawBurst(100, 60, 18); }, PS_SOLID, 0x00FFFF, BS_SOLID,
         0x80E5E5, 79, 62},
        {"DrawBurst 1", [] { demo::DrawBurst(100, 60, 1); }, PS_SOLID, 0x00FFFF, BS_SOLID, 0x800C0C,
         79, 62},
        {"DrawBurst 0", [] { demo::DrawBurst(100, 60, 0); }, PS_NULL, kColorAsFound, BS_SOLID,
         demo::SkyColor, kAsFound, kAsFound},
        {"DrawSignal from 19", [&] { demo::DrawSignal(120, 300, phase19); }, PS_SOLID,
         demo::SkyColor, kAsFound, kColorAsFound, kAsFound, kAsFound},
        {"DrawSignal from 20", [&] { demo::DrawSignal(120, 300, phase20); }, PS_SOLID, 0x80FF00,
         kAsFound, kColorAsFound, kAsFound, kAsFound},
        {"EraseSignal", [&] { demo::EraseSignal(120, 300, phase20); }, PS_NULL, kColorAsFound,
         BS_SOLID, demo::SkyColor, kAsFound, kAsFound},
        {"StepGauges", [&] { demo::StepGauges(angle, pos, vel); }, PS_SOLID, 0x00FF00, BS_SOLID,
         0x00FF00, kAsFound, kAsFound},
    };
    for (const Leaves& row : rows) {
      // A state that no routine sets, to see what each one leaves alone.
      SetPenStyle(PenDash);
      SetPenColor(0x123456);
      SetBrushStyle(3);
      SetBrushColor(0x654321);
      MovePen(7, 8);
      row.draw();
      const LOGPEN& pen = tesselo::PenRecord;
      const LOGBRUSH& brush = tesselo::BrushRecord;
      const std::string name = row.routine;
      Check(pen.lopnStyle == UINT(row.penStyle == kAsFound ? PS_DASH : row.penStyle),
            name + ": pen style " + std::to_string(pen.lopnStyle));
      Check(pen.lopnColor == (row.penColor == kColorAsFound ? 0x123456 : row.penColor),
            name + ": pen colour " + std::to_string(pen.lopnColor));
      Check(brush.lbStyle == UINT(row.brushStyle == kAsFound ? BS_HATCHED : row.brushStyle),
            name + ": brush style");
      Check(brush.lbColor == (row.brushColor == kColorAsFound ? 0x654321 : row.brushColor),
            name + ": brush colour " + std::to_string(brush.lbColor));
      Check(tesselo::CurrentX == (row.x == kAsFound ? 7 : row.x) &&
                tesselo::CurrentY == (row.y == kAsFound ? 8 : row.y),
            name + ": current position " + std::to_string(tesselo::CurrentX) + "," +
                std::to_string(tesselo::CurrentY));
    }
    Check(phase19 == 20 && phase20 == 0, "DrawSignal advances and wraps the phase");
    Check(angle == 0.0 && pos == -5 && vel == -5, "StepGauges wraps 359 to 0; vel stays at pos 0");
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 1, onFrame)));
}

// A missile in flight, drawn without outline after the erase of its last
// place as the frame loop does, goes without a trace when erased: no column
// of it is left beside the erase.
TEST(FiguresTest, AMissileInFlightIsErasedWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto onFrame = [](int frame) {
    if (frame != 1) return;
    const std::vector<RECT> figures = demo_test::FigurePlaces();
    for (int32_t x : {150, 151}) {
      for (int32_t y = 280; y >= 0; y -= demo::MissileSpeed) {
        demo::EraseMissile(x, y);
        demo::DrawMissile(x, y - demo::MissileSpeed);
        std::vector<RECT> places = figures;
        places.push_back({x, y - demo::MissileSpeed - demo::MissileHeight, x + demo::MissileWidth,
                          y - demo::MissileSpeed + 1});
        std::string first;
        tesselo::image::Image shown;
        demo_test::TakeShown(shown);
        const int litter = demo_test::SkyLitter(shown, places, &first);
        if (litter) {
          Check(false, "x " + std::to_string(x) + ", y " + std::to_string(y) + ": " +
                           std::to_string(litter) + " pixels left in the sky, " + first);
          return;
        }
      }
    }
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 1, onFrame)));
}

// Whatever brush the earlier figures of a frame leave, a whole turn of the
// dial leaves the face black but for the current hand.
TEST(FiguresTest, TheDialFaceHoldsOnlyTheCurrentHand) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto onFrame = [](int frame) {
    if (frame != 1) return;
    struct Left {
      int style;
      TesseloColor colour;
    };
    // Solid brushes of the target, the missile, the sky and the burst, and a
    // hatched one.
    const Left brushes[] = {
        {0, 0x8000FF}, {0, 0xC0C0C0}, {0, demo::SkyColor}, {0, 0x80FFFF}, {3, 0x0000FF}};
    for (int step = 0; step < 360; ++step) {
      const Left& b = brushes[step % std::size(brushes)];
      SetBrushStyle(b.style);
      SetBrushColor(b.colour);
      demo::StepGauges(demo::DialAngle, demo::SwingPos, demo::SwingVel);
      std::string first;
      tesselo::image::Image shown;
      demo_test::TakeShown(shown);
      const int strays = demo_test::DialFaceStrays(shown, demo::DialAngle, &first);
      if (strays) {
        Check(false, "hand at " + std::to_string(demo::DialAngle) + ": " + std::to_string(strays) +
                         " stray pixels, " + first);
        return;
      }
    }
  };
  EXPECT_CHECKS_PASS(std::exit(demo_test::Run(1000, 1, onFrame)));
}

}  // namespace
