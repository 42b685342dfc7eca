// Pen pixels: one-pixel strokes in the pen's dash pattern, and wide strokes.
#pragma once

#include "spans.h"
#include "surface.h"

namespace tesselo::gdi {

// Plots the pixels of one pen stroke in order, following the pen's dash
// pattern: "on" pixels in the pen colour, gaps in the background colour when
// the mode is opaque, untouched when transparent. Its pixels go through the
// stores of spans.h: one at a time, a solid level run as one run.
class PenPlotter {
 public:
  // Every dash pattern repeats after this many pixels.
  static constexpr int kPeriod = 24;

  PenPlotter(const Surface& s, const DrawState& st);
  // False for the null pen: nothing is plotted.
  bool Draws() const { return draws_; }
  void Plot(int64_t x, int64_t y) {
    if (draws_ && s_.Contains(x, y)) PlotInside(s_.Row(int(y)) + x);
    Step();
  }
  // Plots count pixels of the stroke on the surface, at the pointers that
  // next() returns one after the other.
  template <class Next>
  void PlotEach(int64_t count, Next next);
  // Plots count pixels from (x, y), stepping by (dx, dy) each in -1..1; the
  // ones off the surface are skipped in the pattern without being visited.
  void PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count);
  // Skips n pixels of the pattern without plotting them.
  void Advance(int64_t n);
  // Starts the dash pattern afresh.
  void Restart() { phase_ = 0; }
  // Whether every pixel is stored as it is in the pen's colour (a solid pen
  // in the copy mode): its pixels may then go as runs, whatever their
  // place in the pattern. The colour is Colour().
  bool SolidCopy() const { return draws_ && mix_ == R2_COPYPEN && onMask_ == (1u << kPeriod) - 1; }
  uint32_t Colour() const { return on_; }

 private:
  void Step() { phase_ = phase_ == kPeriod - 1 ? 0 : phase_ + 1; }
  void PlotInside(uint32_t* p) const {
    const bool on = (onMask_ >> phase_) & 1;
    if (!on && !opaque_) return;
    if (mixes_)
      *p = Mixed(on ? onMix_ : offMix_, *p);
    else
      StorePixel(p, on ? on_ : off_, mix_);
  }
  // The loop of PlotEach with one way of storing a pixel: store(p, on)
  // stores the pen's colour (on) or its gaps' (not on).
  template <class Next, class Store>
  void PlotWith(int64_t count, Next& next, Store store);

  const Surface& s_;
  uint32_t on_, off_;
  bool opaque_, draws_;
  uint32_t onMask_;  // bit i: pixel i of the period is "on"
  int64_t phase_ = 0;
  int mix_ = ActiveMix;  // the mix mode in force when the stroke began
  // Whether mix_ is one of the 16 modes other than R2_COPYPEN, and then its
  // effect with the pen's colour and with the gaps'.
  bool mixes_ = false;
  PixelMix onMix_{}, offMix_{};
};

// Strokes the straight segment from (x0, y0) to (x1, y1), its end left out,
// as a one-pixel line: the pattern goes on over the steps that miss the
// surface, and the work is bounded by the surface's size.
void StrokeSteps(const Surface& s, PenPlotter& pen, int64_t x0, int64_t y0, int64_t x1,
                 int64_t y1);
// The same, segments of no step or one (most of a fine outline's, whose
// points repeat or touch) taken here: nothing, or the start pixel.
inline void StrokeSegment(const Surface& s, PenPlotter& pen, int64_t x0, int64_t y0, int64_t x1,
                          int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) return pen.Plot(x0, y0);
  StrokeSteps(s, pen, x0, y0, x1, y1);
}

// A pen's width in pixels: 1 for widths -1 to 1.
int64_t PenWidthOf(const PenState& pen);

// How far an inside-frame pen wider than one pixel moves the outline of a
// figure by corners in from the figure's box, so that all the pen draws lies
// inside it: the left and top edges by `near`, the right and bottom by `far`
// (half the width, the odd pixel of an even width going to the near
// side). Both 0 for every other pen.
struct FrameInset {
  int64_t near = 0, far = 0;
  bool Any() const { return near != 0 || far != 0; }
};
FrameInset InsetOf(const PenState& pen);
// Strokes the segment from (x0, y0) to (x1, y1), both ends drawn, with the
// state's pen wider than one pixel: solid, round-capped. True when the pen's
// colour now covers the whole surface, so that the rest of the same stroke
// can change nothing: however wide the pen, a stroke's work stays bounded.
bool StrokeWideSegment(const Surface& s, const DrawState& st, int64_t x0, int64_t y0, int64_t x1,
                       int64_t y1);

// The loop keeps the pattern and colours in locals: pixel stores could
// otherwise alias them and force a reload each pixel.
template <class Next, class Store>
void PenPlotter::PlotWith(int64_t count, Next& next, Store store) {
  const uint32_t mask = onMask_;
  if (mask == (1u << kPeriod) - 1) {
    for (int64_t i = 0; i < count; ++i) store(next(), true);
    return;
  }
  const bool opaque = opaque_;
  int64_t phase = phase_;
  for (int64_t i = 0; i < count; ++i) {
    uint32_t* p = next();
    const bool on = (mask >> phase) & 1;
    if (on || opaque) store(p, on);
    phase = phase == kPeriod - 1 ? 0 : phase + 1;
  }
  phase_ = phase;
}

template <class Next>
void PenPlotter::PlotEach(int64_t count, Next next) {
  if (count <= 0) return;
  if (!draws_) {
    Advance(count);
    return;
  }
  const uint32_t on = on_, off = off_;
  if (mix_ == R2_COPYPEN) {
    PlotWith(count, next, [on, off](uint32_t* p, bool isOn) { *p = isOn ? on : off; });
  } else if (mixes_) {
    const PixelMix onMix = onMix_, offMix = offMix_;
    PlotWith(count, next,
             [onMix, offMix](uint32_t* p, bool isOn) { *p = Mixed(isOn ? onMix : offMix, *p); });
  } else {
    PlotWith(count, next, [on, off](uint32_t* p, bool isOn) { StoreMixedPixel(p, isOn ? on : off); });
  }
}

}  // namespace tesselo::gdi
