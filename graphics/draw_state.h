// The drawing state the library keeps: the pen and brush records and its
// copy of the current position. Owned by the drawing thread; the host gives
// them their first values before that thread starts.
#pragma once

#include <cstdint>

#include "platform.h"

namespace tesselo {

extern LOGPEN PenRecord;
extern LOGBRUSH BrushRecord;
extern int32_t CurrentX, CurrentY;

}  // namespace tesselo
