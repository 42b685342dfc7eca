// Text in the default font: one line of the demo's legend drawn and measured.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "board.h"

namespace {

// "- стрелка влево ('S')" and a space: 22 bytes of code page 1251.
constexpr char kLine[] = "- \xF1\xF2\xF0\xE5\xEB\xEA\xE0 \xE2\xEB\xE5\xE2\xEE ('S') ";
constexpr int kCount = sizeof kLine - 1;
static_assert(kCount == 22);

using bench::Board;

void BM_TextOutLine(benchmark::State& state) {
  Board board;
  SetTextColor(board.dc, 0x00FF00);
  SetBkMode(board.dc, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TextOutA(board.dc, 380, 156, kLine, kCount));
}
BENCHMARK(BM_TextOutLine)->Arg(TRANSPARENT)->Arg(OPAQUE);

void BM_TextExtentLine(benchmark::State& state) {
  Board board;
  SIZE size;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetTextExtentPoint32A(board.dc, kLine, kCount, &size));
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_TextExtentLine);

}  // namespace
