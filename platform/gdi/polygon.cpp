// Polygon fill by scanlines over an active edge list (or, for one figure of
// few crossings a row, by each row's crossings), and polygon outlines
// as runs of one-pixel lines (or of wide lines, with a wide pen).
//
// Both visit only what lies on the surface: the fill walks the surface's rows
// and clips each span to its width; an edge of the outline is clipped to the
// steps whose pixels land on the surface before any pixel is visited, the
// dash pattern stepped past the rest. Point coordinates may be far beyond
// 32 bits; the products are taken in 128 bits.
#include "polygon.h"

#include <algorithm>
#include <span>

#include "brush.h"
#include "edges.h"
#include "pen.h"
#include "scratch.h"
#include "wide.h"

namespace tesselo::gdi {
namespace {

// A row's crossing of an edge as the fill mode needs it: by the alternate
// rule its column; by the winding rule its column with the edge's direction
// in the lowest bit (1 when the figure runs up along it), so that crossings
// sort by column and the direction comes along (a column far beyond the
// surface held where only its side matters).
template <bool kWinding>
int64_t Crossing(const EdgeWalker& walk, bool up) {
  if (!kWinding) return walk.Column();
  constexpr int64_t kFar = int64_t{1} << 61;
  return std::clamp(walk.Column(), -kFar, kFar) * 2 + (up ? 1 : 0);
}

// An edge of a filled polygon that crosses the surface's rows, and its walk.
struct Edge {
  Point top, bottom;   // top.y < bottom.y
  int64_t first, end;  // rows [first, end) on the surface
  EdgeWalker walk;
  bool up;  // the figure runs from bottom to top along it
  int64_t crossing = 0;  // the current row's, as Crossing gives it

  void Start() { walk.Start(top, bottom, first); }
};

// Fills the spans of a row between its sorted crossings: by the alternate
// rule every second gap, by the winding rule where the edges crossed so far
// do not cancel out (as many running down as up).
template <bool kWinding, class Span>
void FillBetweenCrossings(const int64_t* c, size_t m, Span span) {
  if (!kWinding) {
    for (size_t i = 0; i + 1 < m; i += 2) span(c[i], c[i + 1]);
    return;
  }
  int64_t turns = 0, from = 0;
  for (size_t i = 0; i < m; ++i) {
    const int64_t before = turns;
    turns += (c[i] & 1) ? 1 : -1;
    if (before == 0) from = c[i] >> 1;
    if (turns == 0) span(from, c[i] >> 1);
  }
}

// Sorts a handful of crossings, or many that are nearly in order (a row's
// crossings keep the last row's order but where edges cross): by insertion,
// each value held while the larger ones move up. Swapping neighbours instead
// reads each pair back from the stores just made, which the processor cannot
// forward, and stalls at every step.
inline void SortFew(int64_t* c, size_t m) {
  for (size_t i = 1; i < m; ++i) {
    const int64_t v = c[i];
    size_t j = i;
    for (; j > 0 && c[j - 1] > v; --j) c[j] = c[j - 1];
    c[j] = v;
  }
}

// The figures' edges that cross the surface's rows (emptied first).
void EdgesOnSurface(const Surface& s, std::span<const Figure> figures, std::vector<Edge>& edges) {
  edges.clear();
  for (const Figure& f : figures) {
    const size_t n = f.size();
    for (size_t i = 0; i < n; ++i) {
      Point a = f[i], b = f[i + 1 < n ? i + 1 : 0];
      if (a.y == b.y) continue;
      const bool up = a.y > b.y;
      if (up) std::swap(a, b);
      int64_t first = a.y, end = b.y;
      if (ClipRows(s, first, end)) edges.push_back({a, b, first, end, {}, up});
    }
  }
}

// The same edges in order of their first row (emptied first).
void OrderByFirstRow(std::vector<Edge>& edges, std::vector<Edge*>& order) {
  order.clear();
  for (Edge& e : edges) order.push_back(&e);
  std::sort(order.begin(), order.end(),
            [](const Edge* l, const Edge* r) { return l->first < r->first; });
}

// The fill of one figure whose rows each cross it a few times: a pie,
// traced pixel by pixel, has an edge for nearly every row, so that keeping
// an active edge list (edges sorted by their first row, started and dropped
// row by row) costs more than the fill itself. Here each edge puts its
// crossings straight into its rows' slots, and nothing is sorted but a
// row's few crossings. False, with nothing drawn, when a row crosses the
// figure more often than it has slots.
template <bool kWinding>
bool FillByRowSlots(const Surface& s, const BrushRows& brush, const Figure& f,
                    std::vector<int64_t>& slots, std::vector<uint8_t>& counts) {
  constexpr size_t kSlots = 8;
  int64_t top = f[0].y, bottom = f[0].y;
  for (const Point& v : f) top = std::min(top, v.y), bottom = std::max(bottom, v.y);
  if (!ClipRows(s, top, bottom)) return true;
  const size_t rows = size_t(bottom - top);
  if (slots.size() < rows * kSlots) slots.resize(rows * kSlots);
  counts.assign(rows, 0);
  int64_t* const row = slots.data();
  uint8_t* const count = counts.data();
  const size_t n = f.size();
  for (size_t i = 0; i < n; ++i) {
    Point a = f[i], b = f[i + 1 < n ? i + 1 : 0];
    if (a.y == b.y) continue;
    const bool up = a.y > b.y;
    if (up) std::swap(a, b);
    const int64_t first = std::max(a.y, top), end = std::min(b.y, bottom);
    if (first >= end) continue;
    EdgeWalker e;
    e.Start(a, b, first);
    for (int64_t y = first; y < end; ++y) {
      const size_t r = size_t(y - top);
      if (count[r] == kSlots) return false;
      row[r * kSlots + count[r]++] = Crossing<kWinding>(e, up);
      e.Down();
    }
  }
  for (size_t r = 0; r < rows; ++r) {
    int64_t* const c = row + r * kSlots;
    const size_t m = count[r];
    const int64_t y = top + int64_t(r);
    if (m == 2) {  // the common case, alike in either mode
      const int shift = kWinding ? 1 : 0;
      brush.Span(s, y, std::min(c[0], c[1]) >> shift, std::max(c[0], c[1]) >> shift);
      continue;
    }
    SortFew(c, m);
    FillBetweenCrossings<kWinding>(c, m,
                                   [&](int64_t x0, int64_t x1) { brush.Span(s, y, x0, x1); });
  }
  return true;
}

}  // namespace

void FillFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures, int mode) {
  if (st.brush.style == BS_NULL) return;
  const bool winding = mode == WINDING;
  // The brush's rows: a copy of its own, which the pixel stores cannot alias,
  // the mix mode and the store path asked once.
  const BrushRows brush(st.brush);
  // Scratch kept by each drawing thread from fill to fill, so that a fill
  // allocates nothing once the buffers have grown to its figures' size.
  struct Scratch {
    std::vector<Edge> edges;
    std::vector<Edge*> order, active;
    std::vector<int64_t> columns, slots;
    std::vector<uint8_t> counts;
  };
  thread_local Reusable<Scratch> kept;  // lent by a Lease: one holder at a time
  Lease<Scratch> lease(kept);
  Scratch& scratch = *lease;
  if (figures.size() == 1 && !figures[0].empty() &&
      (winding ? FillByRowSlots<true>(s, brush, figures[0], scratch.slots, scratch.counts)
               : FillByRowSlots<false>(s, brush, figures[0], scratch.slots, scratch.counts)))
    return;
  std::vector<Edge>& edges = scratch.edges;
  std::vector<Edge*>& order = scratch.order;
  EdgesOnSurface(s, figures, edges);
  if (edges.empty()) return;
  OrderByFirstRow(edges, order);
  // Raw views of the buffers, with room for every edge at once: the pixel
  // stores could alias a vector's own fields and force them to be read again.
  if (scratch.active.size() < order.size()) {  // grown only: no clearing fill to fill
    scratch.active.resize(order.size());
    scratch.columns.resize(order.size());
  }
  Edge** const active = scratch.active.data();
  int64_t* const columns = scratch.columns.data();
  Edge* const* const sorted = order.data();
  const size_t edgeCount = order.size();
  const int64_t height = s.height;
  size_t next = 0, live = 0;             // edges started; edges active, in active[0, live)
  int64_t nextEnd = INT64_MAX;           // the first row past an active edge
  int64_t nextFirst = sorted[0]->first;  // the first row of the next edge to start
  for (int64_t y = nextFirst; y < height; ++y) {
    if (y == nextFirst) {
      while (next < edgeCount && sorted[next]->first == y) {
        Edge* e = sorted[next++];
        e->Start();
        nextEnd = std::min(nextEnd, e->end);
        active[live++] = e;
      }
      nextFirst = next < edgeCount ? sorted[next]->first : INT64_MAX;
    }
    if (y >= nextEnd) {  // drop the edges that end here, keeping the others' order
      size_t kept = 0;
      nextEnd = INT64_MAX;
      for (size_t i = 0; i < live; ++i)
        if (active[i]->end > y) {
          nextEnd = std::min(nextEnd, active[i]->end);
          active[kept++] = active[i];
        }
      live = kept;
    }
    if (live == 0) {
      if (next == edgeCount) break;
      y = sorted[next]->first - 1;
      continue;
    }
    if (live == 2) {
      // The common case, rows crossing the outline twice (alike in either
      // mode: the two edges of closed outlines run opposite ways): until an edge ends
      // or starts, the two edges are stepped in locals and nothing is sorted.
      EdgeWalker& e0 = active[0]->walk;
      EdgeWalker& e1 = active[1]->walk;
      const int64_t stop = std::min({nextEnd, nextFirst, height});
      int64_t q0 = e0.q, r0 = e0.rest, q1 = e1.q, r1 = e1.rest;
      const int64_t sq0 = e0.stepQ, sr0 = e0.stepRest, d0 = e0.dy;
      const int64_t sq1 = e1.stepQ, sr1 = e1.stepRest, d1 = e1.dy;
      for (; y < stop; ++y) {
        int64_t c0 = q0 + (r0 > 0), c1 = q1 + (r1 > 0);
        r0 += sr0, r1 += sr1;
        const bool carry0 = r0 >= d0, carry1 = r1 >= d1;
        q0 += sq0 + carry0, q1 += sq1 + carry1;
        r0 -= carry0 ? d0 : 0, r1 -= carry1 ? d1 : 0;
        if (c0 > c1) std::swap(c0, c1);
        brush.Span(s, y, c0, c1);
      }
      e0.q = q0, e0.rest = r0, e1.q = q1, e1.rest = r1;
      --y;  // the loop's step brings it back to stop
      continue;
    }
    // The active edges are kept in the order of their crossings: from row
    // to row it changes only where edges cross, so sorting them again by
    // insertion takes a pass.
    for (size_t i = 0; i < live; ++i) {
      Edge* e = active[i];
      e->crossing = winding ? Crossing<true>(e->walk, e->up) : Crossing<false>(e->walk, e->up);
      e->walk.Down();
    }
    for (size_t i = 1; i < live; ++i) {
      Edge* const e = active[i];
      size_t j = i;
      for (; j > 0 && active[j - 1]->crossing > e->crossing; --j) active[j] = active[j - 1];
      active[j] = e;
    }
    for (size_t i = 0; i < live; ++i) columns[i] = active[i]->crossing;
    auto span = [&](int64_t x0, int64_t x1) { brush.Span(s, y, x0, x1); };
    if (winding)
      FillBetweenCrossings<true>(columns, live, span);
    else
      FillBetweenCrossings<false>(columns, live, span);
  }
}

void StrokeFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                   bool closed) {
  PenPlotter pen(s, st);
  if (!pen.Draws()) return;
  if (PenWidthOf(st.pen) > 1) {
    // A wide pen's segments are wide lines; their round ends join them.
    StrokeWideFigures(s, st, figures, closed);
    return;
  }
  for (const Figure& f : figures) {
    for (size_t i = 1; i < f.size(); ++i)
      StrokeSegment(s, pen, f[i - 1].x, f[i - 1].y, f[i].x, f[i].y);
    if (closed && f.size() > 1)
      StrokeSegment(s, pen, f.back().x, f.back().y, f.front().x, f.front().y);
  }
}

}  // namespace tesselo::gdi
