#include "spans.h"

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

}  // namespace

namespace {

StorePath ProcessorsWidestPath() {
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

const StorePath ProcessorPath = ProcessorsWidestPath();

namespace {

#ifdef TESSELO_AVX2_STORES
// D -> K ^ (D & M) over count pixels, the masks of pixel i at k[i & 7] and
// m[i & 7], 8 pixels a step; the rest one at a time.
__attribute__((target("avx2"))) int64_t MixRunAvx2(uint32_t* p, int64_t count,
                                                   const uint32_t (&k)[16],
                                                   const uint32_t (&m)[16]) {
  const __m256i kv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k));
  const __m256i mv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m));
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(p + i);
    _mm256_storeu_si256(at, _mm256_xor_si256(kv, _mm256_and_si256(_mm256_loadu_si256(at), mv)));
  }
  return i;
}
#endif

// The pixels [0, count) through the masks of a period-8 run: the widest
// path that runs, then the last few alone.
void MixRun(uint32_t* p, int64_t count, const uint32_t (&k)[16], const uint32_t (&m)[16]) {
  int64_t i = 0;
  [[maybe_unused]] const StorePath path = WidestPath();
#ifdef TESSELO_AVX2_STORES
  if (path == StorePath::Avx2) i = MixRunAvx2(p, count, k, m);
#endif
#ifdef __SSE2__
  if (path != StorePath::Generic) {
    const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k));
    const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 4));
    const __m128i m0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
    const __m128i m1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4));
    auto mix = [p](int64_t at, __m128i kv, __m128i mv) {
      __m128i* q = reinterpret_cast<__m128i*>(p + at);
      _mm_storeu_si128(q, _mm_xor_si128(kv, _mm_and_si128(_mm_loadu_si128(q), mv)));
    };
    for (; i + 8 <= count; i += 8) mix(i, k0, m0), mix(i + 4, k1, m1);
    if (i + 4 <= count) mix(i, k0, m0), i += 4;
    // i is a multiple of 4 here: the rest start at offset i & 7 of the period.
  }
#endif
  for (; i < count; ++i) p[i] = k[i & 7] ^ (p[i] & m[i & 7]);
}

}  // namespace

void StoreMixedSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  const int mode = ActiveMix;
  if (mode == kMixOnce) {
    uint32_t* q = RecordRun(p, count);
    for (int64_t i = 0; i < count; ++i) q[i] = pixel;
    return;
  }
  const PixelMix mix = MixOf(mode, pixel);
  if (count < 8) {
    for (int64_t i = 0; i < count; ++i) p[i] = Mixed(mix, p[i]);
    return;
  }
  uint32_t k[16], m[16];
  for (int i = 0; i < 16; ++i) k[i] = mix.k, m[i] = mix.m;
  MixRun(p, count, k, m);
}

void StoreMixedRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
  const int mode = ActiveMix;
  if (mode == kMixOnce) {
    uint32_t* q = RecordRun(p, count);
    for (int64_t i = 0; i < count; ++i) q[i] = from[i & 7];
    return;
  }
  uint32_t k[16], m[16];
  for (int i = 0; i < 16; ++i) {
    const PixelMix mix = MixOf(mode, from[i]);
    k[i] = mix.k, m[i] = mix.m;
  }
  MixRun(p, count, k, m);
}

void StoreMixedPixel(uint32_t* p, uint32_t pixel) {
  const int mode = ActiveMix;
  if (mode == kMixOnce) {
    *RecordRun(p, 1) = pixel;
    return;
  }
  *p = MixPixel(mode, pixel, *p);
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
  CopyLongSolid(WidestPath(), p, count, pixel);
}

void CopyLongSolid(StorePath path, uint32_t* p, int64_t count, uint32_t pixel) {
  switch (path) {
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
  if (const int mode = ActiveMix; mode != R2_COPYPEN) {
    if (mode == kMixOnce || n < 8) {
      for (int64_t y = y0; y < y1; ++y) StoreMixedSolid(s.Row(int(y)) + x0, n, pixel);
      return;
    }
    const PixelMix mix = MixOf(mode, pixel);
    uint32_t k[16], m[16];
    for (int i = 0; i < 16; ++i) k[i] = mix.k, m[i] = mix.m;
    for (int64_t y = y0; y < y1; ++y) MixRun(s.Row(int(y)) + x0, n, k, m);
    return;
  }
  if (n == s.width) {  // whole rows lie one after the other: one run
    CopySolid(s.Row(int(y0)), n * (y1 - y0), pixel);
    return;
  }
  // Row by row, the path asked and the surface's fields read once: the
  // stores could alias the fields.
  uint32_t* p = s.Row(int(y0)) + x0;
  const int64_t stride = s.width;
  if (n < kShortRun) {
    const bool vectors = Forced() != StorePath::Generic;
    for (int64_t y = y0; y < y1; ++y, p += stride) CopyShortSolid(p, n, pixel, vectors);
    return;
  }
  const StorePath path = WidestPath();
  for (int64_t y = y0; y < y1; ++y, p += stride) CopyLongSolid(path, p, n, pixel);
}

}  // namespace tesselo::gdi
