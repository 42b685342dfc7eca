// Runs of pixels along a row: the one way figures, fills, lines and text
// write a surface.
//
// A figure clips what it paints with ClipSpan or ClipBox, the one clamp of a
// run to the surface, and hands the clipped run to a store: a run of one
// pixel value (StoreSolid), a run of a period-8 pattern (StoreRepeating), or
// single pixels (StorePixel, a pen's dashes and a hatch's lines). Every pixel
// that reaches the surface goes through one of these three. Each copies its
// pixels over the surface's, as the copy raster operation (R2_COPYPEN) does,
// or mixes them with the pixels under them by the mix mode a figure's call
// set (ActiveMix): the mix has its place in these stores, and nowhere else.
//
// FillSolidSpan and FillSolidBox are the clipped solid runs that pens, caps
// and text use; brush.h has the brush's spans and boxes on top of the same
// stores.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The 32-byte paths are built (as functions of their own, for processors
// that have them).
#define TESSELO_AVX2_STORES 1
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
// The widest path this processor runs. Owned by spans.cpp, set as the
// program loads and never changed; Best before that, which the stores take
// as the generic path.
extern const StorePath ProcessorPath;
// The path a store with a choice takes: the forced one, else the widest
// this processor runs.
inline StorePath WidestPath() {
  const StorePath forced = Forced();
  return forced != StorePath::Best ? forced : ProcessorPath;
}

// ---- The mix -----------------------------------------------------------

// The binary raster operation (R2_BLACK .. R2_WHITE) the stores apply to
// each pixel they write: the pixel P they are given meets the pixel D under
// it bit by bit on its 24 bits of colour, bit 2p + d of the operation's table
// (the code less one) giving the result; R2_COPYPEN writes P as it is.
// The drawing thread's own: R2_COPYPEN but while a MixScope of a call that
// mixes stands (figures, lines and flood fills; not text, FillRect, SetPixel
// or the blits).
inline thread_local int ActiveMix = R2_COPYPEN;

// A mix mode's effect with one pixel P: every mode is D -> K ^ (D & M) for
// two masks K and M that depend only on the mode and P (the table's
// algebraic normal form, t00 ^ P t10' ^ D t01' ^ P D t11', each coefficient
// a mask of all its bits), so that a run of one pixel value costs two
// operations a pixel whatever the mode. Both masks keep to the 24 bits of
// colour.
struct PixelMix {
  uint32_t k, m;
};
inline PixelMix MixOf(int mode, uint32_t p) {
  const uint32_t table = uint32_t(mode - 1);
  auto entry = [table](int i) { return 0u - ((table >> i) & 1); };
  const uint32_t t00 = entry(0), t01 = entry(1), t10 = entry(2), t11 = entry(3);
  const uint32_t withP = t00 ^ t10, withD = t00 ^ t01, withBoth = t00 ^ t01 ^ t10 ^ t11;
  return {(t00 ^ (p & withP)) & 0x00FFFFFF, (withD ^ (p & withBoth)) & 0x00FFFFFF};
}
inline uint32_t Mixed(PixelMix mix, uint32_t d) { return mix.k ^ (d & mix.m); }
inline uint32_t MixPixel(int mode, uint32_t p, uint32_t d) { return Mixed(MixOf(mode, p), d); }

// The mix mode of a call whose pixels are to be mixed once each, whatever
// it paints twice (a wide pen's figure): the stores write the figure to a
// scratch surface the size of the target instead, in the copy mode, and log
// the runs they write (MixOnceLog, set by the raster driver); the driver
// then mixes each pixel the figure covers once, with its final colour.
constexpr int kMixOnce = 0x100;

// The runs written under kMixOnce: offsets from the target's first pixel.
// The drawing thread's own, set by the call that mixes once for its length.
struct MixOnceLog {
  uint32_t* target = nullptr;                     // the target's pixels
  uint32_t* scratch = nullptr;                    // the scratch surface's, at the same offsets
  std::vector<std::pair<int64_t, int64_t>> runs;  // offset, count
};
inline thread_local MixOnceLog* ActiveMixOnceLog = nullptr;

// Logs the run of count pixels at p and gives where in the scratch surface
// it is written instead.
uint32_t* RecordRun(uint32_t* p, int64_t count);

// Sets the mix for the life of the scope, then puts the one before back.
class MixScope {
 public:
  explicit MixScope(int mode) : saved_(ActiveMix) { ActiveMix = mode; }
  ~MixScope() { ActiveMix = saved_; }
  MixScope(const MixScope&) = delete;
  MixScope& operator=(const MixScope&) = delete;

 private:
  int saved_;
};

// The stores under a mix mode other than R2_COPYPEN, out of line so that the
// copy stores stay small enough to be inlined where figures call them: a
// run of one value, a run of a period-8 pattern (as StoreRepeating), one pixel.
void StoreMixedSolid(uint32_t* p, int64_t count, uint32_t pixel);
void StoreMixedRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]);
void StoreMixedPixel(uint32_t* p, uint32_t pixel);

// One pixel a store, under the mix mode `mix` (ActiveMix, read once by a
// caller that stores many: a store could otherwise make it read again).
inline void StorePixel(uint32_t* p, uint32_t pixel, int mix) {
  if (mix != R2_COPYPEN) [[unlikely]]
    return StoreMixedPixel(p, pixel);
  *p = pixel;
}
inline void StorePixel(uint32_t* p, uint32_t pixel) { StorePixel(p, pixel, ActiveMix); }

// Runs shorter than this are stored inline, with no set-up.
constexpr int64_t kShortRun = 16;

// The copy stores (Copy...) write their pixels as they are; the stores
// (Store...) go through the mix mode. A caller that stores many runs reads
// the mode once and takes the copy stores where it is R2_COPYPEN: the check
// kept out of them keeps them small where they are inlined.

// Sets count pixels from p on to one value, count >= kShortRun: on the
// store path `path` (WidestPath(), asked once by a caller that stores many
// rows), or the widest.
void CopyLongSolid(StorePath path, uint32_t* p, int64_t count, uint32_t pixel);
void CopyLongSolid(uint32_t* p, int64_t count, uint32_t pixel);

// One pixel value over a short run (count < kShortRun): from 4 pixels on in
// 16-byte stores, the last overlapping the one before it. Few stores a row
// keep many rows' cache misses in flight when a narrow box is filled.
// `vectors`: whether the 16-byte stores may be taken (they are unless the
// generic path is forced), asked once by a caller that stores many rows.
inline void CopyShortSolid(uint32_t* p, int64_t count, uint32_t pixel,
                           [[maybe_unused]] bool vectors) {
#ifdef __SSE2__
  if (count >= 4 && vectors) {
    const __m128i v = _mm_set1_epi32(int(pixel));
    for (int64_t i = 0; i + 4 < count; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 4), v);
    return;
  }
#endif
  for (int64_t i = 0; i < count; ++i) p[i] = pixel;
}
inline void CopyShortSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  CopyShortSolid(p, count, pixel, Forced() != StorePath::Generic);
}

// Sets count pixels from p on to one value.
inline void CopySolid(uint32_t* p, int64_t count, uint32_t pixel) {
  if (count < kShortRun)
    CopyShortSolid(p, count, pixel);
  else
    CopyLongSolid(p, count, pixel);
}
inline void StoreSolid(uint32_t* p, int64_t count, uint32_t pixel) {
  if (ActiveMix != R2_COPYPEN) [[unlikely]]
    return StoreMixedSolid(p, count, pixel);
  CopySolid(p, count, pixel);
}

// A period-8 run of pixels: from holds two periods (16 pixels), from[i] the
// pixel at offset i from the run's start. Eight pixels at a time in two
// 16-byte stores of the same two registers; the last, partial group is one
// more such pair overlapping the group before it, read from the period at
// its own offset.
inline void CopyRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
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
  for (int64_t i = 0; i < count; ++i) p[i] = from[i & 7];
}
inline void StoreRepeating(uint32_t* p, int64_t count, const uint32_t (&from)[16]) {
  if (ActiveMix != R2_COPYPEN) [[unlikely]]
    return StoreMixedRepeating(p, count, from);
  CopyRepeating(p, count, from);
}

// ---- Clipped solid runs ------------------------------------------------

// Row y from x0 up to x1, clipped, in one pixel value.
inline void FillSolidSpan(const Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
  if (ClipSpan(s, y, x0, x1)) StoreSolid(s.Row(int(y)) + x0, x1 - x0, pixel);
}

// FillSolidSpan for the many rows of one figure: the mix mode and the store
// path asked once, as the figure begins (a pixel store could alias the mode
// and make it read again at every run).
class SolidRows {
 public:
  SolidRows() : mix_(ActiveMix), vectors_(Forced() != StorePath::Generic), path_(WidestPath()) {}
  void Store(uint32_t* p, int64_t count, uint32_t pixel) const {
    if (mix_ != R2_COPYPEN) [[unlikely]]
      return StoreMixedSolid(p, count, pixel);
    if (count < kShortRun)
      CopyShortSolid(p, count, pixel, vectors_);
    else
      CopyLongSolid(path_, p, count, pixel);
  }
  void Span(const Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel) const {
    if (ClipSpan(s, y, x0, x1)) Store(s.Row(int(y)) + x0, x1 - x0, pixel);
  }

 private:
  int mix_;
  bool vectors_;
  StorePath path_;
};

// The box [x0, x1) x [y0, y1), clipped, in one pixel value.
void FillSolidBox(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);

}  // namespace tesselo::gdi
