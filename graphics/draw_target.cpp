// Where drawing goes: the surface, or an image standing in its place in
// SurfaceDC while the surface's bitmap waits in a context of its own.
#include "draw_target.h"

#include "host.h"
#include "image.h"

namespace tesselo {

TesseloImage* DrawTarget = nullptr;

namespace {

// While an image is the target its bitmap is selected into SurfaceDC and the
// surface's waits in ShownDC.
HDC ShownDC = nullptr;         // made on the first switch, kept to the end
HGDIOBJ ShownFirst = nullptr;  // ShownDC's own first bitmap
HBITMAP SurfaceBitmap = nullptr;

}  // namespace

// Makes `image` (or the surface, for null) the target.
bool SwitchTarget(TesseloImage* image) {
  if (image == DrawTarget) return true;
  if (!ShownDC) {
    ShownDC = CreateCompatibleDC(SurfaceDC);
    if (!ShownDC) return false;
  }
  // Out of its own context first: a bitmap is selected into one at a time.
  if (image)
    SelectObject(image->dc, image->first);
  else
    SelectObject(ShownDC, ShownFirst);
  HGDIOBJ previous = SelectObject(SurfaceDC, image ? image->bitmap : SurfaceBitmap);
  if (!DrawTarget) {
    SurfaceBitmap = static_cast<HBITMAP>(previous);
    ShownFirst = SelectObject(ShownDC, SurfaceBitmap);
  } else {
    SelectObject(DrawTarget->dc, DrawTarget->bitmap);
    DrawTarget->blendStale = true;
  }
  if (image) image->blendStale = true;
  DrawTarget = image;
  return true;
}

HDC SurfaceBitmapDC() { return DrawTarget ? ShownDC : SurfaceDC; }
RECT TargetRect() {
  return DrawTarget ? RECT{0, 0, DrawTarget->width, DrawTarget->height} : ClientRect;
}
void RestoreSurfaceTarget() { SwitchTarget(nullptr); }

bool IsDrawTarget(const TesseloImage* image) { return image == DrawTarget; }

}  // namespace tesselo
