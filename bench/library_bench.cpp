// The library's own cost per drawing call: 10,000 short lines drawn through
// the public API by the drawing thread of the running library (the demo's,
// on the headless back end, its window's thread painting as it goes: the
// rounds run at the demo's first Delay), against the same lines drawn with
// the platform calls DrawLine makes, on a memory context of the surface's
// size. The library runs in a child process, one run each.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>

#include "board.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {

constexpr int kLines = 10000;

// The i-th short line: 3 to 9 pixels in each of the eight directions, spread
// over the surface.
void LineEnds(int i, int& x1, int& y1, int& x2, int& y2) {
  static constexpr int kSteps[8][2] = {{7, 2}, {2, 7}, {-2, 7}, {-7, 2},
                                       {-7, -2}, {-2, -7}, {2, -7}, {7, -2}};
  const int* d = kSteps[i & 7];
  const int scale = 1 + (i >> 3) % 3;
  x1 = 20 + (i * 37) % 550, y1 = 20 + (i * 53) % 330;
  x2 = x1 + d[0] * scale / 2 + (d[0] > 0 ? 1 : -1), y2 = y1 + d[1] * scale / 2;
}

double NowMicros() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kRounds = 50;

// The least time, in microseconds, of kRounds rounds of the lines, each drawn
// by draw(x1, y1, x2, y2).
template <class Draw>
double BestRound(Draw draw) {
  double best = 1e300;
  for (int r = 0; r < kRounds; ++r) {
    const double start = NowMicros();
    for (int i = 0; i < kLines; ++i) {
      int x1, y1, x2, y2;
      LineEnds(i, x1, y1, x2, y2);
      draw(x1, y1, x2, y2);
    }
    best = std::min(best, NowMicros() - start);
  }
  return best;
}

// On the child's drawing thread: the least time of a round, written to the
// pipe `out` points to.
void DrawRounds(void* out) {
  const double best = BestRound([](int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2); });
  if (write(*static_cast<int*>(out), &best, sizeof best) != sizeof best) _exit(3);
  _exit(0);
}

void BM_ShortLinesThroughTheLibrary(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      static int out;
      out = fds[1];
      TesseloUseHeadless();
      TesseloUseVirtualClock(1000);
      TesseloSetSleepHook(DrawRounds, &out);
      WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
      _exit(4);
    }
    close(fds[1]);
    double best = 0;
    const bool ok = read(fds[0], &best, sizeof best) == sizeof best;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the library did not run");
      return;
    }
    state.SetIterationTime(best / 1e6);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ShortLinesThroughTheLibrary)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

// The same lines as DrawLine draws them, on a memory context: a move, the
// line, and the move back to the current position; timed as the library's.
void BM_ShortLinesThroughTheRasterizer(benchmark::State& state) {
  bench::Board board;
  board.UsePen(PS_SOLID);
  for (auto _ : state) {
    const double best = BestRound([&](int x1, int y1, int x2, int y2) {
      MoveToEx(board.dc, x1, y1, nullptr);
      LineTo(board.dc, x2, y2);
      MoveToEx(board.dc, 0, 0, nullptr);
    });
    state.SetIterationTime(best / 1e6);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ShortLinesThroughTheRasterizer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

}  // namespace
