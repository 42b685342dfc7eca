// Polygons, polylines and Bezier curves given by their points.
//
// A polygon's fill is its figure's (polygon.h), by the context's fill mode;
// its outline is the closed polyline of its points drawn over the fill, the
// pen's pattern running on along it from its first point. A polyline
// leaves out its last point, as a line does; a curve is the polyline of its
// flattened pieces (path.h).
#include <span>
#include <vector>

#include "path.h"
#include "polygon.h"
#include "raster.h"
#include "scratch.h"

namespace tesselo::gdi {
namespace {

// The figures of the last call, kept so that the next allocates nothing.
thread_local Reusable<std::vector<Figure>> KeptFigures;  // lent by a Lease: one holder at a time

Point PointOf(const POINT& p) { return {p.x, p.y}; }

}  // namespace

bool DrawPolygons(const Surface& s, const DrawState& st, std::span<const POINT> points,
                  std::span<const INT> counts) {
  size_t total = 0;
  for (INT n : counts) {
    if (n < 2) return false;
    total += size_t(n);
  }
  if (counts.empty() || total > points.size()) return false;
  Lease<std::vector<Figure>> kept(KeptFigures);
  std::vector<Figure>& figures = *kept;
  if (figures.size() < counts.size()) figures.resize(counts.size());
  size_t at = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    Figure& f = figures[i];
    f.clear();
    for (INT k = 0; k < counts[i]; ++k) f.push_back(PointOf(points[at++]));
  }
  FillFigures(s, st, std::span<const Figure>(figures.data(), counts.size()), st.polyFillMode);
  // Each polygon's outline starts the pen's pattern afresh.
  for (size_t i = 0; i < counts.size(); ++i)
    StrokeFigures(s, st, std::span<const Figure>(&figures[i], 1), true);
  return true;
}

bool DrawPolyline(const Surface& s, const DrawState& st, const POINT* from,
                  std::span<const POINT> points, bool bezier) {
  Lease<std::vector<Figure>> kept(KeptFigures);
  std::vector<Figure>& figures = *kept;
  if (figures.empty()) figures.resize(1);
  Figure& f = figures[0];
  f.clear();
  size_t i = 0;
  if (from) {
    f.push_back(PointOf(*from));
  } else if (!points.empty()) {
    f.push_back(PointOf(points[0]));
    i = 1;
  }
  if (bezier) {
    for (; i + 3 <= points.size(); i += 3)
      FlattenBezier(f.back(), PointOf(points[i]), PointOf(points[i + 1]), PointOf(points[i + 2]),
                    f);
  } else {
    for (; i < points.size(); ++i) f.push_back(PointOf(points[i]));
  }
  StrokeFigures(s, st, std::span<const Figure>(figures.data(), 1), false);
  return true;
}

}  // namespace tesselo::gdi
