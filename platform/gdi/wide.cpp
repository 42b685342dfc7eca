// Lines with pens wider than one pixel.
//
// A wide line is the union of its body and two round caps, all in the pen's
// colour (a wide pen draws every style solid). Each cap is the filled
// ellipse of a w x w box whose middle pixel is the end point (the box starts
// w / 2 pixels above and left of it), so that an even width puts the end
// point just right of and below the middle. The end point is drawn too, and
// a line of no length is its one cap.
//
// The body is a four-cornered polygon with whole-pixel corners, pixel
// coordinates naming pixel centres: the two end points moved out to either
// side along the line's normal of length w / 2. On the side the normal points
// to the right (down, for a level line) each of its coordinates is rounded
// away from 0; on the other side to the nearest whole number, halves upwards.
// On a slanted line a coordinate exactly on a whole or half pixel counts as
// lying just beyond it, away from the line, and one short of it by however
// little (a line nearly level or plumb) as short of it: the coordinates are
// worked out exactly.
// A row y takes the pixels from the first column not left of the polygon's
// left edge up to, not including, the first not left of its right edge, an
// edge counting for the rows from its upper end to just above its lower one.
//
// Several wide lines in a row (a stroke) are one band: each row of the
// surface takes the runs of every cap and body that covers it, merged, and
// stores each pixel once; a row whose runs repeat on the rows after it (the
// sides of a rectangle, a level line) is stored with them as one box. A line
// alone is merged the same way, without the band's bookkeeping.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wide.h"

#include "conic.h"
#include "edges.h"
#include "geometry.h"
#include "pen.h"
#include "raster.h"
#include "scratch.h"
#include "spans.h"

namespace tesselo::gdi {
namespace {

int64_t RoundAway(double v) { return int64_t(v < 0 ? -std::ceil(-v) : std::ceil(v)); }
int64_t RoundNearest(double v) { return int64_t(RoundHalfUp(v)); }

// floor(a w / L) for L = sqrt(dx^2 + dy^2), a <= L: how many half pixels the
// normal of length w / 2 spans along the axis across which the line extends
// a pixels. Exact (by the largest t with t^2 L^2 <= (a w)^2) wherever the
// products fit in 128 bits, as they do for lines whose extents and width
// stay under 2^31; beyond that in long double.
int64_t HalfPixelsAcross(int64_t a, int64_t w, int64_t dx, int64_t dy) {
  const long double halves =
      (long double)a * w / std::sqrt((long double)dx * dx + (long double)dy * dy);
  int64_t t = int64_t(halves);
  constexpr int64_t kExact = int64_t{1} << 31;
  if (a < kExact && w < kExact && std::abs(dx) < kExact && std::abs(dy) < kExact) {
    using U = unsigned __int128;
    const U aw = U(uint64_t(a * w)), aw2 = aw * aw;
    const U l2 = U(uint64_t(dx * dx)) + U(uint64_t(dy * dy));
    while (t > 0 && U(uint64_t(t)) * U(uint64_t(t)) * l2 > aw2) --t;
    while (U(uint64_t(t + 1)) * U(uint64_t(t + 1)) * l2 <= aw2) ++t;
  }
  return t;
}

}  // namespace

void BodyOffsets(int64_t dx, int64_t dy, int64_t w, Point& out, Point& in) {
  if (dx == 0 || dy == 0) {
    const double half = double(w) / 2;
    double nx = dy == 0 ? 0 : (dy > 0 ? -half : half), ny = dx == 0 ? 0 : (dx > 0 ? half : -half);
    if (nx < 0 || (nx == 0 && ny < 0)) nx = -nx, ny = -ny;  // the normal to the right
    out = {RoundAway(nx), RoundAway(ny)}, in = {RoundNearest(-nx), RoundNearest(-ny)};
    return;
  }
  // The normal (-dy, dx) or (dy, -dx), whichever points right.
  const int64_t sy = dy < 0 ? (dx > 0 ? 1 : -1) : (dx > 0 ? -1 : 1);
  const int64_t hx = HalfPixelsAcross(std::abs(dy), w, dx, dy);
  const int64_t hy = HalfPixelsAcross(std::abs(dx), w, dx, dy);
  out = {hx / 2 + 1, sy * (hy / 2 + 1)};
  in = {-((hx + 1) / 2), -sy * ((hy + 1) / 2)};
}

namespace {

// Caps narrower than this cover no surface of more than one pixel
// (CapCoversSurface wants them two pixels clear of the outline).
constexpr int64_t kCoveringWidth = 9;

// Whether the filled ellipse of the w x w box at (l, t) holds every pixel of
// the surface: each corner pixel's centre lies inside its circle, two pixels
// clear of the outline (well beyond any rounding of its rows).
bool CapCoversSurface(const Surface& s, int64_t l, int64_t t, int64_t w) {
  const long double r = (w - 1) / 2.0L, cx = l + r, cy = t + r;
  if (r < 4) return false;
  const long double inner = (r - 2) * (r - 2);
  for (long double px : {0.0L, s.width - 1.0L})
    for (long double py : {0.0L, s.height - 1.0L})
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > inner) return false;
  return true;
}

// The caps' rows: those of the filled ellipse of a w x w box, kept for the
// last width by each thread.
struct LastCap {
  int64_t w = 0;
  std::optional<EllipseHalf> half;
};
thread_local Reusable<LastCap> LastCaps;  // lent by a Lease: one holder at a time

// A cap's row r: the box-relative columns [from, to). The filled ellipse
// with its outline covers the ellipse's whole area in each row, one run: for
// w of 3 and more the columns w - 1 - Right(k) to Right(k) of the row's
// half-row k; a 2 x 2 box is all four pixels.
class CapRows {
 public:
  CapRows(LastCap& last, int64_t w) : w_(w) {
    if (w < 3) return;
    if (!last.half)
      last.half.emplace(w, w);
    else if (last.w != w)
      last.half->Reset(w, w);
    last.w = w;
    half_ = &*last.half;
  }
  void Row(int64_t r, int64_t& from, int64_t& to) const {
    if (!half_) {
      from = 0, to = w_;
      return;
    }
    const int64_t k = r >= w_ / 2 ? r - w_ / 2 : w_ - 1 - r - w_ / 2;
    const int64_t right = half_->Right(k);
    from = w_ - 1 - right, to = right + 1;
  }

 private:
  int64_t w_;
  const EllipseHalf* half_ = nullptr;
};

// A slanted body: a parallelogram whose edges are walked down the rows from
// the first row it is asked for.
struct SlantedBody {
  struct Side {
    Point a{0, 0}, b{0, 0};  // a above b
    int64_t from = 0;        // the first row walked
    EdgeWalker walk;
  };
  Side edges[4];
  int edgeCount = 0;
  bool started = false;

  explicit SlantedBody(const Point (&q)[4]) {
    for (int i = 0; i < 4; ++i) {
      Point e0 = q[i], e1 = q[(i + 1) % 4];
      if (e0.y == e1.y) continue;
      if (e0.y > e1.y) std::swap(e0, e1);
      edges[edgeCount++] = {e0, e1, 0, {}};
    }
  }
  // Its run on row y, [left, right); false when it has none. Rows are asked
  // for in order, each once, from the first on.
  bool Row(int64_t y, int64_t& left, int64_t& right) {
    if (!started) {
      started = true;
      for (int i = 0; i < edgeCount; ++i) {
        Side& e = edges[i];
        e.from = std::max(e.a.y, y);
        if (e.from < e.b.y) e.walk.Start(e.a, e.b, e.from);
      }
    }
    left = std::numeric_limits<int64_t>::max(), right = std::numeric_limits<int64_t>::min();
    int crossings = 0;
    for (int i = 0; i < edgeCount; ++i) {
      Side& e = edges[i];
      if (y < e.from || y >= e.b.y) continue;
      const int64_t x = e.walk.Column();
      e.walk.Down();
      left = std::min(left, x), right = std::max(right, x), ++crossings;
    }
    return crossings >= 2 && left < right;
  }
};

// The body of a diagonal step of one pixel, from (0, 0) to (1, 1) or to
// (1, -1), row by row: row top + i runs [rows[i].first, rows[i].second).
// Every diagonal step of an outline is one of the two, moved. A band keeps
// them only while they have at most kDiagonalRowsKept rows, or no more than
// the surface has: a pen wider still (up to 2^31) walks each diagonal step
// as a slanted body instead, the same pixels, so that what a band keeps
// goes with the surface and the stroke, never the pen.
constexpr int64_t kDiagonalRowsKept = int64_t{1} << 16;
struct DiagonalRows {
  bool made = false;
  int64_t top = 0;
  std::vector<std::pair<int64_t, int64_t>> rows;
};

// What one vertex of a stroke adds to the band: its cap, and the body of the
// segment from the vertex before it, if any. Its rows are those of the two
// caps, which hold the body's.
struct Piece {
  int64_t top = 0, bottom = 0;  // the rows [top, bottom) it may cover
  Point cap{0, 0};              // the cap's middle pixel
  // The body: none; a box [bx0, bx1) x [by0, by1) along the axes (a level or
  // plumb segment's); a diagonal step's rows moved to (bx0, by0), `index`
  // telling which; or slanted body `index`.
  enum class Body : uint8_t { None, Box, Diagonal, Slanted } body = Body::None;
  uint32_t index = 0;
  int64_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
};

// The union of a wide pen's caps and bodies along strokes, filled row by row:
// each row of the surface takes the runs of the pieces that cover it, merged,
// so that every pixel is stored once and the work goes with the rows the
// band covers, not with the caps' areas.
// What a band works in, kept by each thread from band to band.
struct BandScratch {
  std::vector<Piece> pieces;
  std::vector<SlantedBody> slanted;
  DiagonalRows diagonals[2];
  std::vector<std::pair<int64_t, int64_t>> runs;
  std::vector<uint32_t> byRow, active, next, starts;
};
thread_local Reusable<BandScratch> BandScratches;  // lent by a Lease: one holder at a time

class WideBand {
 public:
  WideBand(const Surface& s, const DrawState& st)
      : s_(s),
        w_(PenWidthOf(st.pen)),
        color_(PixelOf(st.pen.color)),
        caps_(LastCaps),
        rows_(*caps_, w_),
        scratch_(BandScratches),
        pieces_(scratch_->pieces),
        runs_(scratch_->runs) {
    pieces_.clear();
    scratch_->slanted.clear();
    scratch_->diagonals[0].made = scratch_->diagonals[1].made = false;
  }

  // A stroke's vertices, one after another; Begin starts a new stroke.
  void Begin() { previous_ = false; }
  void Add(Point v);
  // Fills the band; true when a cap covers the whole surface, which is then
  // all in the pen's colour.
  bool Fill();

 private:
  void Interval(Piece& p, int64_t y);
  int64_t Steady(const Piece& p, int64_t y);
  void Collect(int64_t from, int64_t to);
  void UnitOffsets(int64_t dx, int64_t dy, Point& out, Point& in);
  const DiagonalRows& Diagonal(int which) {
    const DiagonalRows& d = scratch_->diagonals[which];
    return d.made ? d : MakeDiagonal(which);
  }
  const DiagonalRows& MakeDiagonal(int which);
  bool KeepsDiagonal(int64_t dy);

  const Surface& s_;
  int64_t w_;
  uint32_t color_;
  Lease<LastCap> caps_;
  CapRows rows_;
  bool previous_ = false;
  Point last_{0, 0};
  // BodyOffsets of the steps of one pixel, by (dx + 1) * 3 + dy + 1.
  Point unitOut_[9], unitIn_[9];
  bool unitKnown_[9] = {};
  bool covers_ = false;
  Lease<BandScratch> scratch_;
  std::vector<Piece>& pieces_;
  std::vector<std::pair<int64_t, int64_t>>& runs_;  // a row's runs, as they come
  bool open_ = false;                               // whether the last run may grow
};

void WideBand::UnitOffsets(int64_t dx, int64_t dy, Point& out, Point& in) {
  const int k = int((dx + 1) * 3 + dy + 1);
  if (!unitKnown_[k]) {
    BodyOffsets(dx, dy, w_, unitOut_[k], unitIn_[k]);
    unitKnown_[k] = true;
  }
  out = unitOut_[k], in = unitIn_[k];
}

// Whether the rows of the diagonal step from (0, 0) to (1, dy) are kept for
// the band (see DiagonalRows).
bool WideBand::KeepsDiagonal(int64_t dy) {
  Point out, in;
  UnitOffsets(1, dy, out, in);
  const int64_t rows = std::abs(out.y - in.y) + 1;  // as MakeDiagonal counts them
  return rows <= std::max<int64_t>(kDiagonalRowsKept, s_.height);
}

const DiagonalRows& WideBand::MakeDiagonal(int which) {
  DiagonalRows& d = scratch_->diagonals[which];
  d.made = true;
  const int64_t dy = which == 0 ? 1 : -1;
  Point out, in;
  UnitOffsets(1, dy, out, in);
  const Point q[4] = {out, {1 + out.x, dy + out.y}, {1 + in.x, dy + in.y}, in};
  int64_t top = q[0].y, bottom = q[0].y;
  for (const Point& c : q) top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  d.top = top;
  d.rows.assign(size_t(bottom - top), {0, 0});
  SlantedBody body(q);
  for (int64_t y = top; y < bottom; ++y) {
    int64_t left, right;
    if (body.Row(y, left, right)) d.rows[size_t(y - top)] = {left, right};
  }
  return d;
}

void WideBand::Add(Point v) {
  const bool body = previous_ && (v.x != last_.x || v.y != last_.y);
  if (previous_ && !body) return;  // the same point again adds nothing
  const Point a = last_;
  previous_ = true, last_ = v;
  const int64_t capTop = v.y - w_ / 2;
  int64_t top = capTop, bottom = capTop + w_;
  if (body) top = std::min(top, a.y - w_ / 2), bottom = std::max(bottom, a.y - w_ / 2 + w_);
  // Pieces that miss the surface's rows add nothing.
  if (bottom <= 0 || top >= s_.height) return;
  Piece& p = pieces_.emplace_back();
  p.cap = v, p.top = top, p.bottom = bottom;
  const int64_t l = v.x - w_ / 2;
  if (w_ >= kCoveringWidth && l < s_.width && l + w_ > 0 && CapCoversSurface(s_, l, capTop, w_))
    covers_ = true;
  if (!body) return;
  const int64_t dx = v.x - a.x, dy = v.y - a.y;
  const bool unit = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
  if (unit && dx != 0 && dy != 0 && KeepsDiagonal(dx * dy)) {
    // A diagonal step: the rows of the step from its left end.
    p.body = Piece::Body::Diagonal;
    p.index = (dx > 0) == (dy > 0) ? 0 : 1;
    const Point from = dx > 0 ? a : v;
    p.bx0 = from.x, p.by0 = from.y;
    return;
  }
  Point out, in;
  if (unit)
    UnitOffsets(dx, dy, out, in);
  else
    BodyOffsets(dx, dy, w_, out, in);
  const Point q[4] = {{a.x + out.x, a.y + out.y}, {v.x + out.x, v.y + out.y},
                      {v.x + in.x, v.y + in.y}, {a.x + in.x, a.y + in.y}};
  if (dx == 0 || dy == 0) {
    p.body = Piece::Body::Box;
    p.bx0 = std::min(q[0].x, q[2].x), p.bx1 = std::max(q[0].x, q[2].x);
    p.by0 = std::min(q[0].y, q[2].y), p.by1 = std::max(q[0].y, q[2].y);
    return;
  }
  p.body = Piece::Body::Slanted;
  p.index = uint32_t(scratch_->slanted.size());
  scratch_->slanted.emplace_back(q);
  p.by0 = q[0].y, p.by1 = q[0].y;
  for (const Point& c : q) p.by0 = std::min(p.by0, c.y), p.by1 = std::max(p.by1, c.y);
}

// Takes the run [from, to) into the row's runs: a run that meets the last
// one (as the runs of neighbouring pieces do) widens it.
inline void WideBand::Collect(int64_t from, int64_t to) {
  if (from >= to) return;
  if (open_) {
    auto& last = runs_.back();
    if (from <= last.second && to >= last.first) {
      last.first = std::min(last.first, from), last.second = std::max(last.second, to);
      return;
    }
  }
  runs_.push_back({from, to});
  open_ = true;
}

// The piece's runs on row y, handed to Collect.
void WideBand::Interval(Piece& p, int64_t y) {
  const int64_t r = y - (p.cap.y - w_ / 2);
  if (r >= 0 && r < w_) {
    int64_t from, to;
    rows_.Row(r, from, to);
    const int64_t l = p.cap.x - w_ / 2;
    Collect(l + from, l + to);
  }
  switch (p.body) {
    case Piece::Body::None: break;
    case Piece::Body::Box:
      if (y >= p.by0 && y < p.by1) Collect(p.bx0, p.bx1);
      break;
    case Piece::Body::Diagonal: {
      const DiagonalRows& d = Diagonal(int(p.index));
      const int64_t i = y - p.by0 - d.top;
      if (i >= 0 && i < int64_t(d.rows.size()))
        Collect(p.bx0 + d.rows[size_t(i)].first, p.bx0 + d.rows[size_t(i)].second);
      break;
    }
    case Piece::Body::Slanted: {
      int64_t left, right;
      if (scratch_->slanted[p.index].Row(y, left, right)) Collect(left, right);
      break;
    }
  }
}

// The first row after y on which the piece's runs may differ from row y's:
// rows outside its cap's and body's rows, and inside a box, repeat.
int64_t WideBand::Steady(const Piece& p, int64_t y) {
  int64_t until = p.bottom;
  auto rows = [&](int64_t from, int64_t to) {
    if (y < from)
      until = std::min(until, from);
    else if (y < to)
      until = y + 1;
  };
  const int64_t capTop = p.cap.y - w_ / 2;
  rows(capTop, capTop + w_);
  switch (p.body) {
    case Piece::Body::None: break;
    case Piece::Body::Box:
      if (y < p.by0)
        until = std::min(until, p.by0);
      else if (y < p.by1)
        until = std::min(until, p.by1);
      break;
    case Piece::Body::Diagonal: {
      const DiagonalRows& d = Diagonal(int(p.index));
      rows(p.by0 + d.top, p.by0 + d.top + int64_t(d.rows.size()));
      break;
    }
    case Piece::Body::Slanted: rows(p.by0, p.by1); break;
  }
  return until;
}

bool WideBand::Fill() {
  if (covers_) {
    FillSolidBox(s_, 0, 0, s_.width, s_.height, color_);
    return true;
  }
  if (pieces_.empty()) return false;
  // The pieces by their first row on the surface, in stroke order among
  // those of one row; the active ones, in stroke order, row by row.
  std::vector<uint32_t>* const byRow = &scratch_->byRow;
  std::vector<uint32_t>* const active = &scratch_->active;
  std::vector<uint32_t>* const next = &scratch_->next;
  auto firstRow = [&](uint32_t i) { return std::max<int64_t>(pieces_[i].top, 0); };
  // Counted into their rows (every piece's first row lies on the surface).
  std::vector<uint32_t>& starts = scratch_->starts;
  starts.assign(size_t(s_.height) + 1, 0);
  for (uint32_t i = 0; i < pieces_.size(); ++i) ++starts[size_t(firstRow(i)) + 1];
  for (size_t y = 1; y < starts.size(); ++y) starts[y] += starts[y - 1];
  byRow->resize(pieces_.size());
  for (uint32_t i = 0; i < pieces_.size(); ++i) (*byRow)[starts[size_t(firstRow(i))]++] = i;
  active->clear();
  size_t entering = 0;
  for (int64_t y = firstRow((*byRow)[0]); y < s_.height;) {
    // The pieces that start on this row join the active ones in stroke order.
    const size_t from = entering;
    while (entering < byRow->size() && firstRow((*byRow)[entering]) == y) ++entering;
    if (entering > from) {
      next->clear();
      std::merge(active->begin(), active->end(), byRow->begin() + ptrdiff_t(from),
                 byRow->begin() + ptrdiff_t(entering), std::back_inserter(*next));
      std::swap(*active, *next);
    }
    if (active->empty()) {
      if (entering == byRow->size()) break;
      y = firstRow((*byRow)[entering]);
      continue;
    }
    // The row's runs, and the rows after it that repeat them (up to the
    // next piece to start, or one that changes or ends).
    runs_.clear();
    open_ = false;
    int64_t until = entering < byRow->size() ? firstRow((*byRow)[entering]) : s_.height;
    for (uint32_t i : *active) {
      Piece& p = pieces_[i];
      Interval(p, y);
      if (until > y + 1) until = std::min(until, Steady(p, y));
    }
    until = std::min<int64_t>(until, s_.height);
    if (runs_.size() > 1) std::sort(runs_.begin(), runs_.end());
    int64_t x0 = 0, x1 = 0;
    bool any = false;
    auto fill = [&] {
      if (until == y + 1)
        FillSolidSpan(s_, y, x0, x1, color_);
      else
        FillSolidBox(s_, x0, y, x1, until, color_);
    };
    for (const auto& run : runs_) {
      if (any && run.first <= x1) {
        x1 = std::max(x1, run.second);
        continue;
      }
      if (any) fill();
      x0 = run.first, x1 = run.second, any = true;
    }
    if (any) fill();
    // The pieces that end by then are dropped.
    size_t keep = 0;
    for (uint32_t i : *active)
      if (pieces_[i].bottom > until) (*active)[keep++] = i;
    active->resize(keep);
    y = until;
  }
  return false;
}

}  // namespace

int64_t PenWidthOf(const PenState& pen) {
  if (pen.width == std::numeric_limits<LONG>::min()) return 1;
  return std::abs(int64_t{pen.width});
}

FrameInset InsetOf(const PenState& pen) {
  const int64_t w = PenWidthOf(pen);
  if (pen.style != PS_INSIDEFRAME || w <= 1) return {};
  return {w / 2, (w - 1) / 2};
}

// A wide segment alone (a line's): its two caps and its body merged in each
// row, without the band's bookkeeping; rows that only a box covers are
// stored as one box.
bool StrokeWideSegment(const Surface& s, const DrawState& st, int64_t x0, int64_t y0, int64_t x1,
                       int64_t y1) {
  const int64_t w = PenWidthOf(st.pen);
  const uint32_t color = PixelOf(st.pen.color);
  const bool two = x0 != x1 || y0 != y1;
  const Point a{x0, y0}, b{x1, y1};
  const int64_t la = x0 - w / 2, ta = y0 - w / 2, lb = x1 - w / 2, tb = y1 - w / 2;
  auto covers = [&](int64_t l, int64_t t) {
    return l < s.width && l + w > 0 && t < s.height && t + w > 0 && CapCoversSurface(s, l, t, w);
  };
  if (covers(la, ta) || (two && covers(lb, tb))) {
    FillSolidBox(s, 0, 0, s.width, s.height, color);
    return true;
  }
  Lease<LastCap> caps(LastCaps);
  const CapRows rows(*caps, w);
  int64_t top = std::min(ta, two ? tb : ta), bottom = std::max(ta, two ? tb : ta) + w;
  // The body: a box along the axes, or a slanted parallelogram.
  bool box = false;
  int64_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  std::optional<SlantedBody> slanted;
  if (two) {
    Point out, in;
    BodyOffsets(x1 - x0, y1 - y0, w, out, in);
    const Point q[4] = {{a.x + out.x, a.y + out.y}, {b.x + out.x, b.y + out.y},
                        {b.x + in.x, b.y + in.y}, {a.x + in.x, a.y + in.y}};
    if (x0 == x1 || y0 == y1) {
      box = true;
      bx0 = std::min(q[0].x, q[2].x), bx1 = std::max(q[0].x, q[2].x);
      by0 = std::min(q[0].y, q[2].y), by1 = std::max(q[0].y, q[2].y);
    } else {
      slanted.emplace(q);
    }
  }
  if (!ClipRows(s, top, bottom)) return false;
  std::pair<int64_t, int64_t> run[3];
  const SolidRows stores;
  for (int64_t y = top; y < bottom;) {
    int n = 0;
    const bool inA = y >= ta && y < ta + w, inB = two && y >= tb && y < tb + w;
    if (box && !inA && !inB && y >= by0 && y < by1) {
      // Box rows up to the next cap row.
      int64_t until = by1;
      if (y < ta) until = std::min(until, ta);
      if (two && y < tb) until = std::min(until, tb);
      until = std::min(until, bottom);
      FillSolidBox(s, bx0, y, bx1, until, color);
      y = until;
      continue;
    }
    int64_t from, to;
    if (inA) rows.Row(y - ta, from, to), run[n++] = {la + from, la + to};
    if (inB) rows.Row(y - tb, from, to), run[n++] = {lb + from, lb + to};
    if (box && y >= by0 && y < by1) run[n++] = {bx0, bx1};
    if (slanted && slanted->Row(y, from, to)) run[n++] = {from, to};
    for (int i = 1; i < n; ++i)  // three at most
      for (int j = i; j > 0 && run[j - 1].first > run[j].first; --j) std::swap(run[j - 1], run[j]);
    for (int i = 0; i < n;) {
      int64_t r0 = run[i].first, r1 = run[i].second;
      for (++i; i < n && run[i].first <= r1; ++i) r1 = std::max(r1, run[i].second);
      stores.Span(s, y, r0, r1, color);
    }
    ++y;
  }
  return false;
}

bool StrokeWideFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                       bool closed) {
  WideBand band(s, st);
  for (const Figure& f : figures) {
    band.Begin();
    for (const Point& v : f) band.Add(v);
    if (closed && f.size() > 1) band.Add(f.front());
  }
  return band.Fill();
}

namespace {

// The strokes of the last wide outline; each keeps its room for the next.
thread_local Reusable<std::vector<Figure>> OutlineStrokes;  // lent by a Lease: one holder at a time

bool Touches(Point a, int64_t x, int64_t y) {
  return std::abs(a.x - x) <= 1 && std::abs(a.y - y) <= 1;
}

}  // namespace

WideOutline::WideOutline(const Surface& s, const DrawState& st)
    : s_(s),
      st_(st),
      reach_(PenWidthOf(st.pen) / 2 + 2),
      kept_(OutlineStrokes),
      figures_(*kept_) {}

bool WideOutline::Near(int64_t x, int64_t y) const {
  return x >= -reach_ && y >= -reach_ && x < s_.width + reach_ && y < s_.height + reach_;
}

bool WideOutline::NearSteps(int64_t x, int64_t y, int dx, int dy, int64_t count, int64_t& lo,
                            int64_t& hi) const {
  lo = 0, hi = count - 1;
  // The steps along one axis whose coordinate lies in [a, b].
  auto keep = [&](int64_t start, int d, int64_t size) {
    if (d == 0) return;
    const int64_t a = -RowReach() - 1, b = size + RowReach();
    lo = std::max(lo, d > 0 ? a - start : start - b);
    hi = std::min(hi, d > 0 ? b - start : start - a);
  };
  keep(x, dx, s_.width);
  keep(y, dy, s_.height);
  return lo <= hi;
}

void WideOutline::PlotRun(int64_t x, int64_t y, int dx, int dy, int64_t count) {
  if (count <= 0) return;
  const Point end{x + dx * (count - 1), y + dy * (count - 1)};
  int64_t lo, hi;
  // A far first pixel is the outline's first all the same; a near one is
  // taken by Add, which starts the first stroke with it.
  const bool farStart = !NearSteps(x, y, dx, dy, count, lo, hi) || lo > 0;
  if (farStart && !seen_) first_ = {x, y}, seen_ = true;
  if (lo > hi) {
    last_ = end, cut_ = true;  // the whole run is far
    return;
  }
  if (lo > 0) last_ = {x + dx * (lo - 1), y + dy * (lo - 1)}, cut_ = true;
  for (int64_t i = lo; i <= hi; ++i) Add(x + dx * i, y + dy * i);
  if (hi < count - 1) last_ = end, cut_ = true;
}

void WideOutline::StartStroke() {
  if (count_ == figures_.size()) figures_.emplace_back();
  figures_[count_++].clear();
}

void WideOutline::Add(int64_t x, int64_t y) {
  const bool near = Near(x, y);
  const bool joins = seen_ && Touches(last_, x, y);
  if (!seen_) first_ = {x, y}, seen_ = true;
  if (!near && (cut_ || !joins)) {
    cut_ = true;  // a step between two far pixels, or a jump to a far one
  } else {
    if (!joins || cut_) StartStroke();
    if (joins && cut_) Append(last_.x, last_.y);
    Append(x, y);
    cut_ = !near;
  }
  last_ = {x, y};
}

void WideOutline::LineTo(int64_t x, int64_t y) {
  if (!seen_) {
    first_ = {x, y}, seen_ = true;
    StartStroke();
  } else if (count_ == 0 || cut_) {
    StartStroke();
    Append(last_.x, last_.y);
  }
  Append(x, y);
  last_ = {x, y};
  cut_ = false;
}

void WideOutline::Append(int64_t x, int64_t y) {
  Figure& f = figures_[count_ - 1];
  const size_t n = f.size();
  if (n >= 2) {
    // A step along the same row or column as the one before lengthens it.
    const Point a = f[n - 2], b = f[n - 1];
    const bool level = a.y == b.y && b.y == y && (b.x - a.x > 0) == (x - b.x > 0);
    const bool plumb = a.x == b.x && b.x == x && (b.y - a.y > 0) == (y - b.y > 0);
    if (level || plumb) {
      f[n - 1] = {x, y};
      return;
    }
  }
  f.push_back({x, y});
}

void WideOutline::Stroke(bool closed) {
  const size_t count = count_;
  const bool closes = closed && seen_ && Touches(first_, last_.x, last_.y) &&
                      (first_.x != last_.x || first_.y != last_.y) &&
                      (Near(first_.x, first_.y) || Near(last_.x, last_.y));
  count_ = 0, seen_ = cut_ = false;
  WideBand band(s_, st_);
  for (size_t i = 0; i < count; ++i) {
    band.Begin();
    for (const Point& v : figures_[i]) band.Add(v);
  }
  if (closes) {
    band.Begin();
    band.Add(last_);
    band.Add(first_);
  }
  band.Fill();
}

}  // namespace tesselo::gdi
