#include "raster_driver.h"

#include <algorithm>
#include <vector>

#include "color.h"
#include "dc.h"
#include "path.h"
#include "pen.h"
#include "raster.h"
#include "scratch.h"
#include "spans.h"

namespace tesselo::gdi {
namespace {

// The brush of a blit's pattern, its gaps in the background colour in force.
BrushState BlitBrush(const DcObject& dc) {
  BrushState brush = dc.state.brush;
  brush.bkColor = dc.state.bkColor;
  return brush;
}

bool Stretch(DcObject& dc, const DcObject& source, const StretchArgs& a) {
  RECT changed;
  bool ok = StretchPixels(dc.target, source.target, BlitBrush(dc), a, changed);
  Changed(dc, changed);
  return ok;
}

// Scratch kept by each drawing thread for the figures mixed once: the
// figure's pixels at the target's offsets, and a mark a pixel, clear
// between calls.
struct MixedApart {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mixed;
  MixOnceLog log;
};
thread_local Reusable<MixedApart> KeptApart;  // lent by a Lease: one holder at a time

// A call that paints through the context's mix mode: draw(target) draws it.
// With a thin pen (or none) the stores mix each pixel as it is painted, so a
// pixel painted twice in one call is mixed twice, as the platform does; a
// pen wider than one pixel mixes each pixel of the figure once, with the
// colour it ends up with: the stores draw it apart and log where (kMixOnce),
// and the logged pixels are then mixed, each once. A flood fill (`stroked`
// false) has no pen: it mixes as it paints.
template <class Draw>
bool Mixed(DcObject& dc, Draw draw, bool stroked = true) {
  const int mode = dc.state.rop2;
  if (mode == R2_COPYPEN) return draw(dc.target);
  if (!stroked || dc.state.pen.style == PS_NULL || PenWidthOf(dc.state.pen) <= 1) {
    MixScope scope(mode);
    return draw(dc.target);
  }
  Lease<MixedApart> lease(KeptApart);
  MixedApart& apart = *lease;
  const Surface& t = dc.target;
  const size_t n = size_t(t.width) * size_t(t.height);
  if (apart.pixels.size() < n) {
    apart.pixels.resize(n);
    apart.mixed.assign(n, 0);
  }
  apart.log.target = t.pixels;
  apart.log.scratch = apart.pixels.data();
  apart.log.runs.clear();
  bool ok;
  {
    MixScope scope(kMixOnce);
    ActiveMixOnceLog = &apart.log;
    ok = draw(t);
    ActiveMixOnceLog = nullptr;
  }
  uint8_t* const mixed = apart.mixed.data();
  const uint32_t* const drawn = apart.pixels.data();
  for (const auto& [at, count] : apart.log.runs)
    for (int64_t i = at; i < at + count; ++i)
      if (!mixed[i]) {
        mixed[i] = 1;
        t.pixels[i] = MixPixel(mode, drawn[i], t.pixels[i]);
      }
  for (const auto& [at, count] : apart.log.runs) std::fill(mixed + at, mixed + at + count, 0);
  return ok;
}

class RasterDriver final : public Driver {
 public:
  RasterDriver() : Driver(Rank::Raster) {}

  // The state lives in the context: nothing more to do with it here.
  void SelectPen(DcObject&, const PenState&) override {}
  void SelectBrush(DcObject&, const BrushState&) override {}
  void SetBkColor(DcObject&, COLORREF) override {}
  void SetBkMode(DcObject&, int) override {}
  void SetTextColor(DcObject&, COLORREF) override {}
  void SetPolyFillMode(DcObject&, int) override {}
  void SetROP2(DcObject&, int) override {}
  void SetStretchBltMode(DcObject&, int) override {}

  // The position has moved already; nothing is drawn.
  bool MoveTo(DcObject&, int, int) override { return true; }

  bool LineTo(DcObject& dc, int x, int y) override {
    bool ok = Mixed(dc, [&](const Surface& target) { return DrawLineTo(target, dc.state, x, y); });
    ChangedAll(dc);
    return ok;
  }

  bool Rectangle(DcObject& dc, int x1, int y1, int x2, int y2) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(
        dc, [&](const Surface& target) { return DrawRectangle(target, dc.state, x1, y1, x2, y2); });
    ChangedAll(dc);
    return ok;
  }

  bool Ellipse(DcObject& dc, int x1, int y1, int x2, int y2) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(
        dc, [&](const Surface& target) { return DrawEllipse(target, dc.state, x1, y1, x2, y2); });
    ChangedAll(dc);
    return ok;
  }

  bool RoundRect(DcObject& dc, int x1, int y1, int x2, int y2, int w, int h) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawRoundRect(target, dc.state, x1, y1, x2, y2, w, h);
    });
    ChangedAll(dc);
    return ok;
  }

  bool Arc(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override {
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawArc(target, dc.state, x1, y1, x2, y2, x3, y3, x4, y4);
    });
    ChangedAll(dc);
    return ok;
  }

  bool Pie(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawPie(target, dc.state, x1, y1, x2, y2, x3, y3, x4, y4);
    });
    ChangedAll(dc);
    return ok;
  }

  bool Chord(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
             int y4) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawChord(target, dc.state, x1, y1, x2, y2, x3, y3, x4, y4);
    });
    ChangedAll(dc);
    return ok;
  }

  bool PolyPolygon(DcObject& dc, std::span<const POINT> points,
                   std::span<const INT> counts) override {
    TakeBrushBackground(dc);
    bool ok = Mixed(
        dc, [&](const Surface& target) { return DrawPolygons(target, dc.state, points, counts); });
    ChangedAll(dc);
    return ok;
  }

  bool Polyline(DcObject& dc, std::span<const POINT> points, bool bezier) override {
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawPolyline(target, dc.state, nullptr, points, bezier);
    });
    ChangedAll(dc);
    return ok;
  }

  bool PolylineTo(DcObject& dc, std::span<const POINT> points, bool bezier) override {
    const POINT from = dc.state.pos;
    bool ok = Mixed(dc, [&](const Surface& target) {
      return DrawPolyline(target, dc.state, &from, points, bezier);
    });
    dc.state.pos = points.back();
    ChangedAll(dc);
    return ok;
  }

  // Outside a path an angle arc is stroked at once.
  bool AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) override {
    Path path;
    path.points.push_back({double(dc.state.pos.x), double(dc.state.pos.y), PathPoint::MoveTo});
    if (!PathAngleArc(path, dc.state.pos, x, y, r, start, sweep)) return false;
    Mixed(dc, [&](const Surface& target) { return StrokePath(target, dc.state, path); });
    ChangedAll(dc);
    return true;
  }

  COLORREF SetPixel(DcObject& dc, int x, int y, COLORREF color) override {
    // Row(y)[x] checks no bounds, so this test must come first.
    if (!dc.target.Contains(x, y)) return CLR_INVALID;
    // The caller gets back the colour really stored, which may differ from the one asked for.
    const COLORREF set = SurfaceColor(color);
    dc.target.Row(y)[x] = PixelOf(set);
    Changed(dc, RECT{x, y, x + 1, y + 1});
    return set;
  }

  bool FloodFill(DcObject& dc, int x, int y, COLORREF color, UINT mode) override {
    TakeBrushBackground(dc);
    RECT painted;
    bool ok = Mixed(
        dc,
        [&](const Surface& target) {
          return gdi::FloodFill(target, dc.state, x, y, color, mode, &painted);
        },
        false);
    Changed(dc, painted);
    return ok;
  }

  // FillRect's brush takes the context's background at the call.
  bool FillRect(DcObject& dc, const RECT& r, const BrushState& brush) override {
    // Works on a copy, so the background of this call does not stick to the caller's brush.
    BrushState fill = brush;
    fill.bkColor = dc.state.bkColor;
    fill.bkMode = dc.state.bkMode;
    FillRectWithBrush(dc.target, fill, r);
    ChangedAll(dc);
    return true;
  }

  bool TextOut(DcObject& dc, int x, int y, const char* text, int count) override {
    bool ok = DrawText(dc.target, dc.state, x, y, text, count);
    ChangedAll(dc);
    return ok;
  }

  bool BitBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
              int sy, DWORD rop) override {
    // A copy within one surface reads the pixels as they were before it.
    const bool within = source.target.pixels == dc.target.pixels;
    if (rop != SRCCOPY || width < 0 || height < 0 || within) {
      RECT changed;
      bool ok = RopBlit(dc.target, &source.target, BlitBrush(dc), x, y, width, height, sx, sy, rop,
                        changed);
      Changed(dc, changed);
      return ok;
    }
    const Blit blit = ClipBlit(dc.target, x, y, width, height, source.target, sx, sy);
    if (blit.to.left >= blit.to.right || blit.to.top >= blit.to.bottom) return true;
    if (!dc.clipped) {
      CopyPixels(dc.target, source.target, blit, blit.to);
      Changed(dc, blit.to);
      return true;
    }
    // Onto a paint's context: each rectangle of its clip, shown in one go.
    std::vector<RECT> pieces;
    for (const RECT& c : dc.clip) {
      RECT r{std::max(c.left, blit.to.left), std::max(c.top, blit.to.top),
             std::min(c.right, blit.to.right), std::min(c.bottom, blit.to.bottom)};
      if (r.left >= r.right || r.top >= r.bottom) continue;
      CopyPixels(dc.target, source.target, blit, r);
      pieces.push_back(r);
    }
    Changed(dc, pieces);
    return true;
  }

  bool PatBlt(DcObject& dc, int x, int y, int width, int height, DWORD rop) override {
    RECT changed;
    bool ok = RopBlit(dc.target, nullptr, BlitBrush(dc), x, y, width, height, 0, 0, rop, changed);
    Changed(dc, changed);
    return ok;
  }

  bool StretchBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
                  int sy, int sw, int sh, DWORD rop) override {
    StretchArgs a{x, y, width, height, sx, sy, sw, sh};
    a.rop = rop;
    a.mode = dc.state.stretchMode;
    return Stretch(dc, source, a);
  }

  // Whatever the stretch mode, one source pixel a destination pixel.
  bool TransparentBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source,
                      int sx, int sy, int sw, int sh, UINT key) override {
    StretchArgs a{x, y, width, height, sx, sy, sw, sh};
    a.keyed = true;
    a.key = key;
    return Stretch(dc, source, a);
  }

  bool AlphaBlend(DcObject& dc, int x, int y, int width, int height, const DcObject& source, int sx,
                  int sy, int sw, int sh, BLENDFUNCTION blend) override {
    StretchArgs a{x, y, width, height, sx, sy, sw, sh};
    a.blend = true;
    a.constantAlpha = blend.SourceConstantAlpha;
    a.perPixelAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    return Stretch(dc, source, a);
  }

  // A path is begun by the recorder, which BeginPath links in first.
  bool BeginPath(DcObject&) override { return false; }
  // No path is open.
  bool EndPath(DcObject&) override { return false; }

  bool StrokeAndFillPath(DcObject& dc) override {
    if (dc.path.phase != Path::Phase::Closed) return false;
    TakeBrushBackground(dc);
    bool ok =
        Mixed(dc, [&](const Surface& target) { return StrokeAndFill(target, dc.state, dc.path); });
    dc.path.phase = Path::Phase::None;
    dc.path.points.clear();
    ChangedAll(dc);
    return ok;
  }
};

}  // namespace

Driver& Rasterizer() {
  // Made on the first call and never deleted, so contexts still alive during program exit can use
  // it.
  static RasterDriver* raster = new RasterDriver;
  return *raster;
}

}  // namespace tesselo::gdi
