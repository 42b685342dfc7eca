// Runs of pixels: one value, or a pattern of period 8, stored along a row.
#pragma once

#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tesselo::gdi {

// Sets count pixels from p on to one value.
void FillPixels(uint32_t* p, int64_t count, uint32_t pixel);
// Sets count pixels from p on to a pattern of period 8: pattern[(phase + i) & 7].
void FillPattern(uint32_t* p, int64_t count, const uint32_t (&pattern)[8], int64_t phase);

// The stores below are inline: the brush's fills call them row by row.

// A period-8 run of pixels: from holds two periods (16 pixels), from[i] the
// pixel at offset i from the run's start. Eight pixels at a time in two
// 16-byte stores of the same two registers; the last, partial group is one
// more such pair overlapping the group before it, read from the period at
// its own offset.
inline void FillRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
#ifdef __SSE2__
  if (count >= 8) {
    auto load = [&](int64_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    };
    auto store = [&](int64_t at, __m128i v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at), v);
    };
    const __m128i a = load(0), b = load(4);
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) store(i, a), store(i + 4, b);
    if (i < count) {
      const int64_t phase = (count - 8) & 7;
      store(count - 8, load(phase)), store(count - 4, load(phase + 4));
    }
    return;
  }
#endif
  for (int64_t i = 0; i < count; ++i) p[i] = from[i & 7];
}

// Runs shorter than this are stored by FillShortRun, with no set-up.
constexpr int64_t kShortRun = 16;

// One pixel value over a short run (count < kShortRun): from 4 pixels on in
// 16-byte stores, the last overlapping the one before it. Few stores a row
// keep many rows' cache misses in flight when a narrow box is filled.
inline void FillShortRun(uint32_t* p, int64_t count, uint32_t pixel) {
#ifdef __SSE2__
  if (count >= 4) {
    const __m128i v = _mm_set1_epi32(int(pixel));
    for (int64_t i = 0; i + 4 < count; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 4), v);
    return;
  }
#endif
  for (int64_t i = 0; i < count; ++i) p[i] = pixel;
}

}  // namespace tesselo::gdi
