// The edge walker: a straight edge of a filled figure, stepped down row by
// row. Polygons, pies, wedges and the bodies of wide lines all find their
// rows' spans with it.
//
// Pixel centres lie at whole coordinates. At row y an edge from its upper
// end a to its lower end b crosses at a.x + (y - a.y) * dx / dy, kept as
// q + rest / dy with 0 <= rest < dy, so the first pixel column on or right
// of the crossing is q, or q + 1 when rest > 0. An edge counts for the rows
// from its upper end to one short of its lower end; a row takes the pixels
// from one crossing's column up to, not including, the next one's.
//
// Ends may lie anywhere in 64-bit space: the first crossing is worked out
// in 128 bits where it must be, and one far beyond the surface is held at
// 2^62, where only its side matters.
#pragma once

#include <algorithm>
#include <cstdint>

#include "geometry.h"

namespace tesselo::gdi {

struct EdgeWalker {
  int64_t q = 0, rest = 0, dy = 1, stepQ = 0, stepRest = 0;

  // Starts at row `row` (a.y <= row < b.y) of the edge from a down to b.
  void Start(Point a, Point b, int64_t row) {
    dy = b.y - a.y;
    const int64_t dx = b.x - a.x;
    const int64_t down = row - a.y;
    // An edge a row high (most of a figure traced pixel by pixel) needs no
    // division at all; one that starts at its top crosses there.
    if (dy == 1) {
      q = a.x, rest = 0, stepQ = dx, stepRest = 0;
      return;
    }
    stepQ = dx / dy;
    stepRest = dx % dy;
    if (stepRest < 0) stepRest += dy, --stepQ;
    if (down == 0) {
      q = a.x, rest = 0;
      return;
    }
    if (IsNarrow(a.x) && IsNarrow(dy) && IsNarrow(dx) && IsNarrow(down)) {
      const int64_t num = a.x * dy + down * dx;
      q = num / dy, rest = num % dy;
      if (rest < 0) rest += dy, --q;
      return;
    }
    const Wide num = Wide(a.x) * dy + Wide(down) * dx;
    Wide wq = num / dy, wr = num % dy;
    if (wr < 0) wr += dy, --wq;
    constexpr Wide kFar = Wide(1) << 62;
    q = int64_t(std::clamp(wq, -kFar, kFar));
    rest = int64_t(wr);
  }

  // The first column on or right of the crossing of the current row.
  // Without branches: which way a row goes is hard to foresee.
  int64_t Column() const { return q + (rest > 0); }
  // On to the next row.
  void Down() {
    rest += stepRest;
    const bool carry = rest >= dy;
    q += stepQ + carry;
    rest -= carry ? dy : 0;
  }
};

}  // namespace tesselo::gdi
