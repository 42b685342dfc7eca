// The wedge, BeginPath .. StrokeAndFillPath, on a 600 x 400 bitmap.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "board.h"

namespace {

using bench::Board;

const LOGBRUSH kSolid{BS_SOLID, 0xC0C0C0, 0}, kHatched{BS_HATCHED, 0x00FFFF, HS_DIAGCROSS};

// The dial's hand: radius 50, half a degree, stepped round the dial.
void BM_WedgeHand(benchmark::State& state) {
  Board board;
  board.UsePen(PS_SOLID);
  board.UseBrush(kSolid);
  int angle = 0;
  for (auto _ : state) {
    board.Wedge(500, 280, 50, float(angle), 0.5f);
    angle = (angle + 7) % 360;
  }
}
BENCHMARK(BM_WedgeHand);

// A quarter of a radius-50 circle; arg 1: hatched brush.
void BM_WedgeQuarter(benchmark::State& state) {
  Board board;
  board.UsePen(PS_SOLID);
  board.UseBrush(state.range(0) ? kHatched : kSolid);
  for (auto _ : state) board.Wedge(300, 200, 50, 30, 90);
}
BENCHMARK(BM_WedgeQuarter)->Arg(0)->Arg(1);

// A whole disc filling most of the surface.
void BM_WedgeDisc(benchmark::State& state) {
  Board board;
  board.UsePen(PS_SOLID);
  board.UseBrush(kSolid);
  for (auto _ : state) board.Wedge(300, 200, 190, 0, 360);
}
BENCHMARK(BM_WedgeDisc);

// A wedge of a circle far larger than the surface, its arc crossing it: the
// cost is bounded by the surface, not by the radius.
void BM_WedgeHuge(benchmark::State& state) {
  Board board;
  board.UsePen(PS_SOLID);
  board.UseBrush(kSolid);
  for (auto _ : state) board.Wedge(300, -2000000000, 2000000150, -100, 20);
}
BENCHMARK(BM_WedgeHuge);

}  // namespace
