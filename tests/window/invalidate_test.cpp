// Which pixels InvalidateRect marks, seen through the default erase: the
// class brush (red) fills exactly the marked pixels of a black window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "tesselo_testing.h"
#include "test_window.h"
#include "window/region.h"

namespace window_test {
namespace {

// One call of InvalidateRect and its outcome: rect goes in as written, marked is what remains once
// the corners are put in order and cut to the client area.
struct Marking {
  const char* name;
  bool whole;  // null rectangle
  RECT rect;
  RECT marked;  // empty: nothing
};

// Right and bottom are exclusive and the client is 594 by 375, so {590, 370, 700, 500} leaves 4 by
// 5 pixels. The extreme rows have a width that overflows an int, so they hold only if the corners
// are compared and clipped rather than subtracted.
const Marking kMarkings[] = {
    {"corners in order", false, {10, 40, 20, 50}, {10, 40, 20, 50}},
    {"bottom above top", false, {10, 50, 20, 40}, {10, 40, 20, 50}},
    {"right left of left", false, {20, 40, 10, 50}, {10, 40, 20, 50}},
    {"both swapped", false, {20, 50, 10, 40}, {10, 40, 20, 50}},
    {"equal x's", false, {5, 5, 5, 9}, {}},
    {"equal y's", false, {5, 9, 15, 9}, {}},
    {"one pixel", false, {7, 8, 8, 9}, {7, 8, 8, 9}},
    {"over the top left", false, {-10, -10, 5, 5}, {0, 0, 5, 5}},
    {"over the bottom right", false, {590, 370, 700, 500}, {590, 370, 594, 375}},
    {"wholly outside", false, {600, 0, 700, 100}, {}},
    {"extreme corners", false, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 594, 375}},
    {"extreme swapped", false, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {0, 0, 594, 375}},
    {"null", true, {}, {0, 0, 594, 375}},
};

// The right and bottom edges stay outside: {7, 8, 8, 9} holds the single pixel (7, 8).
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The first pixel whose colour says the wrong thing about the marked area.
std::string FirstWrongPixel(const std::vector<uint32_t>& screen, const std::vector<RECT>& marked) {
  const uint32_t red = PixelOf(TestWindow::kBackground);
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) {
      // A pixel in several rectangles is still wanted just once, and an empty list wants no red at
      // all, which is how a mark of nothing is checked.
      bool want = false;
      for (const RECT& r : marked) want = want || Inside(r, x, y);
      // Both errors are caught: red outside the marks and another colour inside them. This works
      // only if no red was on the screen before the marks were made.
      if ((screen[size_t(y) * kClientWidth + x] == red) != want)
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")" +
               (want ? " not painted" : " painted");
    }
  return "";
}

class InvalidateTest : public ::testing::Test {
 protected:
  // The first paint erases the window to red, so it has to be over before the black goes on. The
  // log is cleared last, so that a test finds only the messages it caused itself.
  void SetUp() override {
    ASSERT_TRUE(window_.Idle()) << "the first paint";
    window_.PaintBlack();
    ASSERT_TRUE(window_.Idle());
    window_.log().Clear();
  }

  TestWindow window_;
};

TEST_F(InvalidateTest, MarksPixelsBetweenTheCornersInsideTheClient) {
  for (const Marking& m : kMarkings) {
    SCOPED_TRACE(m.name);
    // The row before left its marked pixels red, and they would count as wrong here, so each row
    // starts from black and an empty log.
    window_.PaintBlack();
    ASSERT_TRUE(window_.Idle());
    window_.log().Clear();
    // TRUE asks for the erase. Without it the class brush would not run and the marks could not be
    // seen.
    EXPECT_TRUE(InvalidateRect(window_.hwnd(), m.whole ? nullptr : &m.rect, TRUE));
    std::vector<uint32_t> screen = window_.Screen();
    // Rows that mark nothing hold an all-zero rectangle, so left equals right. Comparing the x's
    // is enough for this table.
    bool nothing = m.marked.left >= m.marked.right;
    EXPECT_EQ(FirstWrongPixel(screen, nothing ? std::vector<RECT>{} : std::vector{m.marked}), "");
    std::vector<UINT> kinds = window_.log().Kinds();
    if (nothing)
      EXPECT_TRUE(kinds.empty()) << "a paint for no pixels";
    else
      EXPECT_EQ(kinds, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  }
}

TEST_F(InvalidateTest, AreasGatherUntilPainted) {
  RECT bounds{};
  BOOL nonEmpty = FALSE;
  // The marks and the query share one Run, because a paint between them would validate the areas
  // and leave GetUpdateRect with less to report.
  window_.Run([&] {
    // The x's of b are swapped: it stands for 20 to 30, so the bounds of both areas are (0, 0) to
    // (30, 30).
    RECT a{0, 0, 10, 10}, b{30, 20, 20, 30};
    InvalidateRect(window_.hwnd(), &a, TRUE);
    // This mark asks for no erase, yet its pixels are expected red below: one request, here the
    // one for a, holds for the whole update region.
    InvalidateRect(window_.hwnd(), &b, FALSE);
    nonEmpty = GetUpdateRect(window_.hwnd(), &bounds, FALSE);
  });
  EXPECT_TRUE(nonEmpty);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 30);
  EXPECT_EQ(bounds.bottom, 30);
  std::vector<uint32_t> screen = window_.Screen();
  // One paint for both areas, and only they are erased: (15, 15) lies between them.
  EXPECT_EQ(FirstWrongPixel(screen, {{0, 0, 10, 10}, {20, 20, 30, 30}}), "");
  EXPECT_EQ(window_.log().Kinds(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(InvalidateTest, PaintingValidatesAndGetUpdateRectReportsEmpty) {
  RECT r{1, 2, 3, 4};
  BOOL before = FALSE, after = TRUE;
  // Filled with ones so that the zeros expected later can only come from GetUpdateRect writing an
  // empty rectangle.
  RECT afterRect{1, 1, 1, 1};
  PAINTSTRUCT paint{};
  window_.Run([&] {
    InvalidateRect(window_.hwnd(), &r, FALSE);
    // With a null rectangle the call only answers whether anything waits to be painted.
    before = GetUpdateRect(window_.hwnd(), nullptr, FALSE);
    // BeginPaint validates the region, so it must come after the first query and before the
    // second. It also hands over the area in rcPaint.
    BeginPaint(window_.hwnd(), &paint);
    EndPaint(window_.hwnd(), &paint);
    after = GetUpdateRect(window_.hwnd(), &afterRect, FALSE);
  });
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  // The OR of the four sides is zero only if each of them is zero.
  EXPECT_EQ(afterRect.left | afterRect.top | afterRect.right | afterRect.bottom, 0);
  EXPECT_EQ(paint.rcPaint.left, 1);
  EXPECT_EQ(paint.rcPaint.bottom, 4);
  EXPECT_FALSE(paint.fErase) << "no erase was asked for";
  ASSERT_TRUE(window_.Idle());
  EXPECT_TRUE(window_.log().Kinds().empty()) << "painted areas ask for no further paint";
}

// What the observer was told, in call order. The mutex guards both the list and the window, as
// Observe writes them and the test reads them.
struct Observed {
  std::mutex mutex;
  std::vector<std::vector<int32_t>> calls;  // empty vector: null rectangle
  void* window = nullptr;
};

// Copies the four values, so the record does not depend on the pointer after the call. Null
// becomes an empty vector, which no real rectangle can equal.
void Observe(void* user, void* window, const int32_t* ltrb) {
  auto* o = static_cast<Observed*>(user);
  std::lock_guard lock(o->mutex);
  o->window = window;
  o->calls.push_back(ltrb ? std::vector<int32_t>(ltrb, ltrb + 4) : std::vector<int32_t>{});
}

TEST_F(InvalidateTest, ObserverSeesEachCallAsPassed) {
  Observed observed;
  TesseloSetInvalidateObserver(Observe, &observed);
  // One has its corners swapped and one lies off the client. Both must arrive unchanged, so the
  // observer has to be called before any ordering or clipping.
  RECT swapped{20, 50, 10, 40}, outside{-5, -5, -1, -1};
  InvalidateRect(window_.hwnd(), &swapped, FALSE);
  InvalidateRect(window_.hwnd(), nullptr, TRUE);
  InvalidateRect(window_.hwnd(), &outside, FALSE);
  // The observer holds a pointer to a local, so it is removed before the test ends. The call after
  // this one must not add a fourth entry.
  TesseloSetInvalidateObserver(nullptr, nullptr);
  InvalidateRect(window_.hwnd(), nullptr, FALSE);
  std::lock_guard lock(observed.mutex);
  EXPECT_EQ(observed.window, static_cast<void*>(window_.hwnd()));
  EXPECT_EQ(observed.calls,
            (std::vector<std::vector<int32_t>>{{20, 50, 10, 40}, {}, {-5, -5, -1, -1}}));
}

// A window whose paint copies a green bitmap over its whole client through
// the paint's device context.
std::optional<LRESULT> PaintGreen(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_PAINT) return std::nullopt;
  // Built at the first paint and kept, so later paints only copy from it.
  static HDC green = [] {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateCompatibleBitmap(dc, kClientWidth, kClientHeight));
    RECT all{0, 0, kClientWidth, kClientHeight};
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return dc;
  }();
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  // The copy always covers the whole client. Only the clipping of the paint's device context can
  // keep green out of the unmarked pixels.
  BitBlt(dc, 0, 0, kClientWidth, kClientHeight, green, 0, 0, SRCCOPY);
  EndPaint(hwnd, &paint);
  return 0;
}

TEST(PaintContext, CopiesKeepToTheUpdateRegion) {
  TestWindow window(PaintGreen);
  ASSERT_TRUE(window.Idle());
  window.PaintBlack();
  ASSERT_TRUE(window.Idle());
  // The first two overlap from (5, 5) to (10, 10) and the third touches the bottom edge, so both
  // shared pixels and the last row are tried.
  const std::vector<RECT> marked = {{0, 0, 10, 10}, {5, 5, 40, 20}, {100, 300, 120, 375}};
  for (const RECT& r : marked) InvalidateRect(window.hwnd(), &r, FALSE);
  std::vector<uint32_t> screen = window.Screen();
  const uint32_t green = PixelOf(RGB(0, 255, 0));
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) {
      bool want = false;
      for (const RECT& r : marked) want = want || Inside(r, x, y);
      ASSERT_EQ(screen[size_t(y) * kClientWidth + x] == green, want)
          << "(" << x << "," << y << ")" << (want ? " not copied" : " copied");
    }
}

// The region's disjoint rectangles cover its pixels once each.
TEST(UpdateRegionTest, DisjointRectanglesCoverTheSamePixelsOnce) {
  // The fixed seed gives the same rectangles in each run, so a failing round can be repeated.
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    tesselo::platform::UpdateRegion region;
    const int count = 1 + round % 40;  // past 32 the region becomes its bounds
    for (int i = 0; i < count; ++i) {
      // The corner is at most 59 and the size at most 20, so no side passes 79 and the 100 by 100
      // grids below are never overrun.
      LONG x = LONG(random() % 60), y = LONG(random() % 60);
      region.Add({x, y, x + 1 + LONG(random() % 20), y + 1 + LONG(random() % 20)});
    }
    // marked is set to 1 however often a pixel occurs, while covered counts. An overlap in
    // Disjoint gives 2 and a gap gives 0, and either makes the two differ.
    std::vector<int> covered(100 * 100, 0), marked(100 * 100, 0);
    for (const RECT& r : region.Rects())
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) marked[y * 100 + x] = 1;
    for (const RECT& r : region.Disjoint()) {
      // An empty rectangle would add nothing to the counts and pass unseen, so it is refused here.
      ASSERT_TRUE(r.left < r.right && r.top < r.bottom);
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) ++covered[y * 100 + x];
    }
    ASSERT_EQ(covered, marked) << "round " << round;
  }
}

// Marks from threads other than the window's own, without an erase, reach it
// without its lock, through a ring each thread keeps to the window (its
// marks past a full ring as their bounds): all of them come to one paint,
// whose bounds hold them all, also those of a thread that has ended.
TEST(QuietMarks, EveryMarkOfOtherThreadsComesToThePaint) {
  // Guards painted, which the window's procedure fills while the test clears and reads it from its
  // own thread.
  std::mutex mutex;
  std::vector<RECT> painted;
  TestWindow window([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT paint;
    // Nothing is drawn, but BeginPaint must still run: it validates the region, and without it
    // WM_PAINT would keep coming.
    BeginPaint(hwnd, &paint);
    {
      std::lock_guard lock(mutex);
      painted.push_back(paint.rcPaint);
    }
    EndPaint(hwnd, &paint);
    return 0;
  });
  ASSERT_TRUE(window.Idle());
  // The marks are split between two threads: 65 gives the other thread 33 and this one 32, 500
  // gives 250 each.
  for (const int marks : {3, 64, 65, 500}) {
    SCOPED_TRACE(marks);
    {
      std::lock_guard lock(mutex);
      painted.clear();
    }
    window.Block();  // no paint until every mark is made
    // Half the marks from a thread that ends before the paint, half from this one.
    auto mark = [&](int i) {
      // Each mark is one pixel: i = 0 gives (10, 20), i = 1 gives (17, 33). The corners stay below
      // 510 and 320, inside the client, so clipping never changes the expected bounds.
      const RECT r{10 + (i * 7) % 500, 20 + (i * 13) % 300, 11 + (i * 7) % 500,
                   21 + (i * 13) % 300};
      EXPECT_TRUE(InvalidateRect(window.hwnd(), &r, FALSE));
    };
    std::thread other([&] {
      for (int i = 0; i < marks; i += 2) mark(i);
    });
    // Joined while the window is still blocked, so the thread is gone before its marks can be
    // painted.
    other.join();
    for (int i = 1; i < marks; i += 2) mark(i);
    window.Release();
    ASSERT_TRUE(window.Idle());
    // Starts inside out, so the first mark replaces all four sides. Three marks end at {10, 20,
    // 25, 47}.
    RECT want{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < marks; ++i) {
      want.left = std::min<LONG>(want.left, 10 + (i * 7) % 500);
      want.top = std::min<LONG>(want.top, 20 + (i * 13) % 300);
      want.right = std::max<LONG>(want.right, 11 + (i * 7) % 500);
      want.bottom = std::max<LONG>(want.bottom, 21 + (i * 13) % 300);
    }
    std::lock_guard lock(mutex);
    // A second paint would mean that some marks came late. The check stops the test here because
    // painted[0] is read next.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].left, want.left);
    EXPECT_EQ(painted[0].top, want.top);
    EXPECT_EQ(painted[0].right, want.right);
    EXPECT_EQ(painted[0].bottom, want.bottom);
  }
}

TEST(InvalidateHandles, StaleAndMadeUpWindowsAreRefused) {
  // The handle's value outlives its window, which is destroyed at the end of the inner block.
  HWND stale;
  {
    TestWindow window;
    stale = window.hwnd();
  }
  RECT r{0, 0, 10, 10};
  EXPECT_FALSE(InvalidateRect(stale, &r, TRUE));
  EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(0x1234567), nullptr, TRUE));
  EXPECT_FALSE(GetUpdateRect(stale, &r, FALSE));
  PAINTSTRUCT paint;
  EXPECT_EQ(BeginPaint(stale, &paint), nullptr);
}

}  // namespace
}  // namespace window_test
