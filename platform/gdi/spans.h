// Runs of pixels: one value, or a pattern of period 8, stored along a row.
#pragma once

#include <cstdint>

namespace gdi {

// Sets count pixels from p on to one value.
void FillPixels(uint32_t* p, int64_t count, uint32_t pixel);
// Sets count pixels from p on to a pattern of period 8: pattern[(phase + i) & 7].
void FillPattern(uint32_t* p, int64_t count, const uint32_t (&pattern)[8], int64_t phase);

}  // namespace gdi
