// Ellipses, rounded rectangles, arcs and pies on a 600 x 400 bitmap.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "board.h"

namespace {

using bench::Board;

// arg: 0 solid pen and brush, 1 solid pen and cross-hatched brush, 2
// dash-dot pen and solid brush.
void Equip(Board& board, int64_t kind) {
  board.UsePen(kind == 2 ? PS_DASHDOT : PS_SOLID);
  board.UseBrush(kind == 1 ? LOGBRUSH{BS_HATCHED, 0x00FFFF, HS_DIAGCROSS}
                           : LOGBRUSH{BS_SOLID, 0xFF, 0});
}

void BM_Ellipse(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Ellipse(board.dc, 100, 50, 500, 350));
}
BENCHMARK(BM_Ellipse)->Arg(0)->Arg(1)->Arg(2);

// The demo's sizes: wheels, a cabin, a missile.
void BM_EllipseSmall(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Ellipse(board.dc, 100, 100, 116, 116));
    benchmark::DoNotOptimize(Ellipse(board.dc, 200, 100, 240, 124));
    benchmark::DoNotOptimize(Ellipse(board.dc, 300, 100, 305, 130));
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_EllipseSmall)->Arg(0)->Arg(2);

// A box billions of pixels wide whose outline crosses the surface.
void BM_EllipseHuge(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Ellipse(board.dc, -2000000000, 200, 2000000000, 2000000000));
}
BENCHMARK(BM_EllipseHuge)->Arg(0)->Arg(2);

void BM_RoundRect(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RoundRect(board.dc, 100, 50, 500, 350, 80, 60));
}
BENCHMARK(BM_RoundRect)->Arg(0)->Arg(1)->Arg(2);

// Three quarters of the ellipse, counter-clockwise from 0 to 270 degrees.
void BM_Arc(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Arc(board.dc, 100, 50, 500, 350, 600, 200, 300, 400));
}
BENCHMARK(BM_Arc)->Arg(0)->Arg(2);

void BM_Pie(benchmark::State& state) {
  Board board;
  Equip(board, state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Pie(board.dc, 100, 50, 500, 350, 600, 200, 300, 400));
}
BENCHMARK(BM_Pie)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
