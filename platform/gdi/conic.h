// The outline of an ellipse inscribed in a box of w x h pixels (both at
// least 3), as rows of its lower half: row k is box row h/2 + k, and box row
// h - 1 - (h/2 + k) of the upper half is its mirror image. The left half
// mirrors the right one about the box's middle (x -> w - 1 - x).
//
// In row k the outline's pixels on the right are the run RunStart(k) ..
// Right(k), and the ellipse's area spans w - 1 - Right(k) .. Right(k).
#pragma once

#include <cstdint>
#include <vector>

namespace gdi {

class EllipseHalf {
 public:
  EllipseHalf(int64_t w, int64_t h);

  int64_t Rows() const { return rows_; }
  // Box-relative x of the rightmost pixel of lower-half row k.
  int64_t Right(int64_t k) const;
  // Box-relative x of the outline run's first pixel in row k (its innermost).
  int64_t RunStart(int64_t k) const;
  // Whether every row is held: the outline can be walked from end to end.
  bool Whole() const { return !right_.empty(); }

 private:
  int64_t RightByFormula(int64_t k) const;

  int64_t w_, h_, rows_;
  std::vector<int64_t> right_;  // Right(k) of each row, when held
};

}  // namespace gdi
