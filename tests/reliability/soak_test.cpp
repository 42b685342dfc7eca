// A long run of the demo on a virtual clock with random keys: the game state
// stays inside its ranges, the platform objects and the resident memory do
// not grow, and at the end exactly the library's one pen and one brush are
// deleted with the surface.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "child_runs.h"
#include "host_run.h"
#include "state.h"
#include "tesselo_testing.h"

namespace {

// A hundred thousand frames in the plain build; the sanitizers' builds, many
// times slower a frame, run fewer, enough for their own checks.
int Frames() {
  switch (reliability::ActiveSanitizer()) {
    case reliability::Sanitizer::Address: return 20000;
    case reliability::Sanitizer::Thread: return 4000;
    default: return 100000;
  }
}
const int kFrames = Frames();
constexpr int kWarmUpFrames = 5000;  // resident memory is measured from here
constexpr long kMemorySlackBytes = 512 * 1024;

// What the soak's child saw. Written by the drawing thread in OnFrame, read
// by the child's main thread after WinMain has returned.
struct Soak {
  std::mt19937_64 random;
  int frame = 0;
  size_t objectsAtFirstFrame = 0;
  size_t objectsMost = 0;
  long residentAfterWarmUp = 0;
  long residentAtEnd = 0;
  std::string firstOutOfRange;
};
Soak TheSoak;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void NoteRange(bool ok, const char* what) {
  if (!ok && TheSoak.firstOutOfRange.empty())
    TheSoak.firstOutOfRange = std::string(what) + " at frame " + std::to_string(TheSoak.frame);
}

void CheckState() {
  using namespace demo;
  NoteRange(LauncherX >= 50 && LauncherX <= 245, "launcher out of 50..245");
  NoteRange(TargetGlow >= 0.0 && TargetGlow <= 1.0, "glow out of 0..1");
  NoteRange(BurstLeft >= 0 && BurstLeft <= 20, "burst out of 0..20");
  NoteRange(SignalPhase >= 0 && SignalPhase <= 20, "signal phase out of 0..20");
  NoteRange(SwingPos >= -15 && SwingPos <= 15, "needle out of -15..15");
}

// Keys change at random, about one change in ten frames a key, never Esc
// until the last frame. A change is in effect from the next frame on.
void PressRandomKeys() {
  static const int keys[] = {'S', 'F', VK_LEFT, VK_RIGHT, VK_SPACE, VK_UP};
  static bool down[6] = {};
  bool changed = false;
  for (int i = 0; i < 6; ++i) {
    if (TheSoak.random() % 10 != 0) continue;
    down[i] = !down[i];
    TesseloHeadlessKey(keys[i], down[i] ? 1 : 0);
    changed = true;
  }
  if (changed) TesseloHeadlessWaitIdle(5000);
}

void OnFrame(void*) {
  Soak& s = TheSoak;
  ++s.frame;
  CheckState();
  size_t objects = TesseloLiveGdiObjects();
  if (s.frame == 1) s.objectsAtFirstFrame = objects;
  s.objectsMost = std::max(s.objectsMost, objects);
  if (s.frame == kWarmUpFrames) s.residentAfterWarmUp = ResidentBytes();
  if (s.frame == kFrames) {
    s.residentAtEnd = ResidentBytes();
    TesseloHeadlessKey(VK_ESCAPE, 1);
    TesseloHeadlessWaitIdle(5000);
    return;
  }
  PressRandomKeys();
}

void Check(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "check failed: %s\n", what.c_str());
}

int RunSoak(uint64_t seed) {
  Soak& s = TheSoak;
  s.random.seed(seed);
  TesseloUseVirtualClock(static_cast<int64_t>(seed % 2000000000));
  TesseloSetSleepHook(OnFrame, nullptr);
  const size_t objectsBefore = TesseloLiveGdiObjects();
  int code = RunHost();
  const size_t objectsAfter = TesseloLiveGdiObjects();

  Check(code == 0, "Esc ends the demo with exit code 0");
  Check(s.frame == kFrames, "ran " + std::to_string(s.frame) + " frames");
  Check(s.firstOutOfRange.empty(), s.firstOutOfRange);
  Check(s.objectsMost == s.objectsAtFirstFrame, "live objects grew from " +
                                                    std::to_string(s.objectsAtFirstFrame) + " to " +
                                                    std::to_string(s.objectsMost));
  // Left after the teardown: only the class's background brush, which lasts
  // as long as the process. So the one pen and one brush it deleted were the
  // library's only ones.
  Check(objectsAfter == objectsBefore + 1, "objects before " + std::to_string(objectsBefore) +
                                               ", after " + std::to_string(objectsAfter));
  if (!reliability::Sanitized()) {
    long growth = s.residentAtEnd - s.residentAfterWarmUp;
    Check(growth <= kMemorySlackBytes,
          "resident memory grew by " + std::to_string(growth) + " bytes");
  }
  std::fprintf(stderr, "soak: %d frames, objects %zu -> %zu -> %zu, resident %ld -> %ld\n", s.frame,
               objectsBefore, s.objectsAtFirstFrame, objectsAfter, s.residentAfterWarmUp,
               s.residentAtEnd);
  return code;
}

TEST(Soak, LongRunWithRandomKeysStaysInRangeAndDoesNotGrow) {
  const uint64_t seed = reliability::BaseSeed();
  std::vector<reliability::ChildEnd> ends = reliability::RunChildren(seed, 1, 1, 280000, RunSoak);
  const std::string failures = reliability::DescribeFailures(ends);
  EXPECT_TRUE(failures.empty()) << failures << "rerun with TESSELO_RELIABILITY_SEED=" << seed;
  if (!ends.empty()) std::printf("%s", ends[0].error.c_str());
}

}  // namespace
