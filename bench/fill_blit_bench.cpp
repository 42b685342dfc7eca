// Flood fill of a whole 600 x 400 surface, and BitBlt of a whole surface
// against memcpy of its bytes.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "board.h"

namespace {

using bench::Board;
using bench::kHeight;
using bench::kWidth;

// Each pass fills the whole surface, one colour over the other and back, so
// that every pass repaints all of it. Arg: the fill mode.
void BM_FloodFillWholeSurface(benchmark::State& state) {
  Board board;
  const UINT mode = UINT(state.range(0));
  const COLORREF colors[2] = {0x800000, 0x00FFFF};
  board.Fill(colors[0]);
  HBRUSH brushes[2] = {CreateSolidBrush(colors[0]), CreateSolidBrush(colors[1])};
  HGDIOBJ first = SelectObject(board.dc, brushes[1]);
  int next = 1;
  for (auto _ : state) {
    SelectObject(board.dc, brushes[next]);
    // Surface mode fills the area of the old colour; border mode fills up to
    // a colour that is nowhere on the surface.
    const COLORREF old = colors[1 - next];
    ExtFloodFill(board.dc, kWidth / 2, kHeight / 2, mode == FLOODFILLSURFACE ? old : 0x123456,
                 mode);
    next = 1 - next;
  }
  SelectObject(board.dc, first);
  DeleteObject(brushes[0]);
  DeleteObject(brushes[1]);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FloodFillWholeSurface)
    ->Arg(FLOODFILLSURFACE)
    ->Arg(FLOODFILLBORDER)
    ->Unit(benchmark::kMicrosecond);

// BitBlt of one whole surface onto another of the same size.
void BM_BitBltWholeSurface(benchmark::State& state) {
  Board from, to;
  from.Fill(0x800000);
  for (auto _ : state) {
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_BitBltWholeSurface)->Unit(benchmark::kMicrosecond);

// The floor for the copy above: memcpy of the same number of bytes.
void BM_MemcpyWholeSurface(benchmark::State& state) {
  std::vector<uint32_t> from(kWidth * kHeight, 0x000080), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyWholeSurface)->Unit(benchmark::kMicrosecond);

}  // namespace
