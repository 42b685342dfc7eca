// Runs of pixels along a row: the one way figures, fills, lines and text
// write a surface.
//
// A figure clips what it paints with ClipSpan or ClipBox, the one clamp of a
// run to the surface, and hands the clipped run to a store: a run of one
// pixel value (StoreSolid), a run of a period-8 pattern (StoreRepeating), or
// single pixels (StorePixel, a pen's dashes and a hatch's lines). Every pixel
// that reaches the surface goes through one of these three. Each copies its
// pixels over the surface's, as the copy raster operation (R2_COPYPEN) does;
// a raster operation that mixes a run's colour with the pixels under it has
// its place in these stores, and nowhere else.
//
// FillSolidSpan and FillSolidBox are the clipped solid runs that pens, caps
// and text use; brush.h has the brush's spans and boxes on top of the same
// stores.
#pragma once

#include <atomic>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "surface.h"

namespace tesselo::gdi {

// ---- The clamp ---------------------------------------------------------

// Clamps [x0, x1) of row y to the surface; false when nothing of it is left.
inline bool ClipSpan(const Surface& s, int64_t y, int64_t& x0, int64_t& x1) {
  if (y < 0 || y >= s.height) return false;
  if (x0 < 0) x0 = 0;
  if (x1 > s.width) x1 = s.width;
  return x0 < x1;
}

// Clamps the rows [y0, y1) to the surface's; false when none is left.
inline bool ClipRows(const Surface& s, int64_t& y0, int64_t& y1) {
  if (y0 < 0) y0 = 0;
  if (y1 > s.height) y1 = s.height;
  return y0 < y1;
}

// Clamps the box [x0, x1) x [y0, y1) to the surface; false when it is empty.
inline bool ClipBox(const Surface& s, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > s.width) x1 = s.width;
  if (y1 > s.height) y1 = s.height;
  return x0 < x1 && y0 < y1;
}

// ---- The stores --------------------------------------------------------

// Which instructions the stores use: the widest the processor has (Best),
// or one path forced on. The long solid runs have all three; the patterned
// and short runs have the generic and the 16-byte one.
enum class StorePath : uint8_t { Best, Generic, Sse2, Avx2 };

// The path forced on the stores; Best unless a test forced one. Owned by
// spans.cpp, set only by the test hook TesseloForceStorePath (between
// drawings), read by every store that has a choice.
extern std::atomic<StorePath> ForcedStorePath;
inline StorePath Forced() { return ForcedStorePath.load(std::memory_order_relaxed); }
// Whether this processor runs the path.
bool StorePathRuns(StorePath path);

// One pixel a store.
inline void StorePixel(uint32_t* p, uint32_t pixel) { *p = pixel; }

// Runs shorter than this are stored inline, with no set-up.
constexpr int64_t kShortRun = 16;

// Sets count pixels from p on to one value, count >= kShortRun.
void StoreLongSolid(uint32_t* p, int64_t count, uint32_t pixel);

// One pixel value over a short run (count < kShortRun): from 4 pixels on in
// 16-byte stores, the last overlapping the one before it. Few stores a row
// keep many rows' cache misses in flight when a narrow box is filled.
inline void StoreShortSolid(uint32_t* p, int64_t count, uint32_t pixel) {
#ifdef __SSE2__
  if (count >= 4 && Forced() != StorePath::Generic) {
    const __m128i v = _mm_set1_epi32(int(pixel));
    for (int64_t i = 0; i + 4 < count; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 4), v);
    return;
  }
#endif
  for (int64_t i = 0; i < count; ++i) StorePixel(p + i, pixel);
}

// Sets count pixels from p on to one value.
inline void StoreSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  if (count < kShortRun)
    StoreShortSolid(p, count, pixel);
  else
    StoreLongSolid(p, count, pixel);
}

// A period-8 run of pixels: from holds two periods (16 pixels), from[i] the
// pixel at offset i from the run's start. Eight pixels at a time in two
// 16-byte stores of the same two registers; the last, partial group is one
// more such pair overlapping the group before it, read from the period at
// its own offset.
inline void StoreRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
#ifdef __SSE2__
  if (count >= 8 && Forced() != StorePath::Generic) {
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
  for (int64_t i = 0; i < count; ++i) StorePixel(p + i, from[i & 7]);
}

// ---- Clipped solid runs ------------------------------------------------

// Row y from x0 up to x1, clipped, in one pixel value.
inline void FillSolidSpan(const Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
  if (ClipSpan(s, y, x0, x1)) StoreSolid(s.Row(int(y)) + x0, x1 - x0, pixel);
}

// The box [x0, x1) x [y0, y1), clipped, in one pixel value.
void FillSolidBox(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t pixel);

}  // namespace tesselo::gdi
