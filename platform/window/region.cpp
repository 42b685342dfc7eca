/*
 * Keeps the rectangles marked for painting as a short list in which none contains another, though
 * they may still overlap. Adding prunes that list and, once it is too long, trades exactness for
 * its bounding box. Disjoint cuts the list into bands between neighbouring edges, so that a pixel
 * covered twice comes out once.
 */
#include "region.h"

#include <algorithm>
#include <cstdint>

namespace tesselo::platform {
namespace {

// Equal rectangles contain each other, so marking the same one twice leaves the list as it was.
bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

void UpdateRegion::Add(const RECT& rect) {
  for (const RECT& r : rects_)
    if (Contains(r, rect)) return;
  std::erase_if(rects_, [&](const RECT& r) { return Contains(rect, r); });
  rects_.push_back(rect);
  if (rects_.size() > kMaxRects) {
    // Taken before assign, which discards the rectangles it is computed from. The box may take in
    // pixels that were not marked.
    RECT bounds = Bounds();
    rects_.assign(1, bounds);
  }
}

RECT UpdateRegion::Bounds() const {
  if (rects_.empty()) return {0, 0, 0, 0};
  // Starting from zeros would stretch the box to the client's corner.
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

std::vector<RECT> UpdateRegion::Disjoint() const {
  std::vector<LONG> edges;
  for (const RECT& r : rects_) {
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<RECT> out;
  size_t lastBand = 0;  // where the previous band's rectangles start in `out`
  std::vector<std::pair<LONG, LONG>> spans;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    // Every top and bottom is an edge, so a rectangle spans a band fully or not at all.
    // (0,0,10,10) and (5,5,15,15) give the bands 0..5, 5..10 and 10..15 with spans 0..10, 0..15
    // and 5..15.
    const LONG top = edges[i], bottom = edges[i + 1];
    spans.clear();
    for (const RECT& r : rects_)
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (auto [left, right] : spans) {
      // Sorted by left, a span can only join the last one; touching spans join too.
      if (!merged.empty() && left <= merged.back().second)
        merged.back().second = std::max(merged.back().second, right);
      else
        merged.emplace_back(left, right);
    }
    // A band that goes on the one above with the same spans extends it.
    const size_t above = out.size() - lastBand;
    // After a band without spans `above` is 0, so rectangles do not grow across a gap.
    bool extends = above == merged.size() && above > 0 && out.back().bottom == top;
    for (size_t k = 0; extends && k < above; ++k)
      extends =
          out[lastBand + k].left == merged[k].first && out[lastBand + k].right == merged[k].second;
    if (extends) {
      for (size_t k = lastBand; k < out.size(); ++k) out[k].bottom = bottom;
      continue;
    }
    lastBand = out.size();
    for (auto [left, right] : merged) out.push_back({left, top, right, bottom});
  }
  return out;
}

}  // namespace tesselo::platform
