#include "clean_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "constants.h"
#include "state.h"
#include "tesselo_testing.h"

namespace demo_test {
namespace {

using namespace demo;

constexpr uint32_t kShownSky = 0x000080;  // SkyColor as a shown pixel

// The parts of the static scene, each within its rectangle.
const RECT kScene[] = {
    {5, GroundY - 50, FieldLeft, GroundY},                 // left wall
    {FieldRight, GroundY - 50, FieldRight + 50, GroundY},  // right wall
    {0, GroundY, FieldRight + 55, GroundY + 50},           // ground
    {PanelLeft, PanelTop, PanelRight, PanelBottom},        // panel
};

// The dial face's box: the face's ellipse lies inside it, the panel's grey
// around it.
constexpr RECT kFace = {DialX - DialRadius - 2, DialY - DialRadius - 2, DialX + DialRadius + 3,
                        DialY + DialRadius + 3};

RECT Ordered(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::string Pixel(int x, int y, uint32_t colour, uint32_t expected) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d) is 0x%06X, not 0x%06X", x, y, colour, expected);
  return text;
}

// A bitmap of the window's size to draw the fresh face on, at the face's
// own place so that its figures round as on the surface. Made on first use
// by the thread that checks, and kept for the process.
struct Scratch {
  HDC dc;
  HBITMAP bitmap;
};
const Scratch& ScratchFor(int width, int height) {
  static const Scratch scratch = [&] {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    SelectObject(dc, bitmap);
    return Scratch{dc, bitmap};
  }();
  return scratch;
}

// The face and one hand, drawn as the scene and the gauges draw them, with
// the panel's grey around the face.
const uint32_t* FreshFace(double angle, int width, int height) {
  const Scratch& scratch = ScratchFor(width, height);
  HDC dc = scratch.dc;
  HBRUSH grey = CreateSolidBrush(0x808080);
  FillRect(dc, &kFace, grey);
  DeleteObject(grey);

  HGDIOBJ firstPen = SelectObject(dc, CreatePen(PS_SOLID, 1, 0xFFFFFF));
  HGDIOBJ firstBrush = SelectObject(dc, CreateSolidBrush(0x000000));
  Ellipse(dc, kFace.left, kFace.top, kFace.right, kFace.bottom);
  DeleteObject(SelectObject(dc, CreatePen(PS_SOLID, 1, 0x00FF00)));
  DeleteObject(SelectObject(dc, CreateSolidBrush(0x00FF00)));
  MoveToEx(dc, DialX, DialY, nullptr);
  BeginPath(dc);
  AngleArc(dc, DialX, DialY, DialRadius, static_cast<FLOAT>(angle), 0.5f);
  LineTo(dc, DialX, DialY);
  EndPath(dc);
  StrokeAndFillPath(dc);
  DeleteObject(SelectObject(dc, firstPen));
  DeleteObject(SelectObject(dc, firstBrush));

  int w = 0, h = 0;
  const uint32_t* pixels = TesseloBitmapPixels(scratch.bitmap, &w, &h);
  return w == width && h == height ? pixels : nullptr;
}

}  // namespace

void TakeShown(tesselo::image::Image& shown) {
  TesseloHeadlessWaitIdle(5000);
  if (!TesseloHeadlessClientSize(&shown.width, &shown.height)) shown.width = shown.height = 0;
  shown.pixels.resize(static_cast<size_t>(shown.width) * shown.height);
  TesseloHeadlessShownPixels(shown.pixels.data(), shown.width, shown.height);
}

std::vector<RECT> FigurePlaces() {
  std::vector<RECT> places;
  // The launcher with its carried missile, and the signal arc above it.
  places.push_back(Ordered(DrawnX, DrawnY - 50, DrawnX + LauncherWidth, DrawnY + 1));
  const int32_t arc = DrawnY - 2 * CabinRise - BodyHeight - SignalPhase;
  places.push_back(Ordered(DrawnX, arc + 1, DrawnX + CabinWidth + 1, arc - CabinRise));
  if (MissileFlying)
    places.push_back(
        Ordered(MissileX, MissileY - MissileHeight, MissileX + MissileWidth, MissileY + 1));
  if (TargetAlive)
    places.push_back(Ordered(TargetX, TargetY, TargetX + TargetWidth, TargetY - TargetHeight));
  if (BurstLeft > 0) {
    const int32_t hw = Half(TargetWidth), hh = Half(TargetHeight);
    places.push_back(
        Ordered(TargetX - hw - 1, TargetY + 3, TargetX + 3 * hw + 2, TargetY - 4 * hh));
  }
  return places;
}

int SkyLitter(const tesselo::image::Image& shown, const std::vector<RECT>& places,
              std::string* first) {
  int litter = 0;
  const std::vector<uint32_t> sky(static_cast<size_t>(shown.width), kShownSky);
  std::vector<std::pair<int, int>> covered;
  for (int y = 0; y < shown.height; ++y) {
    // Where the row crosses the scene's parts and the figures' places, in
    // order; the sky is what lies between.
    covered.clear();
    auto cover = [&](const RECT& r) {
      if (y >= r.top && y < r.bottom) covered.emplace_back(r.left, r.right);
    };
    std::for_each(std::begin(kScene), std::end(kScene), cover);
    std::for_each(places.begin(), places.end(), cover);
    covered.emplace_back(shown.width, shown.width);
    std::sort(covered.begin(), covered.end());
    const uint32_t* row = &shown.pixels[static_cast<size_t>(y) * shown.width];
    int x = 0;
    for (const auto& [left, right] : covered) {
      const int end = std::min(left, shown.width);
      // Whole runs of sky at once; pixel by pixel only where a run is not.
      if (x < end && std::memcmp(row + x, sky.data(), sizeof(uint32_t) * (end - x)) != 0)
        for (; x < end; ++x)
          if (row[x] != kShownSky && litter++ == 0 && first)
            *first = Pixel(x, y, row[x], kShownSky);
      x = std::max(x, right);
    }
  }
  return litter;
}

int DialFaceStrays(const tesselo::image::Image& shown, double angle, std::string* first) {
  const uint32_t* fresh = FreshFace(angle, shown.width, shown.height);
  if (!fresh) {
    if (first) *first = "no fresh face to compare with";
    return 1;
  }
  int strays = 0;
  for (int y = kFace.top; y < kFace.bottom; ++y) {
    const size_t rowAt = static_cast<size_t>(y) * shown.width + kFace.left;
    if (std::memcmp(&shown.pixels[rowAt], fresh + rowAt,
                    sizeof(uint32_t) * (kFace.right - kFace.left)) == 0)
      continue;
    for (int x = kFace.left; x < kFace.right; ++x) {
      const size_t at = static_cast<size_t>(y) * shown.width + x;
      if (shown.pixels[at] == fresh[at]) continue;
      if (strays++ == 0 && first) *first = Pixel(x, y, shown.pixels[at], fresh[at]);
    }
  }
  return strays;
}

}  // namespace demo_test
