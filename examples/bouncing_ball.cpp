// An example program on the library: a ball bounces in a walled court and
// casts a shadow on the floor; a counter in the top wall shows the bounces.
// Esc ends it. With TESSELO_EXAMPLE_FRAMES=N it also ends by itself after N
// frames, for unattended runs.
#include <tesselo.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr TesseloColor WallGap = 0x383838, WallHatch = 0x707070, Court = 0x203818,
                       CourtShadow = 0x102410, Outline = 0xFFFFFF, BallFill = 0x2020E0,
                       BallRim = 0x101080, Shine = 0xC0C0FF, CounterText = 0x00E0FF;
constexpr int32_t FrameMs = 30;

// The court's inside is x 31 to 562, y 31 to 343; the ball's centre stays far
// enough inside that erasing it and its shadow never touches the walls.
constexpr int32_t Radius = 14, Gravity = 1;
constexpr int32_t MinX = 51, MaxX = 542, MinY = 47, FloorY = 327;
constexpr int32_t ShadowTop = 334, ShadowBottom = 343, ShadowMaxHalf = 18;
constexpr int32_t BoxLeft = 222, BoxTop = 12, BoxRight = 372, BoxBottom = 29;

struct Ball {
  int32_t x, y, dx, dy;
};

// Frames to run before ending by itself, or 0 for no limit.
long FrameLimit() {
  const char* value = std::getenv("TESSELO_EXAMPLE_FRAMES");
  if (!value) return 0;
  char* end = nullptr;
  long frames = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && frames > 0 ? frames : 0;
}

void DrawCourt() {
  SetBackColor(WallGap);
  ClearSurface();
  SetPenColor(Outline);
  SetBrushColor(WallHatch);
  SetBrushStyle(BrushDiagonalCross);
  DrawRectangle(10, 10, 585, 366);
  SetBrushColor(Court);
  SetBrushStyle(BrushSolid);
  DrawRectangle(30, 30, 564, 345);
}

void DrawCounter(int bounces) {
  SetPenColor(Outline);
  SetPenStyle(PenSolid);
  SetBrushColor(0);
  DrawRectangle(BoxLeft, BoxTop, BoxRight, BoxBottom);
  char text[32];
  int length = std::snprintf(text, sizeof text, "Bounces: %d", bounces);
  int32_t height = MeasureTextHeight(text, length + 1, length);
  SetBackMode(BackTransparent);
  SetFontColor(CounterText);
  WriteText(BoxLeft + 10, BoxTop + (BoxBottom - BoxTop - height) / 2, text, length + 1);
}

// The shadow grows as the ball comes down to the floor.
int32_t ShadowHalfWidth(int32_t y) {
  return 6 + (ShadowMaxHalf - 6) * (y - MinY) / (FloorY - MinY);
}

void EraseBall(const Ball& ball) {
  SetPenStyle(PenNull);
  SetBrushColor(Court);
  DrawRectangle(ball.x - Radius - 2, ball.y - Radius - 2, ball.x + Radius + 3, ball.y + Radius + 3);
  DrawRectangle(ball.x - ShadowMaxHalf - 2, ShadowTop, ball.x + ShadowMaxHalf + 3,
                ShadowBottom + 1);
}

void DrawBall(const Ball& ball) {
  int32_t half = ShadowHalfWidth(ball.y);
  SetPenStyle(PenNull);
  SetBrushColor(CourtShadow);
  DrawEllipse(ball.x - half, ShadowTop, ball.x + half + 1, ShadowBottom);
  SetPenStyle(PenSolid);
  SetPenColor(BallRim);
  SetBrushColor(BallFill);
  DrawEllipse(ball.x - Radius, ball.y - Radius, ball.x + Radius + 1, ball.y + Radius + 1);
  SetPenStyle(PenNull);
  SetBrushColor(Shine);
  DrawEllipse(ball.x - 8, ball.y - 9, ball.x - 1, ball.y - 3);
}

// One frame of motion; returns whether the ball met a wall or the floor.
bool MoveBall(Ball& ball) {
  bool bounced = false;
  ball.x += ball.dx;
  if (ball.x < MinX || ball.x > MaxX) {
    ball.x = ball.x < MinX ? MinX : MaxX;
    ball.dx = -ball.dx;
    bounced = true;
  }
  ball.dy += Gravity;
  ball.y += ball.dy;
  if (ball.y > FloorY) {
    ball.y = FloorY;
    ball.dy = -ball.dy;
    bounced = true;
  } else if (ball.y < MinY) {
    ball.y = MinY;
    ball.dy = 0;
  }
  return bounced;
}

}  // namespace

void RunDemo() {
  const char title[] = "Bouncing ball (press Esc to exit)";
  SetTitle(title, sizeof title);
  DrawCourt();
  Randomize();
  Ball ball{MinX + Random(MaxX - MinX), 60, 3 + Random(4), 0};
  if (Random(2)) ball.dx = -ball.dx;
  int bounces = 0;
  DrawCounter(bounces);
  DrawBall(ball);

  long limit = FrameLimit();
  for (long frame = 0; !KeyPressed(KeyEsc) && (limit == 0 || frame < limit); ++frame) {
    EraseBall(ball);
    if (MoveBall(ball)) DrawCounter(++bounces);
    DrawBall(ball);
    Delay(FrameMs);
  }
  RequestClose();
}
