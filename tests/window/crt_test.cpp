// The run-time subset: threads, the per-thread generator, and the clock.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: process.h relies on its types.
#include <process.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tesselo_testing.h"
#include "test_window.h"

namespace window_test {
namespace {

using namespace std::chrono_literals;

// The generator's state belongs to the calling thread, so the draws continue that thread's
// sequence.
std::vector<int> Draws(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(TesseloRand());
  return out;
}

// A fresh thread starts from a known generator state whatever was drawn before; the join makes the
// result complete before it is returned.
std::vector<int> DrawsOnNewThread(int count, std::optional<unsigned> seed = std::nullopt) {
  std::vector<int> out;
  std::thread([&] {
    if (seed) TesseloSrand(*seed);
    out = Draws(count);
  }).join();
  return out;
}

TEST(Generator, ANewThreadDrawsFromSeedOne) {
  // The well-known first values of the Windows C run-time's rand for seed 1. A thread that never
  // seeds must give the same ones.
  const std::vector<int> first{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  EXPECT_EQ(DrawsOnNewThread(8), first);
  EXPECT_EQ(DrawsOnNewThread(8, 1u), first);
}

TEST(Generator, TheSameSeedGivesTheSameSequenceAndDrawsStayInRange) {
  for (unsigned seed : {0u, 2u, 12345u, 0xFFFFFFFFu}) {
    std::vector<int> a = DrawsOnNewThread(1000, seed);
    EXPECT_EQ(a, DrawsOnNewThread(1000, seed));
    // 0x7FFF, or 32767, is the largest value a draw may have.
    for (int v : a) ASSERT_TRUE(v >= 0 && v <= 0x7FFF);
  }
}

// Two threads drawing in lock step do not disturb each other's sequence.
TEST(Generator, ThreadsAreIndependent) {
  std::vector<int> alone = DrawsOnNewThread(200, 99u);
  std::vector<int> a, b;
  // The lock lets the two threads' draws interleave but not overlap. With one shared generator,
  // each draw by one thread would take a value out of the other's sequence.
  std::mutex step;
  std::thread ta([&] {
    TesseloSrand(99);
    for (int i = 0; i < 200; ++i) {
      std::lock_guard lock(step);
      a.push_back(TesseloRand());
    }
  });
  std::thread tb([&] {
    for (int i = 0; i < 200; ++i) {
      std::lock_guard lock(step);
      b.push_back(TesseloRand());
    }
  });
  ta.join();
  tb.join();
  EXPECT_EQ(a, alone);
  // The second thread never seeds, so it must match the unseeded sequence although its neighbour
  // seeded with 99.
  EXPECT_EQ(b, DrawsOnNewThread(200));
  TesseloSrand(5);
  std::vector<int> mine = Draws(3);
  EXPECT_EQ(DrawsOnNewThread(3), DrawsOnNewThread(3, 1u)) << "a seed here does not leak";
  EXPECT_EQ(mine, DrawsOnNewThread(3, 5u));
}

struct ThreadStart {
  std::promise<void> ran;
};

void __cdecl RunAndSignal(void* arg) { static_cast<ThreadStart*>(arg)->ran.set_value(); }

TEST(Threads, BeginThreadRunsWithDefaultAndGivenStackSizes) {
  // 0 asks for the default size, and 1 is far too small to run on, yet the thread must still
  // start.
  for (unsigned stack : {0u, 1u, 65536u, 1u << 20}) {
    ThreadStart start;
    auto ran = start.ran.get_future();
    ASSERT_NE(_beginthread(RunAndSignal, stack, &start), static_cast<uintptr_t>(-1)) << stack;
    EXPECT_EQ(ran.wait_for(5s), std::future_status::ready) << stack;
  }
  EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<uintptr_t>(-1));
}

// A routine around new threads: it sees each thread's own routine and
// argument and runs code before and after it; removed, threads run plain.
struct AroundLog {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<std::string> steps;
  void Add(const std::string& step) {
    std::lock_guard lock(mutex);
    steps.push_back(step);
    added.notify_all();
  }
  // Waits at most five seconds and returns a copy even when fewer steps have arrived, so a missing
  // step shows up in the caller's comparison instead of hanging the test.
  std::vector<std::string> Await(size_t count) {
    std::unique_lock lock(mutex);
    added.wait_for(lock, 5s, [&] { return steps.size() >= count; });
    return steps;
  }
};

void __cdecl LogStart(void* arg) { static_cast<AroundLog*>(arg)->Add("start"); }

void AroundStart(void (*start)(void*), void* arg, void* user) {
  auto* log = static_cast<AroundLog*>(user);
  // The log serves both as the user pointer and as the thread's own argument, so this check proves
  // that the routine got the original start function and argument unchanged.
  log->Add(start == LogStart && arg == log ? "before" : "before something else");
  // The surrounding routine has to make this call itself; without it the new thread would never
  // run its own function.
  start(arg);
  log->Add("after");
}

TEST(Threads, ARoutineAroundRunsInThePlaceOfEachNewThreadsStart) {
  AroundLog log;
  TesseloSetThreadAround(AroundStart, &log);
  ASSERT_NE(_beginthread(LogStart, 0, &log), static_cast<uintptr_t>(-1));
  EXPECT_EQ(log.Await(3), (std::vector<std::string>{"before", "start", "after"}));
  ASSERT_NE(_beginthread(LogStart, 65536, &log), static_cast<uintptr_t>(-1));
  // Two threads with three steps each make six; this one also takes the path with a given stack
  // size.
  EXPECT_EQ(log.Await(6).size(), 6u);

  TesseloSetThreadAround(nullptr, nullptr);
  ASSERT_NE(_beginthread(LogStart, 0, &log), static_cast<uintptr_t>(-1));
  std::vector<std::string> steps = log.Await(7);
  std::this_thread::sleep_for(50ms);  // an "after" would come now
  // The vector is read directly here, not through Await, so the lock is needed in case a thread
  // still adds a step.
  std::lock_guard lock(log.mutex);
  EXPECT_EQ(log.steps.size(), 7u) << "the removed routine still ran";
  EXPECT_EQ(steps.back(), "start");
}

// Ends its thread inside a destructor, within a catch-all: nothing after the
// end runs, neither the rest of the destructor nor the catch clause.
struct EndInDestructor {
  ThreadStart* start;
  ~EndInDestructor() {
    start->ran.set_value();
    _endthread();
    ++AfterEnd;
  }
  // Static, so the count can be read after the thread and its object are gone.
  static inline std::atomic<int> AfterEnd{0};
};

// The destructor runs at the end of the try block. If _endthread worked by throwing, the exception
// would meet the destructor's implicit noexcept or the catch-all; the counter catches code that
// runs on in any of the three places.
void __cdecl EndInsideDestructor(void* arg) {
  try {
    EndInDestructor end{static_cast<ThreadStart*>(arg)};
  } catch (...) {
    ++EndInDestructor::AfterEnd;
  }
  ++EndInDestructor::AfterEnd;
}

TEST(Threads, EndThreadStopsTheThreadWithoutUnwinding) {
  ThreadStart start;
  auto ran = start.ran.get_future();
  ASSERT_NE(_beginthread(EndInsideDestructor, 0, &start), static_cast<uintptr_t>(-1));
  ASSERT_EQ(ran.wait_for(5s), std::future_status::ready);
  // The signal comes before _endthread, so this pause gives any code that wrongly runs on time to
  // reach the counter.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(EndInDestructor::AfterEnd, 0) << "code after _endthread ran";
}

TEST(RealClock, SleepSleepsAndTimeFollowsTheCalendar) {
  DWORD before = GetTickCount();
  auto start = std::chrono::steady_clock::now();
  Sleep(30);
  Sleep(0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 29ms);
  // The unsigned difference stays right even if the tick count wraps between the two reads; 25
  // instead of 30 allows for a coarse tick.
  EXPECT_GE(GetTickCount() - before, 25u);
  time_t now = TesseloTime(nullptr);
  time_t copy = 0;
  EXPECT_EQ(TesseloTime(&copy), copy);
  EXPECT_NEAR(
      static_cast<double>(now),
      static_cast<double>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())),
      2.0);
}

// The virtual clock is process-wide and stays on, so it runs in a child.
struct HookCheck {
  std::atomic<int> calls{0};
  std::atomic<bool> paintedFirst{true};
};

void CheckPaintedBeforeHook(void* user) {
  auto* check = static_cast<HookCheck*>(user);
  ++check->calls;
  uint32_t pixel = 0;
  std::vector<uint32_t> screen(size_t{kClientWidth} * kClientHeight);
  TesseloHeadlessShownPixels(screen.data(), kClientWidth, kClientHeight);
  // Pixel (5, 5) lies inside the 10 by 10 area invalidated before each Sleep. It is black until
  // the window's thread erases it to the background, so any other colour means that the hook ran
  // too early.
  pixel = screen[size_t{5} * kClientWidth + 5];
  if (pixel != PixelOf(TestWindow::kBackground)) check->paintedFirst = false;
}

// Runs in the child process, where the parent sees only the exit code; _Exit leaves at once,
// without destructors or exit handlers.
#define CHILD_CHECK(cond)                          \
  do {                                             \
    if (!(cond)) {                                 \
      std::fprintf(stderr, "failed: %s\n", #cond); \
      std::_Exit(1);                               \
    }                                              \
  } while (0)

void VirtualClockRun() {
  TesseloUseVirtualClock(1'000'000);
  CHILD_CHECK(TesseloTime(nullptr) == 1'000'000);
  auto start = std::chrono::steady_clock::now();
  Sleep(1500);
  Sleep(0);
  // Fits in 32 bits only when unsigned. The sum is 1500 + 0 + 4,000,000,000 = 4,000,001,500 ms,
  // which is 4,000,001 whole seconds for TesseloTime and still below the tick count's wrap at
  // 4,294,967,296.
  Sleep(4'000'000'000u);
  CHILD_CHECK(std::chrono::steady_clock::now() - start < 1s);
  CHILD_CHECK(TesseloVirtualMilliseconds() == 4'000'001'500);
  CHILD_CHECK(TesseloTime(nullptr) == 1'000'000 + 4'000'001);
  CHILD_CHECK(GetTickCount() == static_cast<DWORD>(4'000'001'500));

  // Each Sleep waits for the window's thread to paint, then calls the hook.
  HookCheck check;
  TesseloSetSleepHook(CheckPaintedBeforeHook, &check);
  {
    TestWindow window;
    window.PaintBlack();
    CHILD_CHECK(window.Idle());
    for (int i = 0; i < 20; ++i) {
      RECT r{0, 0, 10, 10};
      InvalidateRect(window.hwnd(), &r, TRUE);
      Sleep(16);
      // Makes the area black again, so the next round cannot pass on the background left by this
      // one.
      window.PaintBlack();
    }
  }
  // The hook comes off while its user data is still alive; the Sleep after it must leave the count
  // at 20.
  TesseloSetSleepHook(nullptr, nullptr);
  Sleep(1);
  CHILD_CHECK(check.calls == 20);
  CHILD_CHECK(check.paintedFirst);
  std::_Exit(0);
}

TEST(VirtualClock, SleepAdvancesItAfterTheWindowCaughtUp) {
  // This style starts the test binary afresh for the child instead of only forking, so threads
  // from earlier tests cannot disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(VirtualClockRun(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace window_test
