// Ellipses, rounded rectangles, arcs and pies with corners anywhere in the
// 32-bit range: each draws what lies on the surface, in time bounded by the
// surface, with no overflow.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "gdi/polygon.h"
#include "gdi/raster.h"

namespace gdi = tesselo::gdi;

namespace {

constexpr int kW = 40, kH = 30;
constexpr uint32_t kGround = 0x000000, kPenPixel = 0xFFFFFF, kBrushPixel = 0xFF0000;

using Draw = std::function<void(const gdi::Surface&, const gdi::DrawState&)>;
// What each pixel should be after the figure.
using Expect = std::function<uint32_t(int x, int y)>;

uint32_t Ground(int, int) { return kGround; }
uint32_t Brush(int, int) { return kBrushPixel; }
uint32_t Pen(int, int) { return kPenPixel; }

// The pixels that differ from `expect` after `draw` on a fresh surface, with
// a white pen `width` wide and a red brush.
int WrongAfter(const Draw& draw, const Expect& expect, LONG width = 0) {
  std::vector<uint32_t> pixels(kW * kH, kGround);
  const gdi::Surface s{pixels.data(), kW, kH};
  gdi::DrawState st;
  st.pen = {PS_SOLID, width, 0xFFFFFF};
  st.brush = {BS_SOLID, 0x0000FF, 0};
  draw(s, st);
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) wrong += pixels[y * kW + x] != expect(x, y);
  return wrong;
}

TEST(Shapes, FarCornersDrawOnlyWhatLiesOnTheSurface) {
  struct Case {
    const char* name;
    Draw draw;
    Expect expect;
  };
  // A box of the whole 32-bit range has its middle pixel at (-1, -1), just
  // above and left of the surface.
  const Case cases[] = {
      {"ellipse round the surface",
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
       Brush},
      {"same, corners swapped",
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, INT_MAX, INT_MAX, INT_MIN, INT_MIN); },
       Brush},
      {"rounded rectangle, corner sizes past the box and negative",
       [](auto& s, auto& st) {
         gdi::DrawRoundRect(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX);
       },
       Brush},
      {"lower half pie, the surface inside it",
       [](auto& s, auto& st) {
         gdi::DrawPie(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, -100, -1, 100, -1);
       },
       Brush},
      {"upper half pie, the surface outside it",
       [](auto& s, auto& st) {
         gdi::DrawPie(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 100, -1, -100, -1);
       },
       Ground},
      {"arc far outside",
       [](auto& s, auto& st) {
         gdi::DrawArc(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, INT_MIN, 0);
       },
       Ground},
      {"lower half chord, the surface inside it",
       [](auto& s, auto& st) {
         gdi::DrawChord(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, -100, -1, 100, -1);
       },
       Brush},
      {"upper half chord, the surface outside it",
       [](auto& s, auto& st) {
         gdi::DrawChord(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 100, -1, -100, -1);
       },
       Ground},
      {"triangle of points at the 32-bit range's corners, round the surface",
       [](auto& s, auto& st) {
         const POINT p[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
         const INT n[] = {3};
         gdi::DrawPolygons(s, st, p, n);
       },
       Brush},
      {"ellipse whose top row crosses the surface",
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, -2000000000, 10, 2000000000, INT_MAX); },
       [](int, int y) { return y < 10    ? kGround
                               : y == 10 ? kPenPixel
                                         : kBrushPixel; }},
      {"ellipse of width 0", [](auto& s, auto& st) { gdi::DrawEllipse(s, st, 5, 5, 5, 20); },
       Ground},
      {"ellipse of one pixel", [](auto& s, auto& st) { gdi::DrawEllipse(s, st, 5, 5, 6, 6); },
       Ground},
  };
  for (const Case& c : cases) EXPECT_EQ(WrongAfter(c.draw, c.expect), 0) << c.name;
}

// A wide pen's stroke costs what the surface holds, not what the pen
// reaches: a path of the most points a path takes, each segment capped,
// with caps that cover the whole surface or miss it.
TEST(Shapes, WidePenStrokesOfAnySizeDrawWhatLiesOnTheSurface) {
  struct Case {
    const char* name;
    int64_t x0, y0, x1, y1;  // the path goes back and forth between these
    LONG width;
    uint32_t expect;  // every pixel
  };
  const Case cases[] = {
      {"caps far wider than the surface", 20, 15, 21, 15, INT_MAX, kPenPixel},
      {"the narrowest width that covers it", 20, 15, 20, 16, 60, kPenPixel},
      {"caps and bodies far off the surface", -5000000, -40, 5000000, -40, 60, kGround},
      {"huge caps that all miss it", 3000000000, 15, 3000000001, 15, 2000000000, kGround},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(kW * kH, kGround);
    const gdi::Surface s{pixels.data(), kW, kH};
    gdi::DrawState st;
    st.pen = {PS_SOLID, c.width, 0xFFFFFF};
    gdi::Figure path;
    for (int i = 0; i < 65536; ++i)
      path.push_back(i % 2 ? gdi::Point{c.x1, c.y1} : gdi::Point{c.x0, c.y0});
    gdi::StrokeFigures(s, st, {&path, 1}, false);
    int wrong = 0;
    for (uint32_t p : pixels) wrong += p != c.expect;
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// Figures of boxes too large to walk whole, with wide pens: the outline's
// rows near the surface are stroked, the rest is left out.
TEST(Shapes, WidePensOnFarCornersDrawWhatReachesTheSurface) {
  struct Case {
    const char* name;
    LONG width;
    Draw draw;
    Expect expect;
  };
  const Case cases[] = {
      {"ellipse round the surface", 7,
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
       Brush},
      {"ellipse whose top row crosses the surface, its stroke 5 rows", 5,
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, -2000000000, 10, 2000000000, INT_MAX); },
       [](int, int y) { return y < 8 ? kGround : y <= 12 ? kPenPixel : kBrushPixel; }},
      {"the same as a pie's arc, its radii far off", 5,
       [](auto& s, auto& st) {
         gdi::DrawPie(s, st, -2000000000, 10, 2000000000, INT_MAX, 100, 0, -100, 0);
       },
       [](int, int y) { return y < 8 ? kGround : y <= 12 ? kPenPixel : kBrushPixel; }},
      {"rounded rectangle round the surface, its sides billions of pixels long", 9,
       [](auto& s, auto& st) {
         gdi::DrawRoundRect(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 30, 30);
       },
       Brush},
      {"rounded rectangle whose top side crosses the surface", 5,
       [](auto& s, auto& st) {
         gdi::DrawRoundRect(s, st, -2000000000, 10, 2000000000, INT_MAX, 30, 30);
       },
       [](int, int y) { return y < 8 ? kGround : y <= 12 ? kPenPixel : kBrushPixel; }},
      {"arc along the top row, billions of pixels long", 5,
       [](auto& s, auto& st) {
         gdi::DrawArc(s, st, -2000000000, 10, 2000000000, INT_MAX, 100, 0, -100, 0);
       },
       [](int, int y) { return y >= 8 && y <= 12 ? kPenPixel : kGround; }},
      {"arc of a box too large to walk, with a pen as wide again", INT_MAX,
       [](auto& s, auto& st) {
         gdi::DrawArc(s, st, INT_MIN, 10, INT_MAX, INT_MAX, INT_MAX, 100, INT_MIN, 100);
       },
       Pen},
      {"arc far outside, caps wider than the surface", 100000,
       [](auto& s, auto& st) {
         gdi::DrawArc(s, st, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, INT_MIN, 0);
       },
       Ground},
  };
  for (const Case& c : cases) EXPECT_EQ(WrongAfter(c.draw, c.expect, c.width), 0) << c.name;
}

// A wide pen draws no further beyond a figure's box than half its width plus
// one, the reach the library marks for painting around what it draws.
TEST(Shapes, WideFiguresStayWithinTheirBoxGrownByTheReach) {
  constexpr int kSide = 160;
  const struct {
    const char* name;
    std::function<void(const gdi::Surface&, const gdi::DrawState&)> draw;
  } figures[] = {
      {"ellipse", [](auto& s, auto& st) { gdi::DrawEllipse(s, st, 101, 90, 60, 60); }},
      {"rounded rectangle",
       [](auto& s, auto& st) { gdi::DrawRoundRect(s, st, 60, 60, 101, 90, 15, 9); }},
      {"arc", [](auto& s, auto& st) { gdi::DrawArc(s, st, 60, 60, 101, 90, 0, 0, 0, 200); }},
      {"pie", [](auto& s, auto& st) { gdi::DrawPie(s, st, 60, 90, 101, 60, 200, 61, 0, 61); }},
      {"rectangle", [](auto& s, auto& st) { gdi::DrawRectangle(s, st, 60, 60, 101, 90); }},
  };
  for (const auto& f : figures)
    for (LONG width = 2; width <= 13; ++width) {
      std::vector<uint32_t> pixels(kSide * kSide, kGround);
      gdi::DrawState st;
      st.pen = {PS_SOLID, width, 0xFFFFFF};
      st.brush = {BS_SOLID, 0x0000FF, 0};
      f.draw(gdi::Surface{pixels.data(), kSide, kSide}, st);
      const int reach = width / 2 + 1;
      int outside = 0, beyondBox = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          if (pixels[y * kSide + x] == kGround) continue;
          outside += x < 60 - reach || x >= 101 + reach || y < 60 - reach || y >= 90 + reach;
          beyondBox += x < 60 || x >= 101 || y < 60 || y >= 90;
        }
      EXPECT_EQ(outside, 0) << f.name << ", width " << width;
      EXPECT_GT(beyondBox, 0) << f.name << ", width " << width << " stays inside its box";
    }
}

// A wide pen's outline on a small surface is what it draws there on a large
// one: the outline's steps far off the surface are left out without losing
// what they reach, whichever side of the figure the surface lies on.
TEST(Shapes, WideOutlinesDrawOnAWindowWhatTheyDrawOnTheWhole) {
  constexpr int kBigW = 400, kBigH = 300;
  struct Figure {
    const char* name;
    std::function<void(const gdi::Surface&, const gdi::DrawState&, int dx, int dy)> draw;
  };
  const Figure figures[] = {
      {"ellipse",
       [](auto& s, auto& st, int dx, int dy) {
         gdi::DrawEllipse(s, st, 20 + dx, 20 + dy, 381 + dx, 280 + dy);
       }},
      {"rounded rectangle",
       [](auto& s, auto& st, int dx, int dy) {
         gdi::DrawRoundRect(s, st, 380 + dx, 281 + dy, 20 + dx, 20 + dy, 150, 90);
       }},
      {"arc over the right and top",
       [](auto& s, auto& st, int dx, int dy) {
         gdi::DrawArc(s, st, 20 + dx, 20 + dy, 381 + dx, 280 + dy, 380 + dx, 250 + dy, 30 + dx,
                      40 + dy);
       }},
      {"pie of three quarters",
       [](auto& s, auto& st, int dx, int dy) {
         gdi::DrawPie(s, st, 20 + dx, 20 + dy, 381 + dx, 280 + dy, 380 + dx, 20 + dy, 390 + dx,
                      290 + dy);
       }},
  };
  // Top left corners of windows across the outline, its radii and far from both.
  const POINT windows[] = {{0, 0},     {180, 2},  {362, 130}, {5, 140},  {190, 255},
                           {300, 200}, {185, 135}, {330, 20}, {150, 60}, {360, 270}};
  for (const Figure& f : figures)
    for (const LONG width : {3, 8, 25}) {
      gdi::DrawState st;
      st.pen = {PS_DASH, width, 0xFFFFFF};
      st.brush = {BS_SOLID, 0x0000FF, 0};
      std::vector<uint32_t> big(kBigW * kBigH, kGround);
      f.draw(gdi::Surface{big.data(), kBigW, kBigH}, st, 0, 0);
      for (const POINT& w : windows) {
        std::vector<uint32_t> small(kW * kH, kGround);
        f.draw(gdi::Surface{small.data(), kW, kH}, st, -w.x, -w.y);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            wrong += small[y * kW + x] != big[(w.y + y) * kBigW + w.x + x];
        EXPECT_EQ(wrong, 0) << f.name << ", width " << width << ", window at " << w.x << ","
                            << w.y;
      }
    }
}

// Calls that must draw the same pixels as another.
TEST(Shapes, EquivalentCallsDrawAlike) {
  struct Case {
    const char* name;
    Draw draw, same;
  };
  const Case cases[] = {
      {"corner sizes without their sign",
       [](auto& s, auto& st) { gdi::DrawRoundRect(s, st, 3, 2, 35, 27, -12, -9); },
       [](auto& s, auto& st) { gdi::DrawRoundRect(s, st, 3, 2, 35, 27, 12, 9); }},
      {"corner ellipse larger than the box is the ellipse",
       [](auto& s, auto& st) { gdi::DrawRoundRect(s, st, 3, 2, 35, 27, 500, 27); },
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, 3, 2, 35, 27); }},
      {"corner ellipse under 3 pixels is a rectangle",
       [](auto& s, auto& st) { gdi::DrawRoundRect(s, st, 3, 2, 35, 27, 2, 20); },
       [](auto& s, auto& st) { gdi::DrawRectangle(s, st, 3, 2, 35, 27); }},
      {"ellipse two pixels high is a rectangle",
       [](auto& s, auto& st) { gdi::DrawEllipse(s, st, 3, 2, 35, 4); },
       [](auto& s, auto& st) { gdi::DrawRectangle(s, st, 3, 2, 35, 4); }},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> a(kW * kH, kGround), b(kW * kH, kGround);
    const gdi::Surface sa{a.data(), kW, kH}, sb{b.data(), kW, kH};
    gdi::DrawState st;
    st.pen = {PS_DASHDOT, 0, 0xFFFFFF};
    st.brush = {BS_HATCHED, 0x0000FF, HS_DIAGCROSS};
    st.bkMode = TRANSPARENT;
    c.draw(sa, st);
    c.same(sb, st);
    EXPECT_EQ(a, b) << c.name;
  }
}

// A lone figure is filled row by row from its crossings, several figures
// over an active edge list: the two agree, and a figure that crosses a row
// too often for the first way falls back to the second.
TEST(Shapes, LoneFigureFillsAsAmongOthers) {
  struct Case {
    const char* name;
    gdi::Figure figure;
  };
  gdi::Figure comb;  // twelve teeth: 24 crossings on each of their rows
  for (int64_t i = 0; i < 12; ++i)
    comb.insert(comb.end(), {{3 * i + 1, 28}, {3 * i + 2, 2}, {3 * i + 3, 28}});
  gdi::Figure stepped;  // a quarter disc traced pixel by pixel
  for (int64_t y = 0; y <= 20; ++y) stepped.push_back({20 + (20 - y) * (20 + y) / 40, y + 5});
  stepped.push_back({20, 25});
  const Case cases[] = {
      {"comb", comb},
      {"stepped arc", stepped},
      {"star, crossing itself", {{20, 1}, {31, 28}, {2, 10}, {38, 10}, {9, 28}}},
      {"corners far off the surface", {{-4000000000, -5}, {30, 4000000000}, {35, 3}}},
      {"zigzag",
       {{1, 1},
        {5, 20},
        {9, 1},
        {13, 20},
        {17, 1},
        {21, 20},
        {25, 1},
        {29, 20},
        {33, 1},
        {35, 29}}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> alone(kW * kH, kGround), among(kW * kH, kGround);
    const gdi::Surface sa{alone.data(), kW, kH}, sb{among.data(), kW, kH};
    gdi::DrawState st;
    st.brush = {BS_HATCHED, 0x0000FF, HS_CROSS};
    gdi::FillFigures(sa, st, {&c.figure, 1});
    const gdi::Figure both[] = {c.figure, {}};
    gdi::FillFigures(sb, st, both);
    EXPECT_EQ(alone, among) << c.name;
    EXPECT_NE(std::count(alone.begin(), alone.end(), kGround), kW * kH) << c.name;
  }
}

// A wide pen's dot, a line of no length, is the filled ellipse of the w x w
// box whose middle pixel is the point: for every width up to beyond the
// surface's size, at points inside, across each edge and off the surface.
TEST(Shapes, WideDotIsTheFilledEllipseOfItsBox) {
  const POINT points[] = {{20, 15}, {0, 0}, {kW - 1, kH - 1}, {-3, 12}, {38, -6}, {-40, 10}};
  int failures = 0;
  for (LONG w = 2; w <= 90 && failures < 5; ++w)
    for (const POINT& p : points) {
      std::vector<uint32_t> dot(kW * kH, kGround), ellipse(kW * kH, kGround);
      const gdi::Surface sd{dot.data(), kW, kH}, se{ellipse.data(), kW, kH};
      gdi::DrawState st;
      st.pen = {PS_DOT, w, 0xFFFFFF};
      st.pos = p;
      gdi::DrawLineTo(sd, st, p.x, p.y);
      gdi::DrawState fill;
      fill.pen = {PS_SOLID, 0, 0xFFFFFF};
      fill.brush = {BS_SOLID, 0xFFFFFF, 0};
      const int l = p.x - w / 2, t = p.y - w / 2;
      gdi::DrawEllipse(se, fill, l, t, l + w, t + w);
      if (dot != ellipse) ++failures;
      EXPECT_EQ(dot, ellipse) << "width " << w << " at " << p.x << "," << p.y;
    }
}

// A wide outline whose first pixel lies near the surface after nothing was
// drawn: its first stroke starts there (found by the fuzzer, whose rounded
// rectangle of this box read before its strokes' storage).
TEST(Shapes, WideOutlinesStartTheirFirstStrokeWhereverTheyBegin) {
  for (LONG width : {2, 3})
    for (int w : {1433438032, INT_MIN, 0, 7, INT_MAX})
      for (int h : {INT_MIN, 0, 9, INT_MAX}) {
        std::vector<uint32_t> pixels(96 * 64, kGround);
        const gdi::Surface s{pixels.data(), 96, 64};
        gdi::DrawState st;
        st.pen = {PS_SOLID, width, 0xFFFFFF};
        st.brush = {BS_SOLID, 0x0000FF, 0};
        gdi::DrawRoundRect(s, st, -4, 204, 1, -200, w, h);
        EXPECT_EQ(pixels[10 * 96 + 90], kGround) << width << " " << w << " " << h;
      }
}

}  // namespace
