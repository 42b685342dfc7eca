// The drawing state the library keeps: the pen and brush records and its
// copy of the current position. Owned by the drawing thread; the host gives
// them their first values before that thread starts.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform.h"

namespace tesselo {

extern LOGPEN PenRecord;
extern LOGBRUSH BrushRecord;
extern int32_t CurrentX, CurrentY;

// How far the pen in PenRecord draws beyond the points it strokes: 0 for a
// one-pixel pen, half the width and a pixel to spare for a wider one.
inline int64_t PenReach() {
  const int64_t width = std::abs(int64_t{PenRecord.lopnWidth.x});
  return width > 1 ? width / 2 + 1 : 0;
}

}  // namespace tesselo
