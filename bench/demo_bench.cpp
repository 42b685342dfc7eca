// The running demo on the headless back end with a virtual clock: the cost of
// one frame (its drawing and the paint copies it causes), the start-up to the
// first shown frame, and resident memory. Each run is a child process, since a
// process runs one demo.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "tesselo_testing.h"

namespace {

struct ChildReport {
  double startupMicros;    // WinMain's start to the first frame shown
  double frameCpuMicros;   // CPU time of the process per frame, both threads
  double drawCpuMicros;    // CPU time of the drawing thread per frame: the frame's drawing
  double frameWallMicros;  // wall time per frame, Delay excluded (virtual clock)
  long maxResidentKiB;
};

double CpuMicros() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double ThreadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double WallMicros() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// State of the child's run, written by the drawing thread's frame hook.
struct Run {
  int frames;
  int frame = 0;
  double start = 0, firstWall = 0, firstCpu = 0, firstDrawCpu = 0;
  int pipe = -1;
};

void OnFrame(void* user) {
  Run& run = *static_cast<Run*>(user);
  if (++run.frame == 1) {
    run.firstWall = WallMicros();
    run.firstCpu = CpuMicros();
    run.firstDrawCpu = ThreadCpuMicros();  // the hook runs on the drawing thread
  }
  if (run.frame < run.frames + 1) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  ChildReport report{run.firstWall - run.start, (CpuMicros() - run.firstCpu) / run.frames,
                     (ThreadCpuMicros() - run.firstDrawCpu) / run.frames,
                     (WallMicros() - run.firstWall) / run.frames, usage.ru_maxrss};
  if (write(run.pipe, &report, sizeof report) != sizeof report) _exit(3);
  _exit(0);
}

bool RunChild(int frames, ChildReport& report) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    static Run run{frames};
    run.pipe = fds[1];
    TesseloUseHeadless();
    TesseloUseVirtualClock(1000);
    TesseloSetSleepHook(OnFrame, &run);
    run.start = WallMicros();
    WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
    _exit(4);
  }
  close(fds[1]);
  bool ok = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_DemoFrame(benchmark::State& state) {
  ChildReport report{};
  for (auto _ : state) {
    if (!RunChild(1000, report)) {
      state.SkipWithError("the demo did not run");
      return;
    }
    state.SetIterationTime(report.frameWallMicros / 1e6);
  }
  state.counters["cpu_us_per_frame"] = report.frameCpuMicros;
  state.counters["draw_cpu_us_per_frame"] = report.drawCpuMicros;
  state.counters["wall_us_per_frame"] = report.frameWallMicros;
  state.counters["max_rss_MiB"] = report.maxResidentKiB / 1024.0;
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_DemoStartup(benchmark::State& state) {
  ChildReport report{};
  for (auto _ : state) {
    if (!RunChild(1, report)) {
      state.SkipWithError("the demo did not run");
      return;
    }
    state.SetIterationTime(report.startupMicros / 1e6);
  }
  state.counters["startup_ms"] = report.startupMicros / 1e3;
}
BENCHMARK(BM_DemoStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
