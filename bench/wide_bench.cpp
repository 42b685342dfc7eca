// Wide pens on every figure, at widths from 2 to 1,000, on a 600 x 400
// bitmap with no brush: each benchmark's items are the pixels its figure
// covers, so that items per second tell whether the cost follows the pixels
// from one width to the next. The figures are those of bench/cases/wide-*.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdint>

#include "board.h"
#include "tesselo_platform.h"

namespace {

using bench::Board;

enum Figure { kRectangle, kEllipse, kRoundRect, kArc, kPie, kLines, kWedge };

void Draw(Board& board, Figure figure) {
  HDC dc = board.dc;
  switch (figure) {
    case kRectangle: Rectangle(dc, 150, 100, 450, 300); break;
    case kEllipse: Ellipse(dc, 150, 100, 450, 300); break;
    case kRoundRect: RoundRect(dc, 150, 100, 450, 300, 80, 60); break;
    case kArc: Arc(dc, 150, 100, 450, 300, 450, 180, 160, 120); break;
    case kPie: Pie(dc, 150, 100, 450, 300, 450, 130, 170, 290); break;
    case kLines:
      MoveToEx(dc, 100, 80, nullptr);
      LineTo(dc, 500, 120);
      LineTo(dc, 300, 330);
      LineTo(dc, 120, 200);
      break;
    case kWedge: board.Wedge(300, 200, 100, 30, 250); break;
  }
}

// The pixels the figure covers: those it paints on a black bitmap.
int64_t CoveredPixels(Board& board, Figure figure) {
  board.Fill(0);
  Draw(board, figure);
  int w = 0, h = 0;
  const uint32_t* pixels = TesseloBitmapPixels(board.bitmap, &w, &h);
  int64_t covered = 0;
  for (int64_t i = 0; i < int64_t(w) * h; ++i) covered += pixels[i] != 0;
  return covered;
}

// args: the figure, the pen's width.
void BM_WidePen(benchmark::State& state) {
  const auto figure = Figure(state.range(0));
  Board board;
  HPEN pen = CreatePen(PS_SOLID, int(state.range(1)), 0xFFFFFF);
  HGDIOBJ oldPen = SelectObject(board.dc, pen);
  board.UseBrush({BS_NULL, 0, 0});
  const int64_t covered = CoveredPixels(board, figure);
  for (auto _ : state) Draw(board, figure);
  state.SetItemsProcessed(state.iterations() * covered);
  state.counters["pixels"] = double(covered);
  SelectObject(board.dc, oldPen);
  DeleteObject(pen);
}

void WidePenArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"figure", "width"});
  for (int figure = kRectangle; figure <= kWedge; ++figure)
    for (int width : {2, 10, 50, 200, 500, 1000}) b->Args({figure, width});
}
BENCHMARK(BM_WidePen)->Apply(WidePenArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
