// The rasterizer: each figure, line, fill and text of the drawing interface,
// drawn on a surface with a drawing state. The GDI entry points (gdi_api.cpp)
// resolve their handles and call these.
//
// Every function takes any 32-bit coordinates and sizes: it clips to the
// surface, and its work is bounded by the surface's area.
#pragma once

#include <span>

#include "path.h"
#include "surface.h"

namespace tesselo::gdi {

// Figures by corners; the corners may come in either order.
bool DrawRectangle(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2);
bool DrawEllipse(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2);
bool DrawRoundRect(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int w,
                   int h);
// Counter-clockwise from the ray through (x3, y3) to the ray through (x4, y4).
bool DrawArc(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3, int y3,
             int x4, int y4);
bool DrawPie(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3, int y3,
             int x4, int y4);

// The arc of DrawArc closed by the straight line between its ends; pen
// outline, brush fill.
bool DrawChord(const Surface& s, const DrawState& st, int x1, int y1, int x2, int y2, int x3,
               int y3, int x4, int y4);

// Closed polygons of counts[i] points each, taken one after the other from
// points: filled by the state's fill mode, outlined with the pen. False,
// with nothing drawn, for a polygon of fewer than 2 points.
bool DrawPolygons(const Surface& s, const DrawState& st, std::span<const POINT> points,
                  std::span<const INT> counts);
// Lines through the points, the last one not drawn, the pen's pattern going
// on from line to line; `from` (when given) is a point before the first.
// With `bezier` the points after the first (or after `from`) come in threes,
// two control points and an end, and make cubic curves.
bool DrawPolyline(const Surface& s, const DrawState& st, const POINT* from,
                  std::span<const POINT> points, bool bezier);

// A line from st.pos to (x, y), end point not drawn; st.pos becomes (x, y).
bool DrawLineTo(const Surface& s, DrawState& st, int x, int y);

// FillRect semantics with a brush: solid, hatched or null.
void FillRectWithBrush(const Surface& s, const BrushState& brush, RECT r);

// A flood fill; `painted` (when given) becomes the bounds of the pixels it
// painted, empty when it painted none.
bool FloodFill(const Surface& s, const DrawState& st, int x, int y, COLORREF color, UINT mode,
               RECT* painted = nullptr);

// Strokes the path with the pen and fills it with the brush.
bool StrokeAndFill(const Surface& s, const DrawState& st, const Path& path);

// A copy between surfaces: `to` is the part of the destination that a copy
// of width x height pixels from (sx, sy) of the source to (x, y) reaches,
// clipped to both surfaces (empty when none), and `from` the source pixel
// of its top-left corner.
struct Blit {
  RECT to;
  POINT from;
};
Blit ClipBlit(const Surface& dest, int x, int y, int width, int height, const Surface& source,
              int sx, int sy);
// Copies the part `r` of the blit's destination rectangle.
void CopyPixels(const Surface& dest, const Surface& source, const Blit& blit, const RECT& r);

// BitBlt (with a source) or PatBlt (without): the width x height pixels at
// (x, y), a negative size running from x + width + 1 to x, through the
// ternary raster operation rop with the brush and the source pixels at
// (sx, sy), which run the same way. The source may be the destination
// itself: it is read as it was before the call. False when rop reads a
// source and there is none. `changed` is what it painted (empty for none).
// Whether a ternary raster operation leaves the source out.
bool ReadsNoSource(DWORD rop);
bool RopBlit(const Surface& dest, const Surface* source, const BrushState& brush, int x, int y,
             int width, int height, int sx, int sy, DWORD rop, RECT& changed);

// A scaled copy of the source's sw x sh pixels at (sx, sy) to the w x h
// pixels at (x, y); a negative size runs from x + w + 1 to x (sx + sw + 1 to
// sx), and signs that differ mirror the copy.
struct StretchArgs {
  int64_t x, y, w, h, sx, sy, sw, sh;
  DWORD rop = SRCCOPY;
  int mode = COLORONCOLOR;  // BLACKONWHITE and WHITEONBLACK combine a shrunk run's pixels
  bool keyed = false;       // source pixels of the key colour are left out (no rop)
  COLORREF key = 0;
  bool blend = false;  // blended over the destination (no rop)
  uint32_t constantAlpha = 255;
  bool perPixelAlpha = false;
};
bool StretchPixels(const Surface& dest, const Surface& source, const BrushState& brush,
                   const StretchArgs& a, RECT& changed);

// Text in the layer's font at the state's size, (x, y) the top-left of the
// first cell.
bool DrawText(const Surface& s, const DrawState& st, int x, int y, const char* text, int count);
bool MeasureText(const char* text, int count, int fontSize, SIZE* size);

}  // namespace tesselo::gdi
