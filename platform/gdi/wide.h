// Curved outlines with pens wider than one pixel.
//
// A wide pen draws an ellipse, a rounded box, an arc or a pie along the
// pixels its one-pixel outline would take: each step from one of them to the
// next is a wide line, so every pixel of the thin outline gets a round cap of
// the pen's width. A pie's two radii are wide lines too. All of a figure's
// wide lines are filled as one band (StrokeWideFigures), each pixel once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "polygon.h"
#include "scratch.h"
#include "surface.h"

namespace tesselo::gdi {

// The offsets of the corners of a wide line's body from the line's ends,
// for a line of (dx, dy) and a pen w wide: `out` on the side the normal
// points to the right (down, for a level line), `in` on the other. A level
// or plumb line's normal is w / 2 exactly. On a slanted one a coordinate
// exactly on a whole or half pixel counts as lying just beyond it, away
// from the line, and one just short of it (a line nearly level) as short of
// it: from h = floor(2 |c|), c the coordinate, the out side's is
// floor(h / 2) + 1 away from 0 and the in side's floor((h + 1) / 2).
void BodyOffsets(int64_t dx, int64_t dy, int64_t w, Point& out, Point& in);

// Strokes each figure's segments, one after another (and the segment back to
// its first point when `closed`), as wide lines, round-capped and joined: the
// union of a cap at every point and the body of every segment, each pixel
// stored once. True when the pen's colour now covers the whole surface.
bool StrokeWideFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                       bool closed);

// Gathers an outline's pixels in stroke order, then strokes them. Steps
// between two pixels that both lie beyond what the pen reaches of the
// surface are left out, the outline being cut there into separate strokes;
// so is a step to a pixel that does not touch the one before it (an outline
// walked only over the rows near the surface). Straight runs along a row or
// a column are kept as one line: a wide line covers every cap along it.
//
// Strokes only after everything is gathered, as one band.
class WideOutline {
 public:
  WideOutline(const Surface& s, const DrawState& st);

  // How many rows beyond the surface, on either side, a figure too large to
  // hold its outline whole walks, and how far along a run of the outline
  // pixels are taken: as far as the pen reaches, but at most kMaxRowReach,
  // so that the work stays bounded however wide the pen (a pen more than
  // twice that wide leaves out what those beyond would add).
  static constexpr int64_t kMaxRowReach = int64_t{1} << 16;
  int64_t RowReach() const { return reach_ < kMaxRowReach ? reach_ : kMaxRowReach; }

  // A sink for TraceOutline: the run's pixels, one after another (those
  // far from the surface passed over at once, however many).
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count);
  // The steps [lo, hi] of a run of `count` pixels from (x, y) that can
  // matter: those within RowReach() of the surface and the one on either
  // side of them. False when there are none.
  bool NearSteps(int64_t x, int64_t y, int dx, int dy, int64_t count, int64_t& lo,
                 int64_t& hi) const;
  // The next pixel of the outline.
  void Add(int64_t x, int64_t y);
  // A straight line from the last pixel to (x, y), which comes next
  // however far it lies (a pie's radius).
  void LineTo(int64_t x, int64_t y);
  // Strokes what was gathered; `closed` joins the last pixel to the first
  // when the two touch. Where the pen's colour comes to cover the whole
  // surface, the rest is skipped.
  void Stroke(bool closed);

 private:
  bool Near(int64_t x, int64_t y) const;
  void StartStroke();
  void Append(int64_t x, int64_t y);

  const Surface& s_;
  const DrawState& st_;
  int64_t reach_;
  bool seen_ = false;  // whether a pixel came
  bool cut_ = false;   // whether the last one was left out
  Point first_{0, 0}, last_{0, 0};  // the first and last to come, kept or not
  Lease<std::vector<Figure>> kept_;
  std::vector<Figure>& figures_;
  size_t count_ = 0;  // figures in use
};

}  // namespace tesselo::gdi
