// Device contexts: the state a context draws with, its chain of drivers, and
// where what it changed goes (the accumulated bounds, and a window's
// presenter).
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "driver.h"
#include "path.h"
#include "path_recorder.h"
#include "surface.h"
#include "trace.h"

namespace tesselo::gdi {

// Shows rectangles (client coordinates) of a window's shown pixels on
// screen, all in one go. Handed to a window's context by the window system.
using Presenter = void (*)(HWND window, std::span<const RECT> rects);

struct DcObject {
  DcObject();
  DcObject(const DcObject&) = delete;
  DcObject& operator=(const DcObject&) = delete;

  // Links a driver into the chain, or takes it out.
  void Link(Driver& driver) { LinkDriver(top, driver); }
  void Unlink(Driver& driver) { UnlinkDriver(top, driver); }

  DrawState state;
  Path path;
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ font = nullptr;  // null: the stock font
  // A window's device context draws on the window's shown pixels, and hands
  // what it changed to its presenter; a memory one on its selected bitmap.
  HWND window = nullptr;
  Presenter presenter = nullptr;
  Surface target;
  // Bounds accumulation: while on, every drawing call adds the rectangle it
  // changed (or the whole target, where the call does not tell) to `bounds`,
  // which is empty when left >= right.
  bool boundsOn = false;
  RECT bounds{};
  // A paint's context: copies onto it keep to these rectangles of the
  // window's update region, which do not overlap.
  bool clipped = false;
  std::vector<RECT> clip;

  // The head of the driver chain, which ends in the rasterizer; the recorder
  // and the trace are this context's own, linked in while in use.
  Driver* top;
  PathRecorder recorder;
  TraceDriver tracer;
};

// Grows the bounds `b` (empty when left >= right) to take in `r`.
void AddBounds(RECT& b, const RECT& r);
// What a drawing call changed (inside the target): added to the bounds while
// they are on, and presented on a window's context. Empty rectangles are
// skipped; the pieces, which are not empty, are presented in one go.
// Inline, the check first: a memory context without bounds (the common
// case) has nothing to do, which every drawing call asks.
void TakeChanged(DcObject& dc, std::span<const RECT> pieces);
inline bool Watched(const DcObject& dc) { return dc.boundsOn || dc.presenter; }
inline void Changed(DcObject& dc, std::span<const RECT> pieces) {
  if (Watched(dc) && !pieces.empty()) TakeChanged(dc, pieces);
}
inline void Changed(DcObject& dc, const RECT& r) {
  if (Watched(dc) && r.left < r.right && r.top < r.bottom) TakeChanged(dc, {&r, 1});
}
// The same for a call that does not tell what it changed: the whole target.
inline void ChangedAll(DcObject& dc) {
  if (Watched(dc)) Changed(dc, RECT{0, 0, dc.target.width, dc.target.height});
}

// The selected brush's gaps take the background colour and mode in force at
// the call; each call that fills with it takes them anew.
void TakeBrushBackground(DcObject& dc);

// Links the trace in or out as the trace switch stands; memory contexts only
// are traced. Called as each call on the context begins, by its own thread.
inline void FollowTraceSwitch(DcObject& dc) {
  const bool on = Tracing() && !dc.window;
  if (on == dc.tracer.Linked()) return;
  if (on)
    dc.Link(dc.tracer);
  else
    dc.Unlink(dc.tracer);
}

// A memory device context, on the 1 x 1 stock bitmap, registered; null when
// the handle table is full.
HDC NewMemoryDc();
// A device context for a window's shown pixels; released by ReleaseDC. With
// `clip`, BitBlt on it keeps to those rectangles (which do not overlap).
HDC CreateWindowDc(HWND window, Presenter presenter, const Surface& shown,
                   std::vector<RECT> clip = {}, bool clipped = false);
void DeleteWindowDc(HDC dc);

}  // namespace tesselo::gdi
