// How a window's client shows on a screen: the factor a screen asks for,
// the views of a window and of full screen, rectangles and points either
// way, and the scaled copy.
#include "window/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace window_test {
namespace {

using tesselo::platform::View;
namespace p = tesselo::platform;

// RECT has no comparison of its own. A failed EXPECT_TRUE on this shows just false, which is why
// callers add Describe.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// Halves round up: 1.49 gives 1 and 1.5 gives 2. Scales below 1, zero, negative and NaN all give
// 1, so a bad answer from a screen still yields a usable factor, and 100 stops at kMaxScale.
TEST(ViewFactor, NearestWholeFactorOfTheScreensScale) {
  struct Case {
    double scale;
    int factor;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case c :
       {Case{1, 1}, Case{1.25, 1}, Case{1.49, 1}, Case{1.5, 2}, Case{2, 2}, Case{2.75, 3},
        Case{3, 3}, Case{0.5, 1}, Case{0, 1}, Case{-2, 1}, Case{nan, 1}, Case{100, p::kMaxScale}}) {
    SCOPED_TRACE(c.scale);
    EXPECT_EQ(p::FactorForScale(c.scale), c.factor);
  }
  // 96 dots per inch is scale 1, so 192 is 2 and 288 is 3, while 120 rounds down.
  EXPECT_EQ(p::FactorForDpi(96), 1);
  EXPECT_EQ(p::FactorForDpi(192), 2);
  EXPECT_EQ(p::FactorForDpi(288), 3);
  EXPECT_EQ(p::FactorForDpi(120), 1);  // 1.25
}

TEST(ViewFactor, FitAndBounds) {
  // The tighter side decides: 3840 / 594 is 6.4 and 2160 / 375 is 5.7, so 5 fits. On 1920 x 1080
  // the height again limits it, 1080 / 375 being 2.8.
  EXPECT_EQ(p::FactorToFit(594, 375, 3840, 2160), 5);
  EXPECT_EQ(p::FactorToFit(594, 375, 1920, 1080), 2);
  EXPECT_EQ(p::FactorToFit(594, 375, 500, 300), 1) << "a smaller screen still shows it";
  // An empty client has no ratio to divide by and gets factor 1.
  EXPECT_EQ(p::FactorToFit(0, 375, 1920, 1080), 1);
  EXPECT_EQ(p::BoundedFactor(8, 594, 375), 8);
  // The longer side sets the limit: 4096 times the factor must stay within kMaxScreenSide,
  // whatever the short side of 10 would allow.
  EXPECT_EQ(p::BoundedFactor(8, 4096, 10), p::kMaxScreenSide / 4096);
  // WindowView bounds the factor it is given at both ends, so 99 comes down to kMaxScale and 0
  // comes up to 1.
  EXPECT_EQ(p::WindowView(594, 375, 99).factor, p::kMaxScale);
  EXPECT_EQ(p::WindowView(594, 375, 0).factor, 1);
}

// The origin is half of what the scaled client leaves over, rounded down. At 3840 x 2160 and
// factor 5 that is (3840 - 2970) / 2 = 435 and (2160 - 1875) / 2 = 142. A width of 1187 is one
// pixel short of 2 x 594, so the factor drops to 1. On a screen smaller than the client the origin
// is negative, and (300 - 375) / 2 rounds down to -38, not to -37.
TEST(FullScreenView, LargestFactorCentredWithBars) {
  struct Case {
    int width, height, factor;
    POINT origin;
  };
  for (const Case c : {Case{3840, 2160, 5, {435, 142}}, Case{1920, 1080, 2, {366, 165}},
                       Case{1189, 751, 2, {0, 0}}, Case{1188, 750, 2, {0, 0}},
                       Case{1187, 750, 1, {296, 187}}, Case{500, 300, 1, {-47, -38}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const View v = p::FullScreenView(594, 375, c.width, c.height);
    EXPECT_TRUE(v.fullScreen);
    EXPECT_EQ(v.factor, c.factor);
    EXPECT_EQ(v.origin.x, c.origin.x);
    EXPECT_EQ(v.origin.y, c.origin.y);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
  }
}

// Counts how often each screen pixel is covered by a bar or by the client's blocks. 0 would be a
// gap left unpainted and 2 an overlap painted twice, so each count must be 1.
TEST(FullScreenView, BarsCoverTheAreaLessTheBlocksOnce) {
  for (const View v :
       {p::FullScreenView(594, 375, 3840, 2160), p::FullScreenView(594, 375, 1188, 750),
        p::FullScreenView(594, 375, 500, 300), p::WindowView(594, 375, 3)}) {
    RECT bars[4];
    const int count = p::BarsOf(v, 594, 375, bars);
    // Has to come back cut to the view: at 500 x 300 the uncut rectangle would start at (-47, -38)
    // and index outside covered.
    const RECT blocks = p::ScreenRectOf(v, {0, 0, 594, 375});
    std::vector<int> covered(static_cast<size_t>(v.width) * v.height, 0);
    for (int i = 0; i < count; ++i)
      for (LONG y = bars[i].top; y < bars[i].bottom; ++y)
        for (LONG x = bars[i].left; x < bars[i].right; ++x) ++covered[y * v.width + x];
    for (LONG y = blocks.top; y < blocks.bottom; ++y)
      for (LONG x = blocks.left; x < blocks.right; ++x) ++covered[y * v.width + x];
    // Summed into one number, so a failure prints one line and not one for each of up to 8 million
    // pixels.
    int wrong = 0;
    for (int c : covered) wrong += c != 1;
    EXPECT_EQ(wrong, 0) << v.width << "x" << v.height << " at " << v.factor;
  }
}

// A screen rectangle maps to the client pixels it touches, even in part: left and top round down,
// right and bottom round up. From 439 to 441 is 4 to 6 past the origin, which at factor 5 touches
// columns 0 and 1, so the result is 0 to 2. Rows 500 to 501 are 358 to 359 past it and fall inside
// row 71.
TEST(ViewRects, ClientToScreenAndBack) {
  const View v = p::FullScreenView(594, 375, 3840, 2160);  // 5, at (435, 142)
  struct Case {
    const char* what;
    RECT screen;
    RECT client;  // {} for none
  };
  for (const Case& c : {
           Case{"one block", {435, 142, 440, 147}, {0, 0, 1, 1}},
           Case{"part of a block", {436, 143, 437, 144}, {0, 0, 1, 1}},
           Case{"across two blocks", {439, 146, 441, 148}, {0, 0, 2, 2}},
           Case{"the left bar", {0, 0, 435, 2160}, {}},
           Case{"the top bar", {0, 0, 3840, 142}, {}},
           Case{"bar and the first column", {0, 500, 436, 501}, {0, 71, 1, 72}},
           Case{"the whole screen", {0, 0, 3840, 2160}, {0, 0, 594, 375}},
           Case{"beyond the screen", {-100, -100, 99999, 99999}, {0, 0, 594, 375}},
       }) {
    SCOPED_TRACE(c.what);
    // The result is cut to the client. A rectangle wholly on a bar must give all zeros, not just
    // some empty rectangle, because Same compares the four sides.
    const RECT r = p::ClientRectOf(v, c.screen, 594, 375);
    EXPECT_TRUE(Same(r, c.client)) << Describe(r);
  }
  // Each side is multiplied by 5 and moved by the origin: 10 * 5 + 435 = 485 and 20 * 5 + 142 =
  // 242.
  EXPECT_TRUE(Same(p::ScreenRectOf(v, {10, 20, 30, 40}), {485, 242, 585, 342}));
  EXPECT_TRUE(Same(p::ScreenRectOf(v, {0, 0, 594, 375}), {435, 142, 3405, 2017}));
  // Every client rectangle comes back from its screen rectangle.
  for (const RECT c : {RECT{0, 0, 1, 1}, RECT{593, 374, 594, 375}, RECT{17, 3, 200, 99}})
    EXPECT_TRUE(Same(p::ClientRectOf(v, p::ScreenRectOf(v, c), 594, 375), c)) << Describe(c);
}

// Points are not cut to the client, and the division rounds down, not toward zero. 434 is one
// pixel left of the origin and gives -1; rounding toward zero would give 0 and turn a point on the
// bar into one in the first column. Likewise -142 / 5 gives -29. On the far side 3404 is still
// column 593, and 3405 is 594, the first one outside.
TEST(ViewRects, PointsOnBarsFallOutsideTheClient) {
  const View v = p::FullScreenView(594, 375, 3840, 2160);
  struct Case {
    POINT screen, client;
  };
  for (const Case c : {Case{{435, 142}, {0, 0}}, Case{{439, 146}, {0, 0}}, Case{{440, 147}, {1, 1}},
                       Case{{434, 141}, {-1, -1}}, Case{{0, 0}, {-87, -29}},
                       Case{{3404, 2016}, {593, 374}}, Case{{3405, 2017}, {594, 375}}}) {
    const POINT got = p::ClientPointOf(v, c.screen);
    EXPECT_EQ(got.x, c.client.x) << c.screen.x;
    EXPECT_EQ(got.y, c.client.y) << c.screen.y;
  }
}

TEST(ViewRects, ScreenSmallerThanTheClientCutsItsEdges) {
  const View v = p::FullScreenView(594, 375, 500, 300);  // 1, at (-47, -38)
  // The visible part starts where the origin cuts it, at 47 and 38, and is as large as the screen:
  // 47 + 500 = 547 and 38 + 300 = 338. The client's first 10 x 10 pixels lie wholly off the screen
  // and give an empty rectangle.
  EXPECT_TRUE(Same(p::VisibleClientRect(v, {0, 0, 594, 375}), {47, 38, 547, 338}));
  EXPECT_TRUE(Same(p::VisibleClientRect(v, {0, 0, 10, 10}), {}));
  EXPECT_TRUE(Same(p::ScreenRectOf(v, {0, 0, 594, 375}), {0, 0, 500, 300}));
}

// A 3 x 2 client at factor 3, 1 pixel in from the area's corner: each pixel
// a 3 x 3 block, the rest of the area untouched, each pixel converted once.
TEST(CopyScaled, EachPixelABlockConvertedOnce) {
  const uint32_t client[] = {1, 2, 3,  //
                             4, 5, 6};
  View v = p::WindowView(3, 2, 3);
  // The blocks take 9 x 6 pixels, so an area of 11 x 8 with the origin at (1, 1) leaves a
  // one-pixel border that shows a write outside them.
  v.origin = {1, 1};
  v.width = 11;
  v.height = 8;
  // 0xEE marks untouched pixels; it differs from the converted values, which run from 10 to 60.
  std::vector<uint32_t> area(static_cast<size_t>(v.width) * v.height, 0xEE);
  int conversions = 0;
  // The client's row length, 3, counts pixels, while the area's row length is in bytes.
  p::CopyScaled<uint32_t>(v, client, 3, {0, 0, 3, 2}, reinterpret_cast<char*>(area.data()),
                          v.width * sizeof(uint32_t), [&](uint32_t c) {
                            ++conversions;
                            return c * 10;
                          });
  // One call per client pixel, although the blocks fill 54 area pixels.
  EXPECT_EQ(conversions, 6);
  const char* expected[] = {
      "...........",  //
      ".AAABBBCCC.",  //
      ".AAABBBCCC.",  //
      ".AAABBBCCC.",  //
      ".DDDEEEFFF.",  //
      ".DDDEEEFFF.",  //
      ".DDDEEEFFF.",  //
      "...........",
  };
  for (int y = 0; y < v.height; ++y) {
    std::string row;
    for (int x = 0; x < v.width; ++x) {
      const uint32_t a = area[y * v.width + x];
      // A converted 1 is 10 and shows as A, 60 as F. A pixel copied without conversion would show
      // as @, so it fails the comparison too.
      row += a == 0xEE ? '.' : static_cast<char>('A' + a / 10 - 1);
    }
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
}

// A rectangle inside the client lands at its own blocks, 16-bit pixels too.
TEST(CopyScaled, APartOfTheClientGoesToItsBlocks) {
  // client + 4 below is row 1, column 1, the value 5. The row length passed stays 3, that of the
  // whole client, though the rectangle is 2 wide.
  const uint32_t client[] = {1, 2, 3,  //
                             4, 5, 6};
  const View v = p::WindowView(3, 2, 2);
  std::vector<uint16_t> area(static_cast<size_t>(v.width) * v.height, 0);
  // Column 1 and 2 of row 1: origin is that rectangle's first pixel.
  p::CopyScaled<uint16_t>(v, client + 4, 3, {1, 1, 3, 2}, reinterpret_cast<char*>(area.data()),
                          v.width * sizeof(uint16_t),
                          [](uint32_t c) { return static_cast<uint16_t>(c); });
  // At factor 2, client pixel (1, 1) starts at area column 2, row 2. The zeros to its left are
  // where the 4 would go, which lies outside the rectangle.
  const std::vector<uint16_t> expected = {0, 0, 0, 0, 0, 0,  //
                                          0, 0, 0, 0, 0, 0,  //
                                          0, 0, 5, 5, 6, 6,  //
                                          0, 0, 5, 5, 6, 6};
  EXPECT_EQ(area, expected);
}

}  // namespace
}  // namespace window_test
