#include "spans.h"

#include <algorithm>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tesselo::gdi {
namespace {

// The run of a period-8 pattern that starts at phase: pattern[(phase + i) & 7]
// at offset i.
void RunFrom(const uint32_t (&pattern)[8], int64_t phase, uint32_t (&from)[16]) {
  for (int64_t i = 0; i < 16; ++i) from[i] = pattern[(phase + i) & 7];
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
    FillShortRun(p, count, pixel);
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
  FillRepeating(p, count, from);
}

void FillPattern(uint32_t* p, int64_t count, const uint32_t (&pattern)[8], int64_t phase) {
  uint32_t from[16];
  RunFrom(pattern, phase, from);
  FillRepeating(p, count, from);
}

}  // namespace tesselo::gdi
