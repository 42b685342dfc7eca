#include "scene_reading.h"

#include <cmath>
#include <cstdio>

namespace image = tesselo::image;

namespace wine_host {
namespace {

constexpr uint32_t Green = 0x00FF00;  // the hand and the needle
constexpr int DialX = 500, DialY = 280;
// The hand's two radii cover some 150 pixels of the ring read; the whole
// disc over 6000.
constexpr int MostHandPixels = 600;

struct Area {
  const char* name;
  int left, top, right, bottom;  // right and bottom excluded
};

// Parts of the static scene that no figure draws over. The ground's top row
// is left out: the launcher's erasing reaches it. The sky above the field
// and above the panel is where targets and bursts fly.
constexpr Area Compared[] = {
    {"left wall", 5, 250, 50, 300},
    {"right wall", 300, 250, 350, 300},
    {"ground", 0, 301, 355, 350},
    {"panel", 370, 130, 570, 350},
    {"sky right of the panel", 570, 0, ClientWidth, ClientHeight},
    {"sky below the field and the panel", 0, 350, 570, ClientHeight},
};

// Inside the panel: the legend (its font is the platform's), the gauge box
// where the needle swings (its tip touches the box's top edge), and the dial
// face under the hand (Excluded() adds the face's disc).
constexpr Area Legend{"legend", 371, 131, 569, 228};
constexpr Area Skipped[] = {
    Legend,
    {"gauge", 390, 229, 431, 332},
};

bool Excluded(int x, int y) {
  for (const Area& a : Skipped)
    if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return true;
  int dx = x - DialX, dy = y - DialY;
  return dx * dx + dy * dy < 51 * 51 + 51;  // radius 51.5: the hand is 50 long
}

uint32_t At(const image::Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * img.width + x] & 0xFFFFFF;
}

}  // namespace

image::Image UnscaledClient(const image::Image& picture, int factor, int left, int top) {
  if (factor < 1 || left < 0 || top < 0 || left + ClientWidth * factor > picture.width ||
      top + ClientHeight * factor > picture.height)
    return {};
  image::Image client{ClientWidth, ClientHeight, {}};
  client.pixels.resize(static_cast<size_t>(ClientWidth) * ClientHeight);
  for (int y = 0; y < ClientHeight; ++y)
    for (int x = 0; x < ClientWidth; ++x) {
      const uint32_t p = At(picture, left + x * factor, top + y * factor);
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i)
          if (At(picture, left + x * factor + i, top + y * factor + j) != p) return {};
      client.pixels[static_cast<size_t>(y) * ClientWidth + x] = p;
    }
  return client;
}

int LitAround(const image::Image& picture, int factor, int left, int top) {
  int lit = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const bool inside = x >= left && x < left + ClientWidth * factor && y >= top &&
                          y < top + ClientHeight * factor;
      lit += !inside && At(picture, x, y) != 0;
    }
  return lit;
}

image::Image ClientArea(const image::Image& window) {
  int side = (window.width - ClientWidth) / 2;
  int top = window.height - ClientHeight - side;
  if (side < 0 || top < 0) return window;
  image::Image client{ClientWidth, ClientHeight, {}};
  client.pixels.reserve(static_cast<size_t>(ClientWidth) * ClientHeight);
  for (int y = 0; y < ClientHeight; ++y)
    for (int x = 0; x < ClientWidth; ++x) client.pixels.push_back(At(window, x + side, y + top));
  return client;
}

image::Image LegendArea(const image::Image& client) {
  image::Image legend{Legend.right - Legend.left, Legend.bottom - Legend.top, {}};
  if (client.width < ClientWidth || client.height < ClientHeight) return legend;
  for (int y = Legend.top; y < Legend.bottom; ++y)
    for (int x = Legend.left; x < Legend.right; ++x) legend.pixels.push_back(At(client, x, y));
  return legend;
}

bool FirstFrameDrawn(const image::Image& client) {
  if (client.width < ClientWidth || client.height < ClientHeight) return false;
  for (int y = 232; y < 330; ++y)
    for (int x = 390; x < 431; ++x)
      if (At(client, x, y) == Green) return true;
  return false;
}

std::optional<int> FramesOnDial(const image::Image& client) {
  if (client.width < ClientWidth || client.height < ClientHeight) return std::nullopt;
  // The hand's two radii, away from the centre and from the face's rim.
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = DialY - 46; y <= DialY + 46; ++y)
    for (int x = DialX - 46; x <= DialX + 46; ++x) {
      int dx = x - DialX, dy = DialY - y;  // y up: angles turn counter-clockwise
      int d2 = dx * dx + dy * dy;
      if (d2 < 8 * 8 || d2 > 46 * 46 || At(client, x, y) != Green) continue;
      sx += dx;
      sy += dy;
      ++count;
    }
  // Under wine some angles' wedges come out as the whole disc (green, in
  // the hand's brush): no hand to read on such a frame.
  if (count < 10 || count > MostHandPixels) return std::nullopt;
  double angle = std::atan2(sy, sx) * 180.0 / M_PI;
  // The hand is a sliver from the angle to the angle + 0.5.
  int frames = static_cast<int>(std::lround(angle - 45.25));
  return ((frames % 360) + 360) % 360;
}

std::vector<SceneDifference> CompareStaticScene(const image::Image& shown,
                                                const image::Image& expected) {
  std::vector<SceneDifference> out;
  if (shown.width != expected.width || shown.height != expected.height) {
    out.push_back({"size " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
                       " instead of " + std::to_string(expected.width) + "x" +
                       std::to_string(expected.height),
                   shown.width * shown.height});
    return out;
  }
  for (const Area& a : Compared) {
    SceneDifference d{a.name};
    for (int y = a.top; y < a.bottom && y < shown.height; ++y)
      for (int x = a.left; x < a.right && x < shown.width; ++x) {
        if (Excluded(x, y) || At(shown, x, y) == At(expected, x, y)) continue;
        if (d.pixels++ == 0) {
          d.x = x;
          d.y = y;
          d.expected = At(expected, x, y);
          d.shown = At(shown, x, y);
        }
      }
    if (d.pixels) out.push_back(d);
  }
  return out;
}

std::string Describe(const std::vector<SceneDifference>& differences) {
  std::string s;
  for (const SceneDifference& d : differences) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s: %d pixels differ, first at (%d, %d): %06X, expected %06X\n", d.area.c_str(),
                  d.pixels, d.x, d.y, d.shown, d.expected);
    s += line;
  }
  return s;
}

}  // namespace wine_host
