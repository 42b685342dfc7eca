/*
 * Drives the demo from the sleep hook: each sleep counts as one frame, runs the test's callback
 * and holds the drawing thread until the window is idle.
 */
#include "demo_run.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "host_run.h"
#include "tesselo_testing.h"

namespace demo_test {
namespace {

struct Script {
  int frames;
  int frame = 0;
  std::function<void(int)> onFrame;
};

void EndOfFrame(void* user) {
  auto& s = *static_cast<Script*>(user);
  ++s.frame;
  if (s.onFrame) s.onFrame(s.frame);
  if (s.frame == s.frames) TesseloHeadlessKey(VK_ESCAPE, 1);
  // Waits last, so that keys sent above, Esc included, arrive before the next frame.
  TesseloHeadlessWaitIdle(5000);
}

}  // namespace

int Run(int64_t seconds, int frames, std::function<void(int)> onFrame) {
  // Initialised by the first call only, so each run needs its own process.
  static Script script{frames, 0, std::move(onFrame)};
  TesseloUseVirtualClock(seconds);
  TesseloSetSleepHook(EndOfFrame, &script);
  int code = RunHost();
  test_support::ReportChecks();
  return code;
}

void Key(int virtualKey, bool down) { TesseloHeadlessKey(virtualKey, down ? 1 : 0); }

}  // namespace demo_test
