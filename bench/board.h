// The benchmarks' drawing board: a memory context on a 600 x 400 bitmap,
// with the pen and brush a benchmark picks; everything made is deleted at
// the end.
#pragma once

#include <windows.h>

#include "case_render.h"

namespace bench {

constexpr int kWidth = 600, kHeight = 400;

struct Board {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;

  Board() = default;
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  ~Board() {
    if (oldPen) DeleteObject(SelectObject(dc, oldPen));
    if (oldBrush) DeleteObject(SelectObject(dc, oldBrush));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Selects a new one-pixel pen (the one it replaces is deleted).
  void UsePen(int style, COLORREF color = 0xFFFFFF) {
    Keep(oldPen, SelectObject(dc, CreatePen(style, 0, color)));
  }
  // Selects a new brush (the one it replaces is deleted).
  void UseBrush(const LOGBRUSH& b) { Keep(oldBrush, SelectObject(dc, CreateBrushIndirect(&b))); }
  // Fills the whole bitmap with one colour.
  void Fill(COLORREF color) {
    const RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // The wedge: an angle arc and the line back to its centre, stroked and filled.
  void Wedge(int x, int y, DWORD r, float start, float sweep) {
    cases::DrawWedge(dc, x, y, r, start, sweep);
  }

 private:
  // The first object replaced is kept to be put back; later ones are ours.
  static void Keep(HGDIOBJ& first, HGDIOBJ replaced) {
    if (!first)
      first = replaced;
    else
      DeleteObject(replaced);
  }
};

}  // namespace bench
