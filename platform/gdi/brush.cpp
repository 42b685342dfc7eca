// Brush fills (brush.h), and the stores of pixel runs (spans.h) that they
// and the pens end in.
#include "brush.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "spans.h"

namespace gdi {
namespace {

// The pixels of row y (taken mod 8) of a hatch pattern that lie on one of its
// lines, bit i for x mod 8 == i. The patterns repeat every 8 pixels from the
// surface origin; hatch indices above the six patterns fill every pixel.
unsigned HatchRow(UINT hatch, int64_t y) {
  const unsigned cy = unsigned(y & 7);
  const unsigned diagonal = 1u << cy, anti = 1u << (7 - cy);
  const unsigned horizontal = cy == 3 ? 0xFFu : 0u, vertical = 1u << 4;
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return diagonal;
    case HS_BDIAGONAL: return anti;
    case HS_CROSS: return horizontal | vertical;
    case HS_DIAGCROSS: return diagonal | anti;
    default: return 0xFFu;
  }
}

// A period-8 run of pixels: from holds two periods (16 pixels), from[i] the
// pixel at offset i from the run's start. Eight pixels at a time in two
// 16-byte stores of the same two registers; the last, partial group is one
// more such pair overlapping the group before it, read from the period at
// its own offset.
void StoreRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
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

// The run of a period-8 pattern that starts at phase: pattern[(phase + i) & 7]
// at offset i.
void RunFrom(const uint32_t (&pattern)[8], int64_t phase, uint32_t (&from)[16]) {
  for (int64_t i = 0; i < 16; ++i) from[i] = pattern[(phase + i) & 7];
}

// The run of a hatch row's pixels from column x on: bit (x + i) & 7 of bits
// picks fg or bg for offset i.
void HatchRunFrom(unsigned bits, int64_t x, uint32_t fg, uint32_t bg, uint32_t (&from)[16]) {
  for (int64_t i = 0; i < 16; ++i) from[i] = (bits >> ((x + i) & 7)) & 1 ? fg : bg;
}

// A transparent hatch row: only the pattern's line pixels, every 8th pixel
// for each bit of the row, from x0 up to x1.
void StoreHatchLines(uint32_t* row, unsigned bits, int64_t x0, int64_t x1, uint32_t fg) {
  for (unsigned rest = bits; rest; rest &= rest - 1) {
    const int64_t bit = __builtin_ctz(rest);
    for (int64_t x = x0 + ((bit - x0) & 7); x < x1; x += 8) row[x] = fg;
  }
}

// Runs shorter than this are stored by StoreShortRun, with no set-up.
constexpr int64_t kShortRun = 16;

// One pixel value over a short run (count < kShortRun): from 4 pixels on in
// 16-byte stores, the last overlapping the one before it. Few stores a row
// keep many rows' cache misses in flight when a narrow box is filled.
inline void StoreShortRun(uint32_t* p, int64_t count, uint32_t pixel) {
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

#if defined(__x86_64__) && defined(__GNUC__)
// One pixel value over count pixels (count >= 8) in 32-byte stores, for
// processors that have them: the whole-surface fills take half the time.
__attribute__((target("avx2"))) void StoreSolidWide(uint32_t* p, int64_t count, uint32_t pixel) {
  const __m256i v = _mm256_set1_epi32(int(pixel));
  // An unaligned first store, then aligned ones from the next 32-byte
  // boundary; the last, partial store overlaps the one before it.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  int64_t i = int64_t(8 - ((reinterpret_cast<uintptr_t>(p) >> 2) & 7));
  for (; i + 32 <= count; i += 32) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + i), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + i + 8), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + i + 16), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + i + 24), v);
  }
  for (; i + 8 <= count; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(p + i), v);
  if (i < count) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + count - 8), v);
}
#endif

}  // namespace

void FillPixels(uint32_t* p, int64_t count, uint32_t pixel) {
  if (count < kShortRun) {
    StoreShortRun(p, count, pixel);
    return;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    StoreSolidWide(p, count, pixel);
    return;
  }
#endif
  uint32_t from[16];
  std::fill(from, from + 16, pixel);
  StoreRepeating(p, count, from);
}

void FillPattern(uint32_t* p, int64_t count, const uint32_t (&pattern)[8], int64_t phase) {
  uint32_t from[16];
  RunFrom(pattern, phase, from);
  StoreRepeating(p, count, from);
}

void FillSpan(const Surface& s, const BrushState& brush, int64_t y, int64_t x0, int64_t x1) {
  if (brush.style == BS_NULL || y < 0 || y >= s.height) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, s.width);
  if (x0 >= x1) return;
  uint32_t* row = s.Row(int(y));
  const uint32_t fg = PixelOf(brush.color);
  const unsigned bits = brush.style == BS_SOLID ? 0xFFu : HatchRow(brush.hatch, y);
  if (bits == 0xFFu) {
    FillPixels(row + x0, x1 - x0, fg);
    return;
  }
  if (brush.bkMode == OPAQUE) {
    const uint32_t bg = PixelOf(brush.bkColor);
    if (bits == 0) {  // a row between the pattern's lines: background only
      FillPixels(row + x0, x1 - x0, bg);
      return;
    }
    uint32_t from[16];
    HatchRunFrom(bits, x0, fg, bg, from);
    StoreRepeating(row + x0, x1 - x0, from);
    return;
  }
  StoreHatchLines(row, bits, x0, x1, fg);  // nothing on rows the lines miss
}

namespace {

// A hatched box, already clipped: each of the eight rows of the pattern is
// worked out once for the box, from its first column on; opaque rows all of
// one colour are stored as plain runs.
void FillHatchedBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
                    int64_t y1) {
  const uint32_t fg = PixelOf(brush.color), bg = PixelOf(brush.bkColor);
  const int64_t n = x1 - x0;
  unsigned rowBits[8];
  for (int r = 0; r < 8; ++r) rowBits[r] = HatchRow(brush.hatch, r);
  if (brush.bkMode != OPAQUE) {
    for (int64_t y = y0; y < y1; ++y) {
      const unsigned bits = rowBits[y & 7];
      if (bits == 0xFFu)
        FillPixels(s.Row(int(y)) + x0, n, fg);
      else
        StoreHatchLines(s.Row(int(y)), bits, x0, x1, fg);
    }
    return;
  }
  uint32_t runs[8][16];
  for (int r = 0; r < 8; ++r) HatchRunFrom(rowBits[r], x0, fg, bg, runs[r]);
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* row = s.Row(int(y)) + x0;
    const unsigned bits = rowBits[y & 7];
    if (bits == 0xFFu || bits == 0)
      FillPixels(row, n, bits ? fg : bg);
    else
      StoreRepeating(row, n, runs[y & 7]);
  }
}

}  // namespace

void FillBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
             int64_t y1) {
  if (brush.style == BS_NULL) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, s.width);
  y0 = std::max<int64_t>(y0, 0);
  y1 = std::min<int64_t>(y1, s.height);
  if (x0 >= x1) return;
  if (brush.style != BS_SOLID) {
    FillHatchedBox(s, brush, x0, y0, x1, y1);
    return;
  }
  const uint32_t fg = PixelOf(brush.color);
  const int64_t n = x1 - x0;
  if (n < kShortRun) {
    for (int64_t y = y0; y < y1; ++y) StoreShortRun(s.Row(int(y)) + x0, n, fg);
    return;
  }
  if (n == s.width) {  // whole rows lie one after the other: one run
    FillPixels(s.Row(int(y0)), n * (y1 - y0), fg);
    return;
  }
  for (int64_t y = y0; y < y1; ++y) FillPixels(s.Row(int(y)) + x0, n, fg);
}

}  // namespace gdi
