// Copies between surfaces: BitBlt and PatBlt through ternary raster
// operations, StretchBlt, TransparentBlt and AlphaBlend.
//
// A raster operation's index (bits 23..16 of the code) is its truth table:
// the result bit is bit 4p + 2s + d of it, for the bits p, s, d of the brush,
// the source and the destination. The brush is aligned to the surface's
// origin, a hatch's gaps in the background colour.
//
// Scaled copies pick their source pixels axis by axis (see AxisMap); source
// pixels outside the source leave their destination pixels as they are.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "brush.h"
#include "geometry.h"
#include "raster.h"
#include "scratch.h"

namespace tesselo::gdi {
namespace {

// The ternary operation's index, and whether it reads the brush or the source.
uint8_t RopIndex(DWORD rop) { return uint8_t(rop >> 16); }
bool UsesPattern(uint8_t index) { return ((index >> 4) & 0x0F) != (index & 0x0F); }
bool UsesSource(uint8_t index) { return ((index >> 2) & 0x33) != (index & 0x33); }

// The operation with one pattern pixel P, as four masks over the colour's
// 24 bits: D' = K ^ (S & A) ^ (D & (B ^ (S & C))). For each bit of P the
// table's half it picks is a function of the source and destination bits,
// and these are the coefficients of its algebraic normal form, each a mask
// of all its bits: so a pixel takes six operations whatever the operation,
// three without a source, and no branch.
struct RopMasks {
  uint32_t k, a, b, c;
  uint32_t operator()(uint32_t s, uint32_t d) const { return k ^ (s & a) ^ (d & (b ^ (s & c))); }
};
RopMasks MasksOf(uint8_t index, uint32_t p) {
  auto entry = [index](int i) { return 0u - ((uint32_t(index) >> i) & 1); };
  // The entry for source bit s and destination bit d (at 2s + d) under P.
  auto t = [&](int sd) { return (p & entry(4 + sd)) | (~p & entry(sd)); };
  const uint32_t t00 = t(0), t01 = t(1), t10 = t(2), t11 = t(3);
  constexpr uint32_t kColour = 0x00FFFFFF;
  return {t00 & kColour, (t00 ^ t10) & kColour, (t00 ^ t01) & kColour,
          (t00 ^ t01 ^ t10 ^ t11) & kColour};
}

// The masks of a row of pixels, pixel i's at [i & 7] (two periods of the
// pattern, so that any four or eight from a multiple of four lie together).
struct RopRow {
  alignas(32) uint32_t k[16], a[16], b[16], c[16];
  // The row whose pattern pixel i is from[i & 7].
  void Make(uint8_t index, const uint32_t* from) {
    for (int i = 0; i < 8; ++i) {
      const RopMasks m = MasksOf(index, from[i]);
      k[i] = k[i + 8] = m.k, a[i] = a[i + 8] = m.a, b[i] = b[i + 8] = m.b, c[i] = c[i + 8] = m.c;
    }
  }
  RopMasks At(int64_t i) const { return {k[i & 7], a[i & 7], b[i & 7], c[i & 7]}; }
};

#ifdef TESSELO_AVX2_STORES
// The row d[0, n) through the masks, 8 pixels a step, the last few under a
// mask of the lanes they fill (lanes left out are neither read nor
// written).
template <bool kSource>
__attribute__((target("avx2"))) inline __m256i RopApplyAvx2(__m256i k, __m256i a, __m256i b,
                                                            __m256i c, __m256i dv, __m256i sv) {
  if (!kSource) return _mm256_xor_si256(k, _mm256_and_si256(dv, b));
  return _mm256_xor_si256(_mm256_xor_si256(k, _mm256_and_si256(sv, a)),
                          _mm256_and_si256(dv, _mm256_xor_si256(b, _mm256_and_si256(sv, c))));
}

template <bool kSource>
__attribute__((target("avx2"))) void RopRunAvx2(uint32_t* d, const uint32_t* s, const RopRow& m,
                                                int64_t n) {
  using V = __m256i;
  const V k = _mm256_load_si256(reinterpret_cast<const V*>(m.k));
  const V a = _mm256_load_si256(reinterpret_cast<const V*>(m.a));
  const V b = _mm256_load_si256(reinterpret_cast<const V*>(m.b));
  const V c = _mm256_load_si256(reinterpret_cast<const V*>(m.c));
#define apply(dv, sv) RopApplyAvx2<kSource>(k, a, b, c, dv, sv)
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V* at = reinterpret_cast<V*>(d + i);
    const V sv = kSource ? _mm256_loadu_si256(reinterpret_cast<const V*>(s + i)) : V{};
    _mm256_storeu_si256(at, apply(_mm256_loadu_si256(at), sv));
  }
  if (i == n) return;
  const V lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n - i)),
                                     _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  int* at = reinterpret_cast<int*>(d + i);
  const V sv = kSource ? _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), lanes) : V{};
  _mm256_maskstore_epi32(at, lanes, apply(_mm256_maskload_epi32(at, lanes), sv));
#undef apply
}
#endif

// The row d[0, n) through the masks with the source row s (kSource) or
// none, on the store path `path`: 32 or 16 bytes a step, then the last few
// pixels alone.
template <bool kSource>
void RopRun([[maybe_unused]] StorePath path, uint32_t* d, const uint32_t* s, const RopRow& m, int64_t n) {
  int64_t i = 0;
#ifdef TESSELO_AVX2_STORES
  if (path == StorePath::Avx2) return RopRunAvx2<kSource>(d, s, m, n);
#endif
#ifdef __SSE2__
  if (path != StorePath::Generic) {
    auto load = [](const uint32_t* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    for (; i + 4 <= n; i += 4) {
      const int64_t at = i & 7;
      const __m128i k = load(m.k + at), b = load(m.b + at), dv = load(d + i);
      __m128i r;
      if (kSource) {
        const __m128i a = load(m.a + at), c = load(m.c + at), sv = load(s + i);
        r = _mm_xor_si128(_mm_xor_si128(k, _mm_and_si128(sv, a)),
                          _mm_and_si128(dv, _mm_xor_si128(b, _mm_and_si128(sv, c))));
      } else {
        r = _mm_xor_si128(k, _mm_and_si128(dv, b));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
  }
#endif
  for (; i < n; ++i) d[i] = m.At(i)(kSource ? s[i] : 0, d[i]);
}

// The brush as a blit's pattern: its pixels over an 8 x 8 tile of the
// surface (hatches are aligned to the surface origin), gaps in the
// background colour.
struct PatternTile {
  uint32_t rows[8][8];
  explicit PatternTile(const BrushState& brush) {
    BrushState opaque = brush;
    opaque.bkMode = OPAQUE;
    if (opaque.style == BS_NULL) opaque.style = BS_SOLID;
    const Surface tile{&rows[0][0], 8, 8};
    for (int y = 0; y < 8; ++y) FillSpan(tile, opaque, y, 0, 8);
  }
  const uint32_t (&Row(int64_t y) const)[8] { return rows[y & 7]; }
  bool Uniform() const {
    for (const auto& row : rows)
      for (uint32_t p : row)
        if (p != rows[0][0]) return false;
    return true;
  }
};

// The masks of each of the pattern's rows for the columns from x0 on, each
// worked out as a row first needs it; one for every row where the pattern
// is all one pixel or not read.
class RopRows {
 public:
  RopRows(uint8_t index, const PatternTile& tile, int64_t x0, bool unread)
      : index_(index), tile_(tile), x0_(x0), uniform_(unread || tile.Uniform()) {}
  const RopRow& Row(int64_t y) const {
    const int r = uniform_ ? 0 : int(y & 7);
    if (!made_[r]) {
      uint32_t from[8];
      for (int k = 0; k < 8; ++k) from[k] = tile_.rows[r][(x0_ + k) & 7];
      rows_[r].Make(index_, from);
      made_[r] = true;
    }
    return rows_[r];
  }

 private:
  uint8_t index_;
  const PatternTile& tile_;
  int64_t x0_;
  bool uniform_;
  mutable RopRow rows_[8];
  mutable bool made_[8] = {};
};

// Destination rectangle [x0, x1) x [y0, y1), clipped to the surface.
struct Span2 {
  int64_t x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// A width or height that may be negative: the pixels from `at` on when
// positive, from at + size + 1 up to `at` when negative.
void Normalize(int64_t& at, int64_t& size) {
  if (size < 0) at += size + 1, size = -size;
}

// The quotients (a + n b) / c for n = 0, 1, 2, ... in turn, without a
// division a step.
class Quotients {
 public:
  Quotients(uint64_t a, uint64_t b, uint64_t c) : q_(a / c), r_(a % c), bq_(b / c), br_(b % c), c_(c) {}
  int64_t Now() const { return int64_t(q_); }
  // The quotient now, then on to the next n.
  int64_t Next() {
    const uint64_t now = q_;
    q_ += bq_, r_ += br_;
    // The carry without a branch: its pattern follows the ratio.
    const bool carry = r_ >= c_;
    q_ += carry, r_ -= carry ? c_ : 0;
    return int64_t(now);
  }

 private:
  uint64_t q_, r_, bq_, br_, c_;
};

// One axis of a scaled copy: for each destination pixel on the surface,
// [from, from + count) of them, the source pixels it takes, or none.
//
// Destination pixel i, counted from `at` (leftwards for a negative size),
// takes source pixel j, counted from the source's `at` likewise: enlarging
// (d >= s), the pixel under its centre, j = floor(((2i + 1) s - 1) / 2d);
// shrinking, the source falls into runs, run i from round(i s / d) to
// round((i + 1) s / d) - 1 (halves rounded up), of which a copy that picks
// one pixel takes the last across and the first down; across to a single
// pixel, it takes s - 2 unless mirrored. A copy that combines a run's
// pixels takes them all.
struct AxisMap {
  int64_t from = 0, count = 0;            // destination pixels on the surface
  std::vector<int32_t> pick;              // source pixel, or -1 when outside the source
  std::vector<int32_t> runFirst, runEnd;  // the run's source pixels inside the source
  bool allInside = false;                 // every pick lies inside the source
  // The entries whose picks lie inside the source, [in0, in1): the picks
  // run one way, so those inside lie together.
  int64_t in0 = 0, in1 = 0;

  // The first and last source pixels the picks (and with `runs` the runs)
  // read; last < first for none.
  void Read(bool runs, int32_t& first, int32_t& last) const {
    first = INT32_MAX, last = -1;
    for (int32_t j : pick)
      if (j >= 0) first = std::min(first, j), last = std::max(last, j);
    if (runs)
      for (size_t i = 0; i < runFirst.size(); ++i)
        if (runFirst[i] < runEnd[i])
          first = std::min(first, runFirst[i]), last = std::max(last, runEnd[i] - 1);
  }

  bool Make(int64_t at, int64_t size, int64_t limit, int64_t sat, int64_t ssize, int64_t slimit,
            bool across, bool runs) {
    from = 0, count = 0, in0 = 0, in1 = 0;
    if (size == 0 || ssize == 0) return false;
    const bool mirrored = (size < 0) != (ssize < 0);
    const int64_t d = size < 0 ? -size : size, s = ssize < 0 ? -ssize : ssize;
    const int64_t dstep = size < 0 ? -1 : 1, sstep = ssize < 0 ? -1 : 1;
    int64_t lo = size < 0 ? at - d + 1 : at, hi = lo + d;  // destination pixels [lo, hi)
    lo = std::max<int64_t>(lo, 0), hi = std::min(hi, limit);
    if (lo >= hi) return false;
    from = lo, count = hi - lo;
    pick.resize(size_t(count));
    if (runs) runFirst.resize(size_t(count)), runEnd.resize(size_t(count));
    // Sizes are at most 2^31, so every product below fits 64 unsigned bits.
    const uint64_t us = uint64_t(s), ud = uint64_t(d);
    // The destination pixels i (counted from `at`) on the surface are
    // [i0, i0 + count), taken in that order; pixel i is entry k.
    const int64_t i0 = dstep > 0 ? lo - at : at - (hi - 1);
    // round(i) = (2 i s + d) / 2d and the centre's pick (2 i s + s - 1) / 2d,
    // each stepped on from i0 a pixel at a time.
    Quotients round(2 * uint64_t(i0) * us + ud, 2 * us, 2 * ud);
    Quotients roundNext(2 * uint64_t(i0 + 1) * us + ud, 2 * us, 2 * ud);
    Quotients centre(2 * uint64_t(i0) * us + us - 1, 2 * us, 2 * ud);
    bool any = false;
    allInside = true;
    in0 = count, in1 = 0;
    if (!runs) {
      // The picks alone, from the one stepping that gives them.
      Quotients& q = d >= s ? centre : across ? roundNext : round;
      const int64_t shift = d < s && across ? -1 : 0;  // across: round(i + 1) - 1
      const bool single = d < s && across && d == 1;
      const int64_t fixed = mirrored ? s - 1 : std::max<int64_t>(s - 2, 0);
      int32_t* const out = pick.data();
      for (int64_t t = 0; t < count; ++t) {
        const int64_t k = dstep > 0 ? t : count - 1 - t;
        const int64_t src = sat + sstep * (single ? fixed : q.Next() + shift);
        const bool inside = uint64_t(src) < uint64_t(slimit);
        out[k] = inside ? int32_t(src) : -1;
        if (inside) in0 = std::min(in0, k), in1 = std::max(in1, k + 1);
      }
      allInside = in0 == 0 && in1 == count;
      return in0 < in1;
    }
    for (int64_t t = 0; t < count; ++t) {
      const int64_t k = dstep > 0 ? t : count - 1 - t;
      int64_t j;
      if (d >= s) {
        j = centre.Next();
      } else if (across) {
        j = d == 1 ? (mirrored ? s - 1 : std::max<int64_t>(s - 2, 0)) : roundNext.Now() - 1;
      } else {
        j = round.Now();
      }
      int64_t a = j, b = j + 1;
      if (d < s) a = round.Next(), b = roundNext.Next();
      const int64_t src = sat + sstep * j;
      const bool inside = src >= 0 && src < slimit;
      pick[size_t(k)] = inside ? int32_t(src) : -1;
      any = any || inside;
      allInside = allInside && inside;
      if (inside) in0 = std::min(in0, k), in1 = std::max(in1, k + 1);
      if (!runs) continue;
      int64_t sa = sat + sstep * (sstep > 0 ? a : b - 1), sb = sa + (b - a);
      sa = std::max<int64_t>(sa, 0), sb = std::min(sb, slimit);
      runFirst[size_t(k)] = int32_t(sa), runEnd[size_t(k)] = int32_t(std::max(sa, sb));
    }
    return any;
  }
};

// The maps of the last scaled copy, kept so that the next allocates nothing.
struct StretchScratch {
  AxisMap across, down;
  std::vector<uint32_t> copy;
  std::vector<uint32_t> line;  // a row's source pixels, picked
};
thread_local Reusable<StretchScratch> KeptStretch;  // lent by a Lease: one holder at a time

// A copy of the source rows a blit reads when source and destination are one
// surface: the rows [y0, y1) whole, in `keep`; the copy's view of them.
Surface RowsApart(const Surface& source, int64_t y0, int64_t y1, std::vector<uint32_t>& keep) {
  keep.assign(source.pixels + y0 * source.width, source.pixels + y1 * source.width);
  return Surface{keep.data() - y0 * source.width, source.width, source.height};
}

// Whether the boxes [ax0, ax1) x [ay0, ay1) and [bx0, bx1) x [by0, by1)
// share a pixel: a copy within one surface whose source and destination
// share none reads the source where it lies.
bool Overlap(int64_t ax0, int64_t ay0, int64_t ax1, int64_t ay1, int64_t bx0, int64_t by0,
             int64_t bx1, int64_t by1) {
  return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

// One channel's share: v * a / 255, rounded to the nearest.
uint32_t Scale(uint32_t v, uint32_t a) { return (v * a + 127) / 255; }

// The platform's blend of a source pixel over a destination pixel, channel
// by channel, alpha (the top byte) included: the source is first scaled by
// the constant alpha; with per-pixel alpha (a premultiplied source) the
// destination keeps the share 1 - source alpha, else 1 - constant alpha.
uint32_t Blend(uint32_t src, uint32_t dst, uint32_t constant, bool perPixel) {
  uint32_t out = 0;
  const uint32_t srcAlpha = Scale(src >> 24, constant);
  const uint32_t keep = 255 - (perPixel ? srcAlpha : constant);
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = Scale((src >> shift) & 0xFF, constant), d = (dst >> shift) & 0xFF;
    out |= std::min<uint32_t>(s + Scale(d, keep), 255) << shift;
  }
  return out;
}

}  // namespace

// Cuts a copy down to the part inside both surfaces, then moves its pixels row by row. CopyPixels
// does no clipping, so r must lie within the rectangle ClipBlit returned.
Blit ClipBlit(const Surface& dest, int x, int y, int width, int height, const Surface& source,
              int sx, int sy) {
  // In 64 bits, so no coordinate overflows.
  int64_t dx = x, dy = y, sx0 = sx, sy0 = sy, w = width, h = height;
  if (w <= 0 || h <= 0) return {};
  // A negative start on either surface moves both starts on together: a = -3, b = 2, len = 10
  // become 0, 5 and 7, before the far limits shorten len.
  auto clip = [](int64_t& a, int64_t& b, int64_t& len, int64_t limA, int64_t limB) {
    int64_t lo = std::max<int64_t>({0, -a, -b});
    a += lo;
    b += lo;
    len -= lo;
    len = std::min({len, limA - a, limB - b});
  };
  clip(dx, sx0, w, dest.width, source.width);
  clip(dy, sy0, h, dest.height, source.height);
  if (w <= 0 || h <= 0) return {};
  return {{LONG(dx), LONG(dy), LONG(dx + w), LONG(dy + h)}, {LONG(sx0), LONG(sy0)}};
}

void CopyPixels(const Surface& dest, const Surface& source, const Blit& blit, const RECT& r) {
  // Whole rows of surfaces of one width lie one after the other: one copy.
  const LONG width = r.right - r.left;
  if (width == dest.width && width == source.width && dest.pixels != source.pixels) {
    std::memcpy(dest.Row(r.top), source.Row(int(blit.from.y + r.top - blit.to.top)),
                size_t(width) * size_t(r.bottom - r.top) * sizeof(uint32_t));
    return;
  }
  for (LONG row = r.top; row < r.bottom; ++row)
    std::memmove(
        dest.Row(row) + r.left,
        source.Row(int(blit.from.y + row - blit.to.top)) + blit.from.x + (r.left - blit.to.left),
        size_t(r.right - r.left) * sizeof(uint32_t));
}

bool ReadsNoSource(DWORD rop) { return !UsesSource(RopIndex(rop)); }

bool RopBlit(const Surface& dest, const Surface* source, const BrushState& brush, int x, int y,
             int width, int height, int sx, int sy, DWORD rop, RECT& changed) {
  changed = {};
  const uint8_t index = RopIndex(rop);
  const bool needsSource = UsesSource(index);
  if (needsSource && !source) return false;
  int64_t dx = x, dy = y, w = width, h = height, ssx = sx, ssy = sy;
  if (needsSource) {
    // The same negative size for both: the source runs the same way.
    if (w < 0) ssx += w + 1;
    if (h < 0) ssy += h + 1;
  }
  Normalize(dx, w);
  Normalize(dy, h);
  if (w == 0 || h == 0) return true;
  // Clipped to the destination and, with a source, to it as well.
  int64_t x0 = std::max<int64_t>(dx, 0), y0 = std::max<int64_t>(dy, 0);
  int64_t x1 = std::min<int64_t>(dx + w, dest.width), y1 = std::min<int64_t>(dy + h, dest.height);
  if (needsSource) {
    x0 = std::max(x0, dx - ssx), y0 = std::max(y0, dy - ssy);
    x1 = std::min(x1, dx - ssx + source->width), y1 = std::min(y1, dy - ssy + source->height);
  }
  if (x0 >= x1 || y0 >= y1) return true;
  const int64_t offX = ssx - dx, offY = ssy - dy;  // source = destination + offset
  const bool within = needsSource && source->pixels == dest.pixels;
  const bool patterned = UsesPattern(index);
  if (patterned && brush.style == BS_NULL) return true;
  changed = {LONG(x0), LONG(y0), LONG(x1), LONG(y1)};
  if (within && index == 0xCC) {
    // A copy within one surface: row by row away from the rows it reads,
    // each row's own overlap taken by memmove.
    const bool up = offY < 0;
    for (int64_t k = 0; k < y1 - y0; ++k) {
      const int64_t row = up ? y1 - 1 - k : y0 + k;
      std::memmove(dest.Row(int(row)) + x0, dest.Row(int(row + offY)) + x0 + offX,
                   size_t(x1 - x0) * sizeof(uint32_t));
    }
    return true;
  }
  std::vector<uint32_t> keep;
  Surface src = needsSource ? *source : Surface{};
  if (within && Overlap(x0, y0, x1, y1, x0 + offX, y0 + offY, x1 + offX, y1 + offY))
    src = RowsApart(*source, y0 + offY, y1 + offY, keep);
  const PatternTile tile(brush);
  const RopRows masks(index, tile, x0, !patterned);
  const StorePath path = WidestPath();
  for (int64_t row = y0; row < y1; ++row) {
    uint32_t* d = dest.Row(int(row)) + x0;
    if (!needsSource) {
      RopRun<false>(path, d, nullptr, masks.Row(row), x1 - x0);
      continue;
    }
    const uint32_t* s = src.Row(int(row + offY)) + offX + x0;
    if (index == 0xCC)
      std::memmove(d, s, size_t(x1 - x0) * sizeof(uint32_t));
    else
      RopRun<true>(path, d, s, masks.Row(row), x1 - x0);
  }
  return true;
}

bool StretchPixels(const Surface& dest, const Surface& source, const BrushState& brush,
                   const StretchArgs& a, RECT& changed) {
  changed = {};
  Lease<StretchScratch> lease(KeptStretch);
  StretchScratch& k = *lease;
  // Shrinking combines a run's pixels in these modes; enlarging, each run is
  // one pixel and they pick as COLORONCOLOR does.
  const bool combine = (a.mode == BLACKONWHITE || a.mode == WHITEONBLACK) && !a.keyed && !a.blend;
  // A keyed copy takes source pixels outside the source as black (and so
  // draws them, unless black is the key); other copies leave them out.
  const bool outsideBlack = a.keyed;
  if ((!k.across.Make(a.x, a.w, dest.width, a.sx, a.sw, source.width, true, combine) ||
       !k.down.Make(a.y, a.h, dest.height, a.sy, a.sh, source.height, false, combine)) &&
      !(outsideBlack && k.across.count > 0 && k.down.count > 0))
    return true;
  const AxisMap& ax = k.across;
  const AxisMap& dn = k.down;
  // Reading the destination's own rows: from a copy of the rows read.
  Surface src = source;
  if (source.pixels == dest.pixels) {
    int32_t lo, hi, left, right;  // the rows and columns read
    dn.Read(combine, lo, hi);
    if (hi < lo) return true;
    ax.Read(combine, left, right);
    if (Overlap(left, lo, right + 1, hi + 1, ax.from, dn.from, ax.from + ax.count,
                dn.from + dn.count))
      src = RowsApart(source, lo, hi + 1, k.copy);
  }
  const uint8_t index = RopIndex(a.rop);
  const bool patterned = !a.keyed && !a.blend && UsesPattern(index);
  if (patterned && brush.style == BS_NULL) return true;
  const uint32_t key = PixelOf(a.key & 0x00FFFFFF);
  // A copy that picks one pixel each and neither keys nor blends paints the
  // pixels whose picks lie inside the source, a box of them: [c0, c1) x
  // [r0, r1) of the maps' entries. A keyed one paints every pixel.
  const bool plain = !combine && !a.blend && !a.keyed;
  const int64_t c0 = plain ? ax.in0 : 0, c1 = plain ? ax.in1 : ax.count;
  const int64_t r0 = plain ? dn.in0 : 0, r1 = plain ? dn.in1 : dn.count;
  const RECT box{LONG(ax.from + c0), LONG(dn.from + r0), LONG(ax.from + c1), LONG(dn.from + r1)};
  // A plain or keyed copy (keyed, every pick inside): row by row, with no
  // choice a pixel; a plain row that takes the same source row as the one
  // above it is copied from it.
  if ((plain && index == 0xCC) || (a.keyed && !a.blend && ax.allInside && dn.allInside)) {
    const int32_t* picks = ax.pick.data() + c0;
    const int64_t n = c1 - c0;
    for (int64_t r = r0; r < r1; ++r) {
      uint32_t* d = dest.Row(int(dn.from + r)) + ax.from + c0;
      const uint32_t* line = src.Row(dn.pick[size_t(r)]);
      if (a.keyed) {
        for (int64_t c = 0; c < n; ++c) {
          const uint32_t v = line[picks[c]];
          if ((v & 0x00FFFFFF) != key) d[c] = v;
        }
      } else if (r > r0 && dn.pick[size_t(r)] == dn.pick[size_t(r - 1)]) {
        std::memcpy(d, d - dest.width, size_t(n) * sizeof(uint32_t));
      } else {
        for (int64_t c = 0; c < n; ++c) d[c] = line[picks[c]];
      }
    }
    changed = box;
    return true;
  }
  const PatternTile tile(brush);
  // Any other raster operation: each row's source pixels picked once into a
  // row of their own (kept while the rows below take the same source row),
  // then put through the operation as a blit's row is.
  if (plain) {
    const RopRows masks(index, tile, ax.from + c0, !patterned);
    const StorePath path = WidestPath();
    const int32_t* picks = ax.pick.data() + c0;
    const int64_t n = c1 - c0;
    k.line.resize(size_t(n));
    uint32_t* const line = k.line.data();
    for (int64_t r = r0; r < r1; ++r) {
      const int64_t row = dn.from + r;
      if (r == r0 || dn.pick[size_t(r)] != dn.pick[size_t(r - 1)]) {
        const uint32_t* s = src.Row(dn.pick[size_t(r)]);
        for (int64_t c = 0; c < n; ++c) line[c] = s[picks[c]];
      }
      RopRun<true>(path, dest.Row(int(row)) + ax.from + c0, line, masks.Row(row), n);
    }
    changed = box;
    return true;
  }
  const bool andRuns = a.mode == BLACKONWHITE;
  const RopRows masks(index, tile, 0, !patterned);
  int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
  for (int64_t r = 0; r < dn.count; ++r) {
    const int64_t row = dn.from + r;
    if (!combine && !outsideBlack && dn.pick[size_t(r)] < 0) continue;
    if (combine && dn.runFirst[size_t(r)] >= dn.runEnd[size_t(r)]) continue;
    uint32_t* d = dest.Row(int(row));
    const uint32_t* s = combine || dn.pick[size_t(r)] < 0 ? nullptr : src.Row(dn.pick[size_t(r)]);
    const RopRow& ops = masks.Row(row);
    bool painted = false;
    for (int64_t c = 0; c < ax.count; ++c) {
      const int64_t col = ax.from + c;
      uint32_t pixel;
      if (combine) {
        const int32_t c0 = ax.runFirst[size_t(c)], c1 = ax.runEnd[size_t(c)];
        if (c0 >= c1) continue;
        pixel = andRuns ? 0xFFFFFFFFu : 0u;
        for (int32_t sr = dn.runFirst[size_t(r)]; sr < dn.runEnd[size_t(r)]; ++sr) {
          const uint32_t* line = src.Row(sr);
          for (int32_t sc = c0; sc < c1; ++sc)
            pixel = andRuns ? pixel & line[sc] : pixel | line[sc];
        }
      } else {
        const int32_t sc = ax.pick[size_t(c)];
        if (outsideBlack && (sc < 0 || !s))
          pixel = 0;
        else if (sc < 0)
          continue;
        else
          pixel = s[sc];
      }
      if (a.keyed) {
        if ((pixel & 0x00FFFFFF) == key) continue;
        d[col] = pixel;
      } else if (a.blend) {
        d[col] = Blend(pixel, d[col], a.constantAlpha, a.perPixelAlpha);
      } else if (index == 0xCC) {
        d[col] = pixel;
      } else {
        d[col] = ops.At(col)(pixel, d[col]);
      }
      painted = true;
      left = std::min(left, col), right = std::max(right, col);
    }
    if (painted) top = std::min(top, row), bottom = std::max(bottom, row);
  }
  if (left <= right && top <= bottom)
    changed = {LONG(left), LONG(top), LONG(right + 1), LONG(bottom + 1)};
  return true;
}

}  // namespace tesselo::gdi
