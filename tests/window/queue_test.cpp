// The order GetMessageA returns messages in, posting from any thread, and
// how the waiting thread sleeps.
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tesselo_testing.h"
#include "test_window.h"
#include "window/window.h"

namespace window_test {
namespace {

namespace platform = tesselo::platform;

constexpr UINT kFirst = 0x8000 + 1;
constexpr UINT kSecond = 0x8000 + 2;
constexpr UINT kSent = 0x8000 + 3;

std::vector<UINT> Without(std::vector<UINT> kinds, UINT message) {
  std::erase(kinds, message);
  return kinds;
}

TEST(MessageOrder, SentThenPostedThenInputThenPaint) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Block();
  // Queued while the window's thread is busy, in the opposite order.
  InvalidateRect(window.hwnd(), nullptr, FALSE);
  TesseloHeadlessKey(VK_LEFT, 1);  // a key that types nothing
  EXPECT_TRUE(PostMessageA(window.hwnd(), kFirst, 0, 0));
  EXPECT_TRUE(PostMessageA(window.hwnd(), kSecond, 0, 0));
  auto sent =
      std::async(std::launch::async, [&] { return SendMessageA(window.hwnd(), kSent, 0, 0); });
  ASSERT_EQ(sent.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "a cross-thread send waits for the window's thread";
  window.Release();
  ASSERT_EQ(sent.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(window.log().Kinds(),
            (std::vector<UINT>{kSent, kFirst, kSecond, WM_KEYDOWN, WM_PAINT}));
}

TEST(MessageOrder, PostedMessagesComeBeforeAPaintAskedForEarlier) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Run([&] {
    InvalidateRect(window.hwnd(), nullptr, FALSE);
    PostMessageA(window.hwnd(), kFirst, 0, 0);
    PostMessageA(window.hwnd(), kSecond, 0, 0);
  });
  ASSERT_TRUE(window.Idle());
  EXPECT_EQ(window.log().Kinds(), (std::vector<UINT>{kFirst, kSecond, WM_PAINT}));
}

// A thread's queue without windows: quit comes after every posted message.
TEST(MessageOrder, QuitComesAfterPostedMessagesWithItsCode) {
  std::vector<UINT> got;
  BOOL last = TRUE;
  WPARAM code = 0;
  std::thread([&] {
    PostQuitMessage(7);
    PostMessageA(nullptr, kFirst, 0, 0);
    PostMessageA(nullptr, kSecond, 0, 0);
    MSG msg;
    while ((last = GetMessageA(&msg, nullptr, 0, 0)) > 0) got.push_back(msg.message);
    code = msg.wParam;
  }).join();
  EXPECT_EQ(got, (std::vector<UINT>{kFirst, kSecond}));
  EXPECT_EQ(last, FALSE);
  EXPECT_EQ(code, 7u);
}

TEST(MessageOrder, QuitComesBeforeAPendingPaint) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Run([&] {
    InvalidateRect(window.hwnd(), nullptr, FALSE);
    PostQuitMessage(3);
  });
  ASSERT_TRUE(window.WaitEnded());
  EXPECT_EQ(window.quitCode(), 3u);
  EXPECT_EQ(Without(window.log().Kinds(), WM_NCDESTROY), (std::vector<UINT>{WM_DESTROY}))
      << "no paint before the quit";
}

TEST(MessageOrder, PaintComesOnlyOnceTheQueueIsEmpty) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Run([&] {
    InvalidateRect(window.hwnd(), nullptr, FALSE);
    for (int i = 0; i < 50; ++i) PostMessageA(window.hwnd(), kFirst, 0, 0);
  });
  ASSERT_TRUE(window.Idle());
  std::vector<UINT> kinds = window.log().Kinds();
  ASSERT_EQ(kinds.size(), 51u);
  EXPECT_EQ(kinds.back(), UINT{WM_PAINT});
}

TEST(Posting, FromAnotherThreadNeverWaitsAndWakesTheWindowThread) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Block();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(PostMessageA(window.hwnd(), kFirst, i, 0));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  window.Release();
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  // The thread sleeps now; one post wakes it.
  EXPECT_TRUE(PostMessageA(window.hwnd(), kSecond, 0, 0));
  EXPECT_TRUE(window.log().WaitForMessage(kSecond, 2000));
}

TEST(Posting, StaleAndMadeUpWindowsAreRefused) {
  HWND stale;
  {
    TestWindow window;
    stale = window.hwnd();
  }
  EXPECT_FALSE(PostMessageA(stale, kFirst, 0, 0));
  EXPECT_FALSE(IsWindow(stale));
  EXPECT_EQ(SendMessageA(stale, kFirst, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(~uintptr_t{0}), kFirst, 0, 0));
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, stale, 0, 0), -1);
  // A new window does not bring the old handle back.
  TestWindow next;
  EXPECT_NE(next.hwnd(), stale);
  EXPECT_FALSE(IsWindow(stale));
}

// Marks from another thread do not wake the window's thread one by one: it
// paints them together when the marking thread sleeps, or after a short
// bound when that thread never sleeps.
TEST(QuietMarks, WaitForTheMarkingThreadToSleepOrForTheBound) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  auto paints = [&] { return std::ranges::count(window.log().Kinds(), UINT{WM_PAINT}); };

  // Marks are shown at the latest this long after the first one.
  constexpr auto kBound = std::chrono::milliseconds(16);
  using Clock = std::chrono::steady_clock;

  RECT one{0, 0, 5, 5};
  auto marked = Clock::now();
  InvalidateRect(window.hwnd(), &one, FALSE);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // not Sleep: no announcement
  const auto early = paints();
  // A loaded machine may oversleep the bound, and then the paint is due.
  if (Clock::now() - marked < kBound) {
    EXPECT_EQ(early, 0) << "a mark woke the window's thread at once";
  }
  EXPECT_TRUE(window.log().WaitForMessage(WM_PAINT, 2000)) << "never shown without Sleep";
  EXPECT_GE(std::chrono::steady_clock::now() - marked, std::chrono::milliseconds(10));
  ASSERT_TRUE(window.Idle());
  window.log().Clear();

  auto start = Clock::now();
  for (LONG i = 0; i < 200; ++i) {
    RECT r{i, i, i + 3, i + 2};
    InvalidateRect(window.hwnd(), &r, FALSE);
  }
  const auto marking = Clock::now() - start;
  Sleep(0);
  const bool quick = Clock::now() - start < std::chrono::milliseconds(12);
  EXPECT_TRUE(window.log().WaitForMessage(WM_PAINT, 2000));
  ASSERT_TRUE(window.Idle());
  // Before the bound ran out, Sleep was the only wake-up; after it, one
  // paint per bound at most while the marks went on, and Sleep's.
  if (quick) {
    EXPECT_EQ(paints(), 1);
  }
  EXPECT_LE(paints(), 2 + marking / kBound);
}

// The key, focus and motion messages of a log, the repeat count of a
// key-down left out.
struct Input {
  UINT message;
  WPARAM wParam;
  bool operator==(const Input&) const = default;
};
std::vector<Input> InputIn(const std::vector<Logged>& log) {
  std::vector<Input> input;
  for (const Logged& e : log)
    if (e.message == WM_KEYDOWN || e.message == WM_KEYUP || e.message == WM_SETFOCUS ||
        e.message == WM_KILLFOCUS || e.message == WM_MOUSEMOVE || e.message == WM_MOUSELEAVE)
      input.push_back({e.message, e.message == WM_MOUSEMOVE ? WPARAM(e.lParam) : e.wParam});
  return input;
}

// Input faster than the window's thread takes it: past the queue's bound a
// repeat is counted into its key's queued key-down, a press is refused with
// its repeats and its release, and releases and focus changes always come.
TEST(InputFlood, NoReleaseOrFocusChangeIsLostAndRepeatsAreCounted) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  window.log().Clear();
  window.Block();
  constexpr int kDowns = 20000;  // twice the bound
  for (int i = 0; i < kDowns; ++i) TesseloHeadlessKey(VK_RIGHT, 1);
  TesseloHeadlessFocus(0);
  TesseloHeadlessFocus(1);
  TesseloHeadlessFocus(0);  // takes the gain's place
  TesseloHeadlessFocus(1);
  TesseloHeadlessKey(VK_RIGHT, 0);
  TesseloHeadlessKey('B', 1);  // refused
  window.Release();
  ASSERT_TRUE(window.Idle());
  TesseloHeadlessKey('B', 1);  // its repeat and its release go with it
  TesseloHeadlessKey('B', 0);
  TesseloHeadlessKey('B', 1);  // a press of its own again
  TesseloHeadlessKey('B', 0);
  ASSERT_TRUE(window.Idle());

  const std::vector<Logged> log = window.log().Entries();
  long repeats = 0;
  size_t downs = 0;
  for (const Logged& e : log) {
    if (e.message != WM_KEYDOWN || e.wParam != VK_RIGHT) continue;
    repeats += e.lParam & 0xFFFF;
    ++downs;
  }
  EXPECT_EQ(repeats, kDowns) << "every key-down is counted";
  EXPECT_LE(downs, platform::kMaxQueuedInput);
  std::vector<Input> tail = InputIn(log);
  tail.erase(tail.begin(), tail.begin() + std::min(downs, tail.size()));
  EXPECT_EQ(tail, (std::vector<Input>{{WM_KILLFOCUS, 0},
                                      {WM_KILLFOCUS, 0},
                                      {WM_SETFOCUS, 0},
                                      {WM_KEYUP, VK_RIGHT},
                                      {WM_KEYDOWN, 'B'},
                                      {WM_KEYUP, 'B'}}));
}

// Past the bound the pointer's newest position replaces the motion at the
// queue's end; after a release a motion is queued again, so the last
// position always comes.
TEST(InputFlood, MotionsMergeIntoTheNewestPosition) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  std::shared_ptr<platform::Window> w = platform::LookupWindow(window.hwnd());
  ASSERT_TRUE(w);
  window.log().Clear();
  window.Block();
  for (int i = 0; i < int(platform::kMaxQueuedInput); ++i) TesseloHeadlessKey(VK_LEFT, 1);
  for (LPARAM at = 1; at <= 500; ++at) platform::QueueInput(*w, WM_MOUSEMOVE, 0, at);
  TesseloHeadlessKey(VK_LEFT, 0);
  for (LPARAM at = 501; at <= 1000; ++at) platform::QueueInput(*w, WM_MOUSEMOVE, 0, at);
  // In and out again and again: the first leave stands for them all.
  for (LPARAM at = 1001; at <= 2000; ++at) {
    platform::QueueInput(*w, WM_MOUSELEAVE, 0, 0);
    platform::QueueInput(*w, WM_MOUSEMOVE, 0, at);
  }
  platform::QueueInput(*w, WM_MOUSELEAVE, 0, 0);
  window.Release();
  ASSERT_TRUE(window.Idle());
  std::vector<Input> input = InputIn(window.log().Entries());
  std::erase_if(input, [](const Input& i) { return i.message == WM_KEYDOWN; });
  EXPECT_EQ(input, (std::vector<Input>{{WM_MOUSEMOVE, 500},
                                       {WM_KEYUP, VK_LEFT},
                                       {WM_MOUSEMOVE, 1000},
                                       {WM_MOUSELEAVE, 0}}));
}

double ThreadCpuSeconds(pthread_t thread) {
  clockid_t id;
  if (pthread_getcpuclockid(thread, &id) != 0) return -1;
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

TEST(Waiting, GetMessageSleepsWithoutSpinning) {
  TestWindow window;
  ASSERT_TRUE(window.Idle());
  double before = ThreadCpuSeconds(window.NativeThread());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double used = ThreadCpuSeconds(window.NativeThread()) - before;
  EXPECT_GE(before, 0);
  EXPECT_LT(used, 0.03) << "the waiting thread used CPU while nothing came";
}

}  // namespace
}  // namespace window_test
