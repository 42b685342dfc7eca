// Windows on servers of other depths than 24: 16 bits (5-6-5) and 30 bits
// (10-10-10). Every 8-bit value of each channel shows as the screen's
// nearest level: black is 0 and white is the top level at every depth.
#include <gtest/gtest.h>
#include <stdlib.h>
// After the test framework: the X headers define None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>

#include "tesselo_platform.h"
#include "x_client.h"
#include "x_window.h"
#include "xvfb.h"

namespace x11_test {
namespace {

// The level of `mask`'s channel whose full-range value lies nearest v/255.
uint32_t NearestLevel(uint32_t v, unsigned long mask) {
  const uint32_t top = (1u << std::popcount(mask)) - 1;
  uint32_t best = 0;
  for (uint32_t level = 1; level <= top; ++level)
    if (std::abs(static_cast<double>(level) / top - v / 255.0) <
        std::abs(static_cast<double>(best) / top - v / 255.0))
      best = level;
  return best;
}

uint32_t LevelIn(unsigned long pixel, unsigned long mask) {
  return static_cast<uint32_t>((pixel & mask) >> std::countr_zero(mask));
}

// Row y of the pattern: grey, red, green, blue, and a mix, x from 0 to 255.
COLORREF PatternAt(int x, int y) {
  const auto v = static_cast<BYTE>(x);
  switch (y) {
    case 0: return RGB(v, v, v);
    case 1: return RGB(v, 0, 0);
    case 2: return RGB(0, v, 0);
    case 3: return RGB(0, 0, v);
    default: return RGB(v, 255 - v, (v * 7) & 0xFF);
  }
}
constexpr int kRows = 5;

class Depth : public testing::TestWithParam<int> {};

TEST_P(Depth, EveryChannelValueShowsAsTheNearestLevel) {
  XvfbOptions options;
  options.depth = GetParam();
  Xvfb xvfb(options);
  ASSERT_TRUE(xvfb.ok());
  setenv("DISPLAY", xvfb.name().c_str(), 1);
  unsetenv("TESSELO_HEADLESS");
  XClient client(xvfb.name());
  ASSERT_NE(client.display(), nullptr);
  ASSERT_EQ(DefaultDepth(client.display(), DefaultScreen(client.display())), GetParam());

  XWindow w;
  ASSERT_NE(w.hwnd(), nullptr);
  ::Window id = client.WaitForWindow("tesselo");
  ASSERT_NE(id, 0u);
  w.Run([&] {
    HDC dc = GetDC(w.hwnd());
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < 256; ++x) {
        HBRUSH brush = CreateSolidBrush(PatternAt(x, y));
        RECT r{x, y, x + 1, y + 1};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
      }
    ReleaseDC(w.hwnd(), dc);
  });

  // The window's pixels as the server keeps them, channel by channel.
  int wrong = 0;
  std::string first;
  auto check = [&] {
    XImage* image = XGetImage(client.display(), id, 0, 0, 256, kRows, AllPlanes, ZPixmap);
    if (!image) return false;
    wrong = 0;
    first.clear();
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < 256; ++x) {
        COLORREF c = PatternAt(x, y);
        unsigned long pixel = XGetPixel(image, x, y);
        const std::pair<uint32_t, unsigned long> channels[] = {
            {c & 0xFF, image->red_mask},
            {(c >> 8) & 0xFF, image->green_mask},
            {(c >> 16) & 0xFF, image->blue_mask}};
        for (const auto& [value, mask] : channels) {
          if (LevelIn(pixel, mask) == NearestLevel(value, mask)) continue;
          if (!wrong++)
            first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") value " +
                    std::to_string(value) + " shows as level " +
                    std::to_string(LevelIn(pixel, mask)) + ", not " +
                    std::to_string(NearestLevel(value, mask));
        }
      }
    XDestroyImage(image);
    return wrong == 0;
  };
  WaitUntil(check, 3000);
  EXPECT_EQ(wrong, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Servers, Depth, testing::Values(16, 24, 30),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

}  // namespace
}  // namespace x11_test
