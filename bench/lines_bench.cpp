// Lines, rectangles and FillRect on a 600 x 400 bitmap.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "board.h"

namespace {

using bench::Board;

// Four lines from one corner region across the surface, one in each octant
// pair; arg: the pen style.
void BM_LineToLong(benchmark::State& state) {
  Board board;
  board.UsePen(int(state.range(0)));
  for (auto _ : state) {
    MoveToEx(board.dc, 3, 5, nullptr);
    LineTo(board.dc, 597, 391);
    LineTo(board.dc, 590, 2);
    LineTo(board.dc, 10, 398);
    LineTo(board.dc, 3, 5);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_LineToLong)->Arg(PS_SOLID)->Arg(PS_DASHDOT);

// A chain of 5-pixel segments, as a dashed outline drawn by hand would be.
void BM_LineToShort(benchmark::State& state) {
  Board board;
  board.UsePen(int(state.range(0)));
  for (auto _ : state) {
    MoveToEx(board.dc, 100, 100, nullptr);
    for (int i = 1; i <= 16; ++i) LineTo(board.dc, 100 + 5 * i, 100 + (i & 1) * 3);
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_LineToShort)->Arg(PS_SOLID)->Arg(PS_DOT);

// End points two billion pixels away: the cost is that of the visible part.
void BM_LineToFarOff(benchmark::State& state) {
  Board board;
  board.UsePen(PS_DASH);
  for (auto _ : state) {
    MoveToEx(board.dc, -2000000000, 5, nullptr);
    LineTo(board.dc, 2000000000, 7);
  }
}
BENCHMARK(BM_LineToFarOff);

// A 300 x 200 rectangle with an outline; arg: the brush's hatch, -1 solid.
void BM_Rectangle(benchmark::State& state) {
  Board board;
  board.UsePen(PS_SOLID);
  const long hatch = long(state.range(0));
  if (hatch < 0)
    board.UseBrush({BS_SOLID, 0x0000FF, 0});
  else
    board.UseBrush({BS_HATCHED, 0x00FFFF, ULONG_PTR(hatch)});
  for (auto _ : state) benchmark::DoNotOptimize(Rectangle(board.dc, 150, 100, 450, 300));
}
BENCHMARK(BM_Rectangle)->Arg(-1)->Arg(HS_CROSS)->Arg(HS_DIAGCROSS);

void BM_FillRectFullSurface(benchmark::State& state) {
  Board board;
  HBRUSH brush = CreateSolidBrush(0x808080);
  const RECT all{0, 0, 600, 400};
  for (auto _ : state) benchmark::DoNotOptimize(FillRect(board.dc, &all, brush));
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * 600 * 400 * 4);
}
BENCHMARK(BM_FillRectFullSurface);

}  // namespace
