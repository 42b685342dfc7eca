// An example game on the library: steer the ship (Left and Right, or S and
// F) to catch the falling gems and dodge the tumbling rocks; three hits end
// the run, Esc ends it at any time. The rocks are polygons turned each frame,
// the ship and the gems are sprites loaded from the PNG files beside the
// program (the ship blended by its alpha, the gems with their magenta
// background left out), the sky is an image drawn once and copied every
// frame, and the score is big text. With TESSELO_EXAMPLE_FRAMES=N the game
// also ends by itself after N frames, for unattended runs.
#include <tesselo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef GEM_RUN_SPRITES
#define GEM_RUN_SPRITES "sprites"
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kFrameMs = 30, kShipY = SurfaceHeight - 52, kShipStep = 7;
constexpr int kRocks = 7, kGems = 6, kRockPoints = 7;
constexpr TesseloColor kRockColor = TesseloRgb(0x8A, 0x7A, 0x6A), kRockEdge = TesseloRgb(0xD0, 0xC0, 0xA8),
                       kGemKey = TesseloRgb(0xFF, 0x00, 0xFF), kText = TesseloRgb(0xFF, 0xE0, 0x60);

struct Rock {
  double x, y, speed, angle, spin;
  double radius[kRockPoints];
};

struct Gem {
  int32_t x, y, speed;
};

long FrameLimit() {
  const char* value = std::getenv("TESSELO_EXAMPLE_FRAMES");
  return value ? std::strtol(value, nullptr, 10) : 0;
}

void NewRock(Rock& r, bool anywhere) {
  r.x = Random(SurfaceWidth);
  r.y = anywhere ? -Random(SurfaceHeight) : -40;
  r.speed = 1.5 + Random(30) / 10.0;
  r.angle = Random(360) * kPi / 180;
  r.spin = (Random(9) - 4) / 100.0;
  for (double& d : r.radius) d = 10 + Random(12);
}

void NewGem(Gem& g, bool anywhere) {
  g.x = Random(SurfaceWidth - 16);
  g.y = anywhere ? -Random(SurfaceHeight) : -16;
  g.speed = 2 + Random(3);
}

// The rock's outline turned by its angle, as whole pixels.
void RockPoints(const Rock& r, TesseloPoint (&points)[kRockPoints]) {
  for (int i = 0; i < kRockPoints; ++i) {
    const double a = r.angle + i * 2 * kPi / kRockPoints;
    points[i] = {int32_t(std::lround(r.x + r.radius[i] * std::cos(a))),
                 int32_t(std::lround(r.y + r.radius[i] * std::sin(a)))};
  }
}

// The night sky: stars and a ridge of hills, drawn once into an image.
TesseloImage* MakeSky() {
  TesseloImage* sky = CreateImage(SurfaceWidth, SurfaceHeight, nullptr);
  if (!sky) return nullptr;
  SetDrawTarget(sky);
  SetBackColor(TesseloRgb(0x08, 0x0C, 0x28));
  ClearSurface();
  for (int i = 0; i < 120; ++i)
    DrawPixel(Random(SurfaceWidth), Random(SurfaceHeight - 60), TesseloRgb(0xFF, 0xFF, 0xC0 + Random(64)));
  const TesseloPoint hills[] = {{0, SurfaceHeight},      {0, 330},   {90, 300},  {170, 325},
                                {260, 290},              {360, 320}, {450, 285}, {SurfaceWidth, 315},
                                {SurfaceWidth, SurfaceHeight}};
  SetPenColor(TesseloRgb(0x30, 0x40, 0x70));
  SetBrushColor(TesseloRgb(0x14, 0x1C, 0x3C));
  DrawPolygon(hills, sizeof hills / sizeof hills[0]);
  SetDrawTarget(nullptr);
  return sky;
}

void WriteCentred(const std::string& text, int32_t y) {
  const int32_t size = int32_t(text.size()) + 1;
  WriteText((SurfaceWidth - MeasureTextWidth(text.c_str(), size, size - 1)) / 2, y, text.c_str(),
            size);
}

TesseloImage* Sprite(const char* name) {
  const std::string path = std::string(GEM_RUN_SPRITES) + "/" + name;
  TesseloImage* image = LoadImageFile(path.c_str());
  if (!image) std::fprintf(stderr, "gem-run: %s\n", GetImageError());
  return image;
}

}  // namespace

void RunDemo() {
  const char title[] = "Gem run (Left and Right steer, Esc ends)";
  SetTitle(title, sizeof title);
  TesseloImage* ship = Sprite("ship.png");
  TesseloImage* gem = Sprite("gem.png");
  Randomize();
  TesseloImage* sky = MakeSky();
  if (!ship || !gem || !sky) {
    RequestClose();
    return;
  }
  Rock rocks[kRocks];
  Gem gems[kGems];
  for (Rock& r : rocks) NewRock(r, true);
  for (Gem& g : gems) NewGem(g, true);
  int32_t shipX = SurfaceWidth / 2 - 16, score = 0, hits = 0;
  const long limit = FrameLimit();
  SetBackMode(BackTransparent);
  for (long frame = 1; !KeyPressed(KeyEsc) && hits < 3 && (limit == 0 || frame <= limit); ++frame) {
    if (KeyPressed(KeyLeft) || KeyPressed(KeyS)) shipX = std::max(0, shipX - kShipStep);
    if (KeyPressed(KeyRight) || KeyPressed(KeyF)) shipX = std::min(SurfaceWidth - 32, shipX + kShipStep);
    DrawImage(sky, 0, 0);
    for (Gem& g : gems) {
      g.y += g.speed;
      if (g.y > kShipY - 12 && g.y < kShipY + 28 && g.x + 16 > shipX + 4 && g.x < shipX + 28) {
        ++score;
        NewGem(g, false);
      } else if (g.y > SurfaceHeight) {
        NewGem(g, false);
      }
      DrawImageKeyed(gem, g.x, g.y, 16, 16, 0, 0, 16, 16, kGemKey);
    }
    SetPenColor(kRockEdge);
    SetBrushColor(kRockColor);
    for (Rock& r : rocks) {
      r.y += r.speed;
      r.angle += r.spin;
      if (std::abs(r.x - (shipX + 16)) < 22 && std::abs(r.y - (kShipY + 16)) < 22) {
        ++hits;
        NewRock(r, false);
      } else if (r.y > SurfaceHeight + 30) {
        NewRock(r, false);
      }
      TesseloPoint points[kRockPoints];
      RockPoints(r, points);
      DrawPolygon(points, kRockPoints);
    }
    DrawImageBlended(ship, shipX, kShipY, 32, 32, 0, 0, 32, 32, 255);
    SetFontColor(kText);
    SetTextHeight(32);
    const std::string shown = std::to_string(score);
    WriteCentred(shown, 8);
    SetTextHeight(12);
    const std::string lives = "hits left: " + std::to_string(3 - hits);
    WriteText(8, 8, lives.c_str(), int32_t(lives.size()) + 1);
    Delay(kFrameMs);
  }
  if (hits >= 3) {
    SetTextHeight(32);
    WriteCentred("GAME OVER", 160);
    Delay(1000);
  }
  SetTextHeight(0);
  DeleteImage(ship);
  DeleteImage(gem);
  DeleteImage(sky);
  RequestClose();
}
