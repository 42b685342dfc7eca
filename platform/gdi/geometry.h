// Points, rounding and wide products: the arithmetic the figures share.
//
// Figures take any 32-bit coordinates, and the points they derive (a
// rounded rectangle's corners, a wide line's body, a path's flattened
// curves) may lie well beyond them, so positions are 64-bit and the
// products of two positions are taken in 128 bits unless both factors are
// narrow enough for 64.
#pragma once

#include <cmath>
#include <cstdint>

namespace tesselo::gdi {

// A pixel position in whole pixels, y growing downwards.
struct Point {
  int64_t x, y;
};

// A position in pixels that need not be whole.
struct PointD {
  double x, y;
};

// Products of two 64-bit values.
using Wide = __int128;

// Values within (-kNarrowBound, kNarrowBound): a product of two of them, and the sum or
// difference of two such products, stays within 64 bits.
constexpr int64_t kNarrowBound = int64_t{1} << 31;
constexpr bool IsNarrow(int64_t v) { return v > -kNarrowBound && v < kNarrowBound; }

// The smallest integer not below p / q, for q > 0.
template <class T>
constexpr T CeilDiv(T p, T q) {
  const T d = p / q;
  return (p % q != 0 && p > 0) ? d + 1 : d;
}

// floor(v + 0.5), by conversion where it fits 62 bits: std::floor is a long
// sequence in a build for the baseline instruction set. The two agree: v +
// 0.5 is never -0 (x + 0.5 rounds -0.5 to +0), and a negative non-integer
// goes one down from its truncation.
inline double RoundHalfUp(double v) {
  constexpr double kFits = 4611686018427387904.0;  // 2^62
  const double w = v + 0.5;
  if (!(w > -kFits && w < kFits)) return std::floor(w);
  const double f = double(int64_t(w));
  return f - double(f > w);  // no branch: a coin toss for the predictor
}

}  // namespace tesselo::gdi
