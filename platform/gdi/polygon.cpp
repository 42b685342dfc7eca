// Polygon fill by scanlines over an active edge list, and polygon outlines
// as runs of one-pixel lines.
//
// Both visit only what lies on the surface: the fill walks the surface's rows
// and clips each span to its width; an edge of the outline is clipped to the
// steps whose pixels land on the surface before any pixel is visited, the
// dash pattern stepped past the rest. Vertex coordinates may be far beyond
// 32 bits; the products are taken in 128 bits.
#include "polygon.h"

#include <algorithm>
#include <span>

#include "brush.h"

namespace gdi {
namespace {

using Wide = __int128;

// ceil(p / q) for q > 0.
Wide CeilDiv(Wide p, Wide q) {
  const Wide d = p / q;
  return (p % q != 0 && p > 0) ? d + 1 : d;
}

// An edge of a filled polygon, and where it crosses the row it is at: the
// crossing is (q + rest / dy) for 0 <= rest < dy, so the first pixel column
// right of (or on) it is q, or q + 1 when rest > 0. Each row down adds dx / dy.
struct Edge {
  Vertex top, bottom;  // top.y < bottom.y
  int64_t first, end;  // rows [first, end) on the surface
  int64_t q, rest, dy, stepQ, stepRest;

  void Start() {
    dy = bottom.y - top.y;
    const int64_t dx = bottom.x - top.x;
    stepQ = dx / dy;
    stepRest = dx % dy;
    if (stepRest < 0) stepRest += dy, --stepQ;
    // Within 31 bits the products and their sum stay within 64 bits.
    constexpr int64_t kSmall = int64_t{1} << 31;
    const int64_t down = first - top.y;
    if (top.x > -kSmall && top.x < kSmall && dy < kSmall && dx > -kSmall && dx < kSmall &&
        down < kSmall) {
      const int64_t num = top.x * dy + down * dx;
      q = num / dy, rest = num % dy;
      if (rest < 0) rest += dy, --q;
      return;
    }
    const Wide num = Wide(top.x) * dy + Wide(down) * dx;
    Wide wq = num / dy, wr = num % dy;
    if (wr < 0) wr += dy, --wq;
    // Far outside the surface only the crossing's side matters.
    constexpr Wide kFar = Wide(1) << 62;
    q = int64_t(std::clamp(wq, -kFar, kFar));
    rest = int64_t(wr);
  }
  // Without branches: which way a row goes is hard to foresee.
  int64_t Column() const { return q + (rest > 0); }
  void Down() {
    rest += stepRest;
    const bool carry = rest >= dy;
    q += stepQ + carry;
    rest -= carry ? dy : 0;
  }
};

// The figures' edges that cross the surface's rows into edges, and into
// order the same edges by their first row (both emptied first).
void EdgesOnSurface(const Surface& s, std::span<const Figure> figures, std::vector<Edge>& edges,
                    std::vector<Edge*>& order) {
  edges.clear();
  for (const Figure& f : figures) {
    const size_t n = f.size();
    for (size_t i = 0; i < n; ++i) {
      Vertex a = f[i], b = f[i + 1 < n ? i + 1 : 0];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      const int64_t first = std::max<int64_t>(a.y, 0), end = std::min<int64_t>(b.y, s.height);
      if (first < end) edges.push_back({a, b, first, end, 0, 0, 1, 0, 0});
    }
  }
  order.clear();
  for (Edge& e : edges) order.push_back(&e);
  std::sort(order.begin(), order.end(),
            [](const Edge* l, const Edge* r) { return l->first < r->first; });
}

// One edge of an outline: steps i in [0, a) at major coordinate major0 +
// majorSign * i and minor coordinate minor0 + minorSign * floor((2 i b + c) /
// (2 a)); halves of a falling minor coordinate step early, so that, as for
// lines, they go to the smaller coordinate.
struct Steps {
  bool xMajor;
  int64_t major0, minor0;
  int majorSign, minorSign;
  int64_t a, b, c;
};

Steps StepsOf(Vertex from, Vertex to) {
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  Steps l;
  l.xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t dMajor = l.xMajor ? dx : dy, dMinor = l.xMajor ? dy : dx;
  l.major0 = l.xMajor ? from.x : from.y;
  l.minor0 = l.xMajor ? from.y : from.x;
  l.majorSign = dMajor < 0 ? -1 : 1;
  l.minorSign = dMinor < 0 ? -1 : 1;
  l.a = dMajor < 0 ? -dMajor : dMajor;
  l.b = dMinor < 0 ? -dMinor : dMinor;
  l.c = dMinor < 0 ? l.a : l.a - 1;
  return l;
}

// Narrows [lo, hi) to the steps whose coordinate along one axis, start +
// sign * offset(i), lies in [0, limit).
void ClipMajor(const Steps& l, int64_t limit, int64_t& lo, int64_t& hi) {
  if (l.majorSign > 0) {
    lo = std::max(lo, -l.major0);
    hi = std::min(hi, limit - l.major0);
  } else {
    lo = std::max(lo, l.major0 - limit + 1);
    hi = std::min(hi, l.major0 + 1);
  }
}

void ClipMinor(const Steps& l, int64_t limit, int64_t& lo, int64_t& hi) {
  // The offsets k that land on the surface, kLo..kHi.
  const int64_t kLo = l.minorSign > 0 ? -l.minor0 : l.minor0 - limit + 1;
  const int64_t kHi = l.minorSign > 0 ? limit - 1 - l.minor0 : l.minor0;
  if (l.b == 0) {
    if (kLo > 0 || kHi < 0) hi = lo;
    return;
  }
  const Wide a2 = Wide(2) * l.a, b2 = Wide(2) * l.b;
  const Wide first = CeilDiv(a2 * kLo - l.c, b2), end = CeilDiv(a2 * (Wide(kHi) + 1) - l.c, b2);
  lo = int64_t(std::max<Wide>(lo, first));
  hi = int64_t(std::min<Wide>(hi, end));
}

void StrokeEdge(const Surface& s, PenPlotter& pen, Vertex from, Vertex to) {
  const Steps l = StepsOf(from, to);
  if (l.a == 0) return;
  int64_t lo = 0, hi = l.a;
  if (!s.Contains(from.x, from.y) || !s.Contains(to.x, to.y)) {
    ClipMajor(l, l.xMajor ? s.width : s.height, lo, hi);
    ClipMinor(l, l.xMajor ? s.height : s.width, lo, hi);
  }
  if (lo >= hi) {
    pen.Advance(l.a);
    return;
  }
  if (lo > 0) pen.Advance(lo);
  int64_t k = 0, rest = l.c;
  if (lo > 0) {
    const Wide start = Wide(2) * lo * l.b + l.c;
    k = int64_t(start / (Wide(2) * l.a));
    rest = int64_t(start % (Wide(2) * l.a));
  }
  // Every step in [lo, hi) lands on the surface: walk it by pointer.
  const int64_t a2 = 2 * l.a, b2 = 2 * l.b, width = s.width;
  const int64_t majorStride = l.xMajor ? l.majorSign : l.majorSign * width;
  const int64_t minorStride = l.xMajor ? l.minorSign * width : l.minorSign;
  const int64_t major = l.major0 + l.majorSign * lo, minor = l.minor0 + l.minorSign * k;
  int64_t at = l.xMajor ? minor * width + major : major * width + minor;
  uint32_t* const pixels = s.pixels;
  pen.PlotEach(hi - lo, [&] {
    uint32_t* p = pixels + at;
    at += majorStride;
    rest += b2;
    if (rest >= a2) {
      rest -= a2;
      at += minorStride;
    }
    return p;
  });
  if (hi < l.a) pen.Advance(l.a - hi);
}

}  // namespace

void FillFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures) {
  if (st.brush.style == BS_NULL) return;
  // Scratch kept by each drawing thread from fill to fill, so that a fill
  // allocates nothing once the buffers have grown to its figures' size.
  struct Scratch {
    std::vector<Edge> edges;
    std::vector<Edge*> order, active;
    std::vector<int64_t> columns;
  };
  thread_local Scratch scratch;  // owned by the drawing thread that uses it
  std::vector<Edge>& edges = scratch.edges;
  std::vector<Edge*>& order = scratch.order;
  EdgesOnSurface(s, figures, edges, order);
  if (order.empty()) return;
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
  const int64_t width = s.width, height = s.height;
  uint32_t* const pixels = s.pixels;
  // A solid brush's spans go straight to the pixels, as FillSpan puts them.
  const bool solid = st.brush.style == BS_SOLID;
  const uint32_t color = PixelOf(st.brush.color);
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
      // The common case, rows crossing the outline twice: until an edge ends
      // or starts, the two edges are stepped in locals and nothing is sorted.
      Edge& e0 = *active[0];
      Edge& e1 = *active[1];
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
        if (solid) {
          c0 = std::max<int64_t>(c0, 0), c1 = std::min(c1, width);
          if (c0 < c1) FillPixels(pixels + y * width + c0, c1 - c0, color);
        } else {
          FillSpan(s, st.brush, y, c0, c1);
        }
      }
      e0.q = q0, e0.rest = r0, e1.q = q1, e1.rest = r1;
      --y;  // the loop's step brings it back to stop
      continue;
    }
    for (size_t i = 0; i < live; ++i) {
      columns[i] = active[i]->Column();
      active[i]->Down();
    }
    std::sort(columns, columns + live);
    for (size_t i = 0; i + 1 < live; i += 2) FillSpan(s, st.brush, y, columns[i], columns[i + 1]);
  }
}

void StrokeFigures(const Surface& s, const DrawState& st, std::span<const Figure> figures,
                   bool closed) {
  PenPlotter pen(s, st);
  if (!pen.Draws()) return;
  for (const Figure& f : figures) {
    for (size_t i = 1; i < f.size(); ++i) StrokeEdge(s, pen, f[i - 1], f[i]);
    if (closed && f.size() > 1) StrokeEdge(s, pen, f.back(), f.front());
  }
}

}  // namespace gdi
