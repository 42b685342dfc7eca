// Flood fills against a plain 4-connected search, on surfaces whose areas
// wind, fork and meet again (a row's area reached from above and from below,
// runs that reach past the run they were found from, holes).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "gdi/raster.h"

namespace gdi = tesselo::gdi;

namespace {

constexpr int kW = 61, kH = 47;
constexpr uint32_t kArea = 0x102030, kWall = 0x00FF00;
constexpr COLORREF kBrush = 0x0000FF;  // red
constexpr uint32_t kPainted = 0xFF0000;

using Pattern = std::function<bool(int x, int y)>;  // true: a wall pixel

// The pixels a 4-connected fill from (sx, sy) reaches, by a plain search.
std::vector<bool> Reached(const std::vector<uint32_t>& px, int sx, int sy, uint32_t color,
                          bool border) {
  std::vector<bool> in(px.size(), false);
  auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kW && y < kH && !in[y * kW + x] &&
           ((px[y * kW + x] == color) != border);
  };
  if (!inside(sx, sy)) return in;
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  in[sy * kW + sx] = true;
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (auto [nx, ny] : next)
      if (inside(nx, ny)) {
        in[ny * kW + nx] = true;
        stack.push_back({nx, ny});
      }
  }
  return in;
}

TEST(FloodFill, PaintsExactlyTheConnectedArea) {
  struct Case {
    const char* name;
    Pattern wall;
  };
  const Case cases[] = {
      {"open surface", [](int, int) { return false; }},
      {"noise 30%", [](int x, int y) { return (x * 7919 + y * 104729 + x * y * 31) % 10 < 3; }},
      {"noise 45%", [](int x, int y) { return ((x * 2654435761u) ^ (y * 40503u)) % 100 < 45; }},
      // A comb: teeth from the top and from the bottom, so each row's area is
      // reached from both sides and runs reach past the run above them.
      {"comb", [](int x, int y) { return (x % 6 == 3 && y < kH - 4) || (x % 6 == 0 && y > 3); }},
      // Rings round the centre with a gap in each, a spiral-like path.
      {"rings",
       [](int x, int y) {
         const int dx = std::abs(x - kW / 2), dy = std::abs(y - kH / 2);
         const int ring = std::max(dx, dy);
         return ring % 4 == 2 && !(x == kW / 2 + (ring % 8 == 2 ? 1 : -1) * ring / 2);
       }},
      // A one-pixel diagonal: a 4-connected fill does not pass it.
      {"diagonal", [](int x, int y) { return x == y + 5; }},
  };
  const int seeds[][2] = {{kW / 2, kH / 2}, {0, 0}, {kW - 1, kH - 1}, {1, kH - 2}};
  for (const Case& c : cases)
    for (UINT mode : {UINT(FLOODFILLSURFACE), UINT(FLOODFILLBORDER)})
      for (auto [sx, sy] : seeds) {
        std::vector<uint32_t> px(kW * kH);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) px[y * kW + x] = c.wall(x, y) ? kWall : kArea;
        const uint32_t color = mode == FLOODFILLSURFACE ? kArea : kWall;  // as 0x00RRGGBB
        const std::vector<bool> in = Reached(px, sx, sy, color, mode == FLOODFILLBORDER);
        std::vector<uint32_t> expected = px;
        for (size_t i = 0; i < px.size(); ++i)
          if (in[i]) expected[i] = kPainted;

        gdi::DrawState st;
        st.brush = {BS_SOLID, kBrush, 0};
        const gdi::Surface s{px.data(), kW, kH};
        const COLORREF arg = gdi::ColorOf(color);
        RECT painted{-1, -1, -1, -1};
        const bool filled = gdi::FloodFill(s, st, sx, sy, arg, mode, &painted);
        EXPECT_EQ(filled, bool(in[sy * kW + sx])) << c.name << " mode " << mode;
        int differing = 0;
        for (size_t i = 0; i < px.size(); ++i) differing += px[i] != expected[i];
        EXPECT_EQ(differing, 0) << c.name << " mode " << mode << " seed " << sx << "," << sy;
        // The bounds reported are those of the area, edges of the surface included.
        RECT area{kW, kH, 0, 0};
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            if (in[y * kW + x])
              area = {std::min<LONG>(area.left, x), std::min<LONG>(area.top, y),
                      std::max<LONG>(area.right, x + 1), std::max<LONG>(area.bottom, y + 1)};
        if (area.left >= area.right) area = {0, 0, 0, 0};
        EXPECT_TRUE(painted.left == area.left && painted.top == area.top &&
                    painted.right == area.right && painted.bottom == area.bottom)
            << c.name << " mode " << mode << " seed " << sx << "," << sy << ": painted "
            << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom
            << ", area " << area.left << "," << area.top << "," << area.right << "," << area.bottom;
      }
}

// The marks of taken pixels are kept from fill to fill: an area filled again
// after any number of fills elsewhere is found whole.
TEST(FloodFill, FindsAnAreaWholeAfterFillsElsewhere) {
  std::vector<uint32_t> px(kW * kH, kArea);
  for (int y = 0; y < kH; ++y) px[y * kW + 30] = kWall;  // left and right of a wall
  const gdi::Surface s{px.data(), kW, kH};
  gdi::DrawState st;
  st.brush = {BS_SOLID, kBrush, 0};
  const COLORREF wall = gdi::ColorOf(kWall);
  auto fillLeft = [&] {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < 30; ++x) px[y * kW + x] = kArea;
    gdi::FloodFill(s, st, 5, 5, wall, FLOODFILLBORDER);
    int unpainted = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < 30; ++x) unpainted += px[y * kW + x] != kPainted;
    return unpainted;
  };
  for (int between = 0; between < 300; ++between) {
    fillLeft();
    for (int i = 0; i < between; ++i) gdi::FloodFill(s, st, 50, 5, wall, FLOODFILLBORDER);
    ASSERT_EQ(fillLeft(), 0) << "after " << between << " fills elsewhere";
  }
}

}  // namespace
