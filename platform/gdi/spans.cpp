#include "spans.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESSELO_AVX2_STORES 1
#endif

namespace tesselo::gdi {

std::atomic<StorePath> ForcedStorePath{StorePath::Best};

namespace {

#ifdef TESSELO_AVX2_STORES
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// One pixel value over count pixels (count >= 8) in 32-byte stores, for
// processors that have them: the whole-surface fills take half the time.
__attribute__((target("avx2"))) void StoreSolidAvx2(uint32_t* p, int64_t count, uint32_t pixel) {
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

// The path a long run takes: the forced one, else the widest there is.
StorePath LongPath() {
  const StorePath forced = Forced();
  if (forced != StorePath::Best) return forced;
#ifdef TESSELO_AVX2_STORES
  if (HasAvx2()) return StorePath::Avx2;
#endif
#ifdef __SSE2__
  return StorePath::Sse2;
#else
  return StorePath::Generic;
#endif
}

}  // namespace

namespace {

// A run of count pixels through the mix, pixel(i) giving the i-th.
template <class Pixel>
void StoreMixed(uint32_t* p, int64_t count, Pixel pixel) {
  const int mode = ActiveMix;
  if (mode == kMixOnce) {
    uint32_t* q = RecordRun(p, count);
    for (int64_t i = 0; i < count; ++i) q[i] = pixel(i);
    return;
  }
  for (int64_t i = 0; i < count; ++i) p[i] = MixPixel(mode, pixel(i), p[i]);
}

}  // namespace

void StoreMixedSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  StoreMixed(p, count, [pixel](int64_t) { return pixel; });
}

void StoreMixedRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
  StoreMixed(p, count, [&from](int64_t i) { return from[i & 7]; });
}

void StoreMixedPixel(uint32_t* p, uint32_t pixel) {
  StoreMixed(p, 1, [pixel](int64_t) { return pixel; });
}

uint32_t* RecordRun(uint32_t* p, int64_t count) {
  MixOnceLog& log = *ActiveMixOnceLog;
  const int64_t offset = p - log.target;
  log.runs.emplace_back(offset, count);
  return log.scratch + offset;
}

bool StorePathRuns(StorePath path) {
  switch (path) {
    case StorePath::Best:
    case StorePath::Generic: return true;
#ifdef __SSE2__
    case StorePath::Sse2: return true;
#endif
#ifdef TESSELO_AVX2_STORES
    case StorePath::Avx2: return HasAvx2();
#endif
    default: return false;
  }
}

void CopyLongSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  switch (LongPath()) {
#ifdef TESSELO_AVX2_STORES
    case StorePath::Avx2: StoreSolidAvx2(p, count, pixel); return;
#endif
#ifdef __SSE2__
    case StorePath::Sse2: {
      uint32_t from[16];
      for (uint32_t& f : from) f = pixel;
      CopyRepeating(p, count, from);
      return;
    }
#endif
    default:
      for (int64_t i = 0; i < count; ++i) p[i] = pixel;
  }
}

void FillSolidBox(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t pixel) {
  if (!ClipBox(s, x0, y0, x1, y1)) return;
  const int64_t n = x1 - x0;
  if (ActiveMix != R2_COPYPEN) {
    for (int64_t y = y0; y < y1; ++y) StoreMixedSolid(s.Row(int(y)) + x0, n, pixel);
    return;
  }
  if (n == s.width) {  // whole rows lie one after the other: one run
    CopySolid(s.Row(int(y0)), n * (y1 - y0), pixel);
    return;
  }
  if (n < kShortRun) {
    for (int64_t y = y0; y < y1; ++y) CopyShortSolid(s.Row(int(y)) + x0, n, pixel);
    return;
  }
  for (int64_t y = y0; y < y1; ++y) CopyLongSolid(s.Row(int(y)) + x0, n, pixel);
}

}  // namespace tesselo::gdi
