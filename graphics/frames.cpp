// Whole frames: a second bitmap of the surface's size holds the last frame
// shown. ShowFrame copies into it what was drawn since the frame before and
// marks that for the window, which paints from the copy alone.
#include "frames.h"

#include <algorithm>

#include "draw_target.h"
#include "host.h"
#include "invalidate.h"
#include "tesselo.h"

namespace tesselo {

HDC FrameDC;

namespace {

// Guarded by the surface guard (TheSurface): what FrameDC held before the
// first frame, for the teardown.
HGDIOBJ FirstFrameBitmap;
// What the drawing operations changed since the last frame: the bounding
// rectangle of their marks, clipped to the surface; empty when none.
RECT Pending;

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Makes the frame's copy; false, with nothing kept, when the platform refuses.
bool MakeFrameCopy() {
  HDC dc = CreateCompatibleDC(SurfaceDC);
  if (!dc) return false;
  HBITMAP bitmap = CreateCompatibleBitmap(SurfaceDC, ClientRect.right, ClientRect.bottom);
  HGDIOBJ first = bitmap ? SelectObject(dc, bitmap) : nullptr;
  if (!first) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return false;
  }
  FrameDC = dc;
  FirstFrameBitmap = first;
  Pending = ClientRect;
  return true;
}

}  // namespace


void MarkForFrame(RECT r) {
  RECT c{std::max(std::min(r.left, r.right), LONG{0}), std::max(std::min(r.top, r.bottom), LONG{0}),
         std::min(std::max(r.left, r.right), ClientRect.right),
         std::min(std::max(r.top, r.bottom), ClientRect.bottom)};
  if (Empty(c)) return;
  if (Empty(Pending)) {
    Pending = c;
    return;
  }
  Pending = {std::min(Pending.left, c.left), std::min(Pending.top, c.top),
             std::max(Pending.right, c.right), std::max(Pending.bottom, c.bottom)};
}

HDC ShownSurface() { return FrameDC ? FrameDC : SurfaceBitmapDC(); }

void ReleaseFrames() {
  if (!FrameDC) return;
  DeleteObject(SelectObject(FrameDC, FirstFrameBitmap));
  DeleteDC(FrameDC);
  FrameDC = nullptr;
}

}  // namespace tesselo

using namespace tesselo;

// Without the copy (the platform refused it) each call shows the surface as
// it is, as if frames were not asked for.
void ShowFrame(void) {
  auto lock = EnterSurface();
  if (!FrameDC && !MakeFrameCopy()) return;
  if (Empty(Pending)) return;
  const RECT r = Pending;
  Pending = {};
  BitBlt(FrameDC, r.left, r.top, r.right - r.left, r.bottom - r.top, SurfaceBitmapDC(), r.left,
         r.top, SRCCOPY);
  MarkOnWindow(r);
}
