// Flood fills, 4-connected, in border and surface modes.
//
// The area is found first, as spans marked in a mask of the surface, and only
// then painted with the brush: a hatched brush's colours never feed back into
// the search. The search is a scanline fill with an explicit stack of row
// ranges, so its work and memory are bounded by the surface's area; a row is
// not scanned again where the span it was reached from already covers it.
#include <algorithm>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "brush.h"
#include "color.h"
#include "raster.h"

namespace tesselo::gdi {
namespace {

// The first x in [from, limit) whose pixel equals `pixel` (equal true) or
// differs from it (equal false); limit when there is none. Four pixels a step
// where the processor has 16-byte compares.
// Only the colour counts: an image's pixels carry their alpha in the top byte.
constexpr uint32_t kColour = 0x00FFFFFF;

int FindPixel(const uint32_t* row, int from, int limit, uint32_t pixel, bool equal) {
  int x = from;
#ifdef __SSE2__
  const __m128i want = _mm_set1_epi32(int(pixel)), colour = _mm_set1_epi32(int(kColour));
  for (; x + 4 <= limit; x += 4) {
    const __m128i got = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), colour);
    int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(got, want)));
    if (!equal) hits ^= 0xF;
    if (hits) return x + __builtin_ctz(unsigned(hits));
  }
#endif
  for (; x < limit; ++x)
    if (((row[x] & kColour) == pixel) == equal) return x;
  return limit;
}

struct Span {
  int y, x0, x1;  // inclusive
};

// Marks of the pixels a fill has taken, kept from fill to fill by each thread
// that fills (owned by it): a pixel is taken when its mark equals the fill's
// stamp, so a new fill needs a new stamp, not cleared marks; they are cleared
// once every 255 fills. Surfaces of more pixels than kReusedMarks get marks of
// their own for the one fill.
struct Marks {
  std::vector<unsigned char> marks;
  unsigned char stamp = 0;
};
thread_local Marks ReusedMarks;  // used by one AreaFinder at a time: a fill draws no other fill
constexpr size_t kReusedMarks = size_t{1} << 22;

// A row range still to scan: row y over [x0, x1], reached from the span
// [px0, px1] of row y - dir, whose pixels are in the area already.
struct Pending {
  int y, x0, x1;
  int dir;  // +1 down, -1 up, 0 for the seed
  int px0, px1;
};

// The connected area around a seed, as the spans that make it up.
class AreaFinder {
 public:
  AreaFinder(const Surface& s, uint32_t pixel, bool border)
      : s_(s), pixel_(pixel), border_(border) {
    const size_t pixels = size_t(s.width) * size_t(s.height);
    if (pixels > kReusedMarks) {
      own_.assign(pixels, 0);
      seen_ = own_.data();
      stamp_ = 1;
      return;
    }
    Marks& m = ReusedMarks;
    if (m.marks.size() < pixels) {
      m.marks.assign(pixels, 0);
      m.stamp = 0;
    }
    if (++m.stamp == 0) {  // every stamp used: clear the marks once
      std::fill(m.marks.begin(), m.marks.end(), 0);
      m.stamp = 1;
    }
    seen_ = m.marks.data();
    stamp_ = m.stamp;
  }

  bool Inside(int x, int y) const {
    size_t at = size_t(y) * size_t(s_.width) + size_t(x);
    return seen_[at] != stamp_ && (((s_.pixels[at] & kColour) == pixel_) != border_);
  }

  const std::vector<Span>& Find(int x, int y) {
    pending_.push_back({y, x, x, 0, 0, -1});
    while (!pending_.empty()) {
      Pending range = pending_.back();
      pending_.pop_back();
      ScanRange(range);
    }
    return spans_;
  }

 private:
  // Takes every run of inside pixels that meets [x0, x1] on row y, whole. The
  // row onward (y + dir) is queued over each run; the row it came from only
  // where the run reaches past the span it came from, since the rest of that
  // row is in the area already.
  //
  // A run of the area's colour is either all seen or not seen at all: a span
  // is taken whole, so an unseen pixel next to a seen one of the same run
  // cannot be. So only a run's first pixel needs the mask.
  void ScanRange(const Pending& range) {
    const int y = range.y;
    const uint32_t* row = s_.Row(y);
    unsigned char* seen = seen_ + size_t(y) * size_t(s_.width);
    const uint32_t pixel = pixel_;
    const bool border = border_;
    const int width = s_.width;
    auto match = [row, pixel, border](int x) { return ((row[x] & kColour) == pixel) != border; };
    for (int x = range.x0; x <= range.x1; ++x) {
      // The next pixel of the area's colour, and the end of its run.
      x = FindPixel(row, x, range.x1 + 1, pixel, !border);
      if (x > range.x1) break;
      const int b = FindPixel(row, x + 1, width, pixel, border) - 1;
      if (seen[x] == stamp_) {
        x = b + 1;
        continue;
      }
      int a = x;
      while (a > 0 && match(a - 1)) --a;
      std::fill(seen + a, seen + b + 1, stamp_);
      spans_.push_back({y, a, b});
      if (range.dir == 0) {
        Queue(y - 1, a, b, -1, a, b);
        Queue(y + 1, a, b, +1, a, b);
      } else {
        Queue(y + range.dir, a, b, range.dir, a, b);
        if (a < range.px0) Queue(y - range.dir, a, range.px0 - 1, -range.dir, a, b);
        if (b > range.px1) Queue(y - range.dir, range.px1 + 1, b, -range.dir, a, b);
      }
      x = b + 1;
    }
  }

  void Queue(int y, int x0, int x1, int dir, int px0, int px1) {
    if (y >= 0 && y < s_.height) pending_.push_back({y, x0, x1, dir, px0, px1});
  }

  const Surface& s_;
  uint32_t pixel_;
  bool border_;
  unsigned char* seen_;  // a mark a pixel: stamp_ when taken
  unsigned char stamp_;
  std::vector<unsigned char> own_;  // the marks of a surface too large to reuse them
  std::vector<Pending> pending_;
  std::vector<Span> spans_;
};

}  // namespace

bool FloodFill(const Surface& s, const DrawState& st, int x, int y, COLORREF color, UINT mode,
               RECT* painted) {
  if (painted) *painted = {0, 0, 0, 0};
  if (mode != FLOODFILLBORDER && mode != FLOODFILLSURFACE) return false;
  if (!s.Contains(x, y)) return false;
  AreaFinder finder(s, FloodFillPixel(color), mode == FLOODFILLBORDER);
  if (!finder.Inside(x, y)) return false;
  RECT bounds{x, y, x + 1, y + 1};
  for (const Span& span : finder.Find(x, y)) {
    FillSpan(s, st.brush, span.y, span.x0, span.x1 + 1);
    bounds.left = std::min<LONG>(bounds.left, span.x0);
    bounds.right = std::max<LONG>(bounds.right, span.x1 + 1);
    bounds.top = std::min<LONG>(bounds.top, span.y);
    bounds.bottom = std::max<LONG>(bounds.bottom, span.y + 1);
  }
  if (painted) *painted = bounds;
  return true;
}

}  // namespace tesselo::gdi
