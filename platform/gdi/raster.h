// The rasterizer: each figure, line, fill and text of the drawing interface,
// drawn on a surface with a drawing state. The GDI entry points (gdi_api.cpp)
// resolve their handles and call these.
//
// Every function takes any 32-bit coordinates and sizes: it clips to the
// surface, and its work is bounded by the surface's area.
#pragma once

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

// Text in the layer's default font, (x, y) the top-left of the first cell.
bool DrawText(const Surface& s, const DrawState& st, int x, int y, const char* text, int count);
bool MeasureText(const char* text, int count, SIZE* size);

}  // namespace tesselo::gdi
