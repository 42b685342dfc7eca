// The README's first program, as the closing tests run it on every back end:
// the caption, a green disc with the caption centred on the surface, then
// Esc polled every 30 ms until it is down.
#pragma once

#include "tesselo.h"

inline void RunFirstProgram(const char* caption, int32_t size) {
  SetTitle(caption, size);
  SetBrushColor(0x00A000);
  DrawEllipse(197, 88, 397, 288);
  SetBackMode(BackTransparent);
  int32_t width = MeasureTextWidth(caption, size, size - 1);
  WriteText((SurfaceWidth - width) / 2, 180, caption, size);
  while (!KeyPressed(KeyEsc)) Delay(30);
  RequestClose();
}
