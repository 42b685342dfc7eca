// The demo closed with the close button at random moments: inside a drawing
// call, inside Delay, or at any time from start-up on. Every run ends with
// exit code 0 in bounded time, the drawing thread ends at its next closing
// check, and nothing draws once the host has torn the surface down. In the
// last batch the process ends with WinMain, the drawing thread still running.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "child_runs.h"
#include "host.h"
#include "host_run.h"
#include "tesselo_testing.h"

namespace {

using reliability::ChildEnd;

enum class Moment {
  InDrawingCall,
  InDelay,
  AnyTime,
  // At any time, with each Delay taking its real 30 ms, and the process
  // ends as soon as WinMain returns, as the program's start-up ends it,
  // while the drawing thread may still be sleeping or drawing.
  AsTheProgramEnds
};

// One child's plan and what it saw; each child has its own copy.
struct Plan {
  Moment moment;
  int closeAt;  // the invalidation, the frame or the microsecond of the close
  std::mt19937_64 random;
};
Plan ThePlan{Moment::AnyTime, 0, {}};

std::atomic<int> Invalidations;
std::atomic<int> Frames;
std::atomic<bool> HostReturned;
std::atomic<bool> DrawnAfterTeardown;
std::atomic<bool> DrawingThreadSeen;
std::atomic<bool> ClosedInsideDelay;

// Called on the drawing thread: it has started.
void MarkDrawingThread() { DrawingThreadSeen = true; }

// Every InvalidateRect: the end of a drawing call, still inside it.
void OnInvalidate(void*, void*, const int32_t*) {
  if (HostReturned) DrawnAfterTeardown = true;
  MarkDrawingThread();
  int n = ++Invalidations;
  if (ThePlan.moment == Moment::InDrawingCall && n == ThePlan.closeAt) TesseloHeadlessClose();
}

// Random moves and fire, never Esc.
void PressRandomKeys() {
  static const int keys[] = {'S', 'F', VK_LEFT, VK_RIGHT, VK_SPACE, VK_UP};
  static bool down[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (ThePlan.random() % 5 != 0) continue;
    down[i] = !down[i];
    TesseloHeadlessKey(keys[i], down[i] ? 1 : 0);
  }
}

// Every Delay of the demo, once the window's thread is idle.
void OnDelay(void*) {
  MarkDrawingThread();
  int frame = ++Frames;
  PressRandomKeys();
  if (ThePlan.moment == Moment::AsTheProgramEnds)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  if (ThePlan.moment != Moment::InDelay || frame != ThePlan.closeAt) return;
  TesseloHeadlessClose();
  // Stay inside Delay until the window's thread has raised Closing (and
  // usually torn the surface down), then a little longer.
  for (int i = 0; i < 10000 && !tesselo::Closing.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ClosedInsideDelay = tesselo::Closing.load() != 0;
  std::this_thread::sleep_for(std::chrono::microseconds(ThePlan.random() % 2000));
}

void Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "check failed: %s\n", what);
}

// One run of the demo in this (child) process.
int RunOnce(Moment moment, uint64_t seed) {
  ThePlan.random.seed(seed);
  ThePlan.moment = moment;
  switch (moment) {
    case Moment::InDrawingCall:
      ThePlan.closeAt = 1 + static_cast<int>(ThePlan.random() % 3000);
      break;
    case Moment::InDelay: ThePlan.closeAt = 1 + static_cast<int>(ThePlan.random() % 80); break;
    case Moment::AnyTime: ThePlan.closeAt = static_cast<int>(ThePlan.random() % 40000); break;
    case Moment::AsTheProgramEnds:
      ThePlan.closeAt = static_cast<int>(ThePlan.random() % 200000);
      break;
  }
  // The clock's start is the demo's seed (Randomize).
  TesseloUseVirtualClock(static_cast<int64_t>(seed % 2000000000));
  TesseloSetSleepHook(OnDelay, nullptr);
  TesseloSetInvalidateObserver(OnInvalidate, nullptr);
  std::function<void()> driver;
  if (moment == Moment::AnyTime || moment == Moment::AsTheProgramEnds) {
    driver = [] {
      WaitForWindow();
      std::this_thread::sleep_for(std::chrono::microseconds(ThePlan.closeAt));
      TesseloHeadlessClose();
    };
  }
  int code = RunHost(driver);
  if (moment == Moment::AsTheProgramEnds) return code;
  HostReturned = true;
  // The drawing thread, still running, ends at its next closing check.
  for (int i = 0; i < 5000 && DrawingThreadSeen && !tesselo::DrawingThreadEnded(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Check(!DrawingThreadSeen || tesselo::DrawingThreadEnded(), "the drawing thread ended");
  Check(!DrawnAfterTeardown, "nothing drawn after the teardown");
  if (moment == Moment::InDrawingCall)
    Check(Invalidations >= ThePlan.closeAt, "the close came inside a drawing call");
  if (moment == Moment::InDelay) Check(ClosedInsideDelay, "the window closed inside Delay");
  return code;
}

struct Batch {
  const char* name;
  Moment moment;
  int runs;
};

class ShutdownRaces : public testing::TestWithParam<Batch> {};

TEST_P(ShutdownRaces, EveryRunExitsZeroInBoundedTime) {
  const Batch batch = GetParam();
  const uint64_t base = reliability::BaseSeed();
  const int deadlineMs = reliability::Sanitized() ? 60000 : 20000;
  std::vector<ChildEnd> ends =
      reliability::RunChildren(base, batch.runs, reliability::Parallelism(), deadlineMs,
                               [&](uint64_t seed) { return RunOnce(batch.moment, seed); });
  const std::string failures = reliability::DescribeFailures(ends);
  EXPECT_TRUE(failures.empty()) << failures << "rerun with TESSELO_RELIABILITY_SEED=" << base;
}

INSTANTIATE_TEST_SUITE_P(CloseButton, ShutdownRaces,
                         testing::Values(Batch{"InsideADrawingCall", Moment::InDrawingCall, 200},
                                         Batch{"InsideDelay", Moment::InDelay, 150},
                                         Batch{"AtAnyMoment", Moment::AnyTime, 100},
                                         Batch{"AsTheProgramEnds", Moment::AsTheProgramEnds, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
