// The program body calls SetTitle in a loop while the window is closed with
// the close button: SetTitle waits for the window's thread, which is leaving
// its loop and tearing down. Every run exits 0 in bounded time. A body that
// never asked WindowClosed ends at a closing check; one that asks goes on
// setting captions after the close, each returning at once, and returns.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "child_runs.h"
#include "host.h"
#include "host_run.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

std::atomic<long> Titles;
int CloseAfterUs;  // the pause before the close, chosen by the run's seed
bool Watches;      // the body asks WindowClosed, set by the test before the runs
std::atomic<bool> Returned;

void Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "check failed: %s\n", what);
}

int RunOnce(uint64_t seed) {
  CloseAfterUs = static_cast<int>(std::mt19937_64(seed)() % 30000);
  int code = RunHost([] {
    // Close once the body has set a few captions, after a random pause.
    for (int i = 0; i < 10000 && Titles < 3; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(CloseAfterUs));
    TesseloHeadlessClose();
  });
  for (int i = 0; i < 5000 && !tesselo::DrawingThreadEnded(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Check(tesselo::DrawingThreadEnded(), "the drawing thread ended");
  Check(Titles >= 3, "the body set captions before the close");
  Check(Returned == Watches, Watches ? "the body returned" : "the body was ended");
  return code;
}

class SetTitleWhileClosing : public testing::TestWithParam<bool> {};

TEST_P(SetTitleWhileClosing, EveryRunExitsZeroInBoundedTime) {
  Watches = GetParam();
  const uint64_t base = reliability::BaseSeed();
  const int deadlineMs = reliability::Sanitized() ? 60000 : 20000;
  std::vector<reliability::ChildEnd> ends =
      reliability::RunChildren(base, 50, reliability::Parallelism(), deadlineMs, RunOnce);
  const std::string failures = reliability::DescribeFailures(ends);
  EXPECT_TRUE(failures.empty()) << failures << "rerun with TESSELO_RELIABILITY_SEED=" << base;
}

INSTANTIATE_TEST_SUITE_P(Bodies, SetTitleWhileClosing, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Watching" : "NotWatching"; });

}  // namespace

extern "C" void RunDemo(void) {
  static const char* const captions[] = {"first caption", "second caption, a little longer", ""};
  auto setCaption = [](long i) {
    const char* text = captions[i % 3];
    SetTitle(text, static_cast<int32_t>(std::strlen(text) + 1));
    ++Titles;
  };
  long i = 0;
  while (!Watches || !WindowClosed()) setCaption(i++);
  for (long after = 0; after < 1000; ++after) setCaption(i++);
  Returned = true;
}
