// Another window covering part of ours: the screen stops showing our pixels
// there, and uncovering asks for a paint with erase of that area.
#include <gtest/gtest.h>
#include <windows.h>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

constexpr COLORREF kContent = RGB(0, 0, 255);

// Paints every update with the content colour after the default erase.
std::optional<LRESULT> PaintContent(HWND hwnd, UINT message, WPARAM, LPARAM,
                                    std::vector<RECT>* painted) {
  if (message != WM_PAINT) return std::nullopt;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  painted->push_back(paint.rcPaint);
  HBRUSH brush = CreateSolidBrush(kContent);
  FillRect(dc, &paint.rcPaint, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &paint);
  return 0;
}

size_t Count(const std::vector<uint32_t>& screen, uint32_t pixel) {
  return static_cast<size_t>(std::count(screen.begin(), screen.end(), pixel));
}

TEST(Cover, UncoverPaintsTheCoveredAreaAgainWithErase) {
  std::vector<RECT> painted;
  TestWindow window(
      [&](HWND h, UINT m, WPARAM w, LPARAM l) { return PaintContent(h, m, w, l, &painted); });
  const uint32_t content = PixelOf(kContent);
  std::vector<uint32_t> screen = window.Screen();
  EXPECT_EQ(Count(screen, content), screen.size());

  TesseloHeadlessCover(50, 60, 150, 100);
  TesseloHeadlessCover(-20, -20, 10, 10);
  screen = window.Screen();
  EXPECT_NE(screen[size_t{70} * kClientWidth + 60], content);
  EXPECT_NE(screen[0], content);
  EXPECT_EQ(screen[size_t{200} * kClientWidth + 300], content);
  // Drawing while covered does not show through the cover.
  window.PaintBlack();
  screen = window.Screen();
  EXPECT_NE(screen[size_t{70} * kClientWidth + 60], 0u);
  EXPECT_EQ(screen[size_t{200} * kClientWidth + 300], 0u);

  window.log().Clear();
  painted.clear();
  TesseloHeadlessUncover();
  screen = window.Screen();
  std::vector<UINT> kinds = window.log().Kinds();
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  ASSERT_EQ(painted.size(), 1u);
  // The two covers together: their bounding rectangle.
  EXPECT_EQ(painted[0].left, 0);
  EXPECT_EQ(painted[0].top, 0);
  EXPECT_EQ(painted[0].right, 150);
  EXPECT_EQ(painted[0].bottom, 100);
  EXPECT_EQ(screen[size_t{70} * kClientWidth + 60], content);
  EXPECT_EQ(screen[0], content);
  EXPECT_EQ(screen[size_t{200} * kClientWidth + 300], 0u) << "never covered, not repainted";
}

TEST(Cover, UncoverWithoutCoverAndCoverOutsideDoNothing) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  TesseloHeadlessUncover();
  TesseloHeadlessCover(1000, 1000, 2000, 2000);
  TesseloHeadlessUncover();
  ASSERT_TRUE(window.Idle());
  EXPECT_TRUE(window.log().Kinds().empty());
}

}  // namespace
}  // namespace window_test
