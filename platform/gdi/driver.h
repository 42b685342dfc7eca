// A device context's drivers. Every call on a context goes to the head of
// its chain; each driver does its part of the call and hands it on to the
// driver below, or takes it whole. The rasterizer is always at the bottom and
// draws; the path recorder sits above it while a path is open and keeps the
// figures instead of drawing them; the drawing trace sits on top while a
// trace is written and writes each call as it comes.
//
// A driver that does not override a call hands it on unchanged, so each
// driver says only what it does differently.
#pragma once

#include <windows.h>

#include <span>

#include "surface.h"

namespace tesselo::gdi {

struct DcObject;

class Driver {
 public:
  // A driver's place: a higher rank sits above a lower, whatever the order
  // the drivers were linked in.
  enum class Rank : unsigned char { Raster, Path, Trace };

  explicit Driver(Rank rank) : rank_(rank) {}
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  bool Linked() const { return linked_; }

  // The context's state changed (it holds the new value already).
  virtual void SelectPen(DcObject& dc, const PenState& pen) { next_->SelectPen(dc, pen); }
  virtual void SelectBrush(DcObject& dc, const BrushState& brush) { next_->SelectBrush(dc, brush); }
  virtual void SetBkColor(DcObject& dc, COLORREF color) { next_->SetBkColor(dc, color); }
  virtual void SetBkMode(DcObject& dc, int mode) { next_->SetBkMode(dc, mode); }
  virtual void SetTextColor(DcObject& dc, COLORREF color) { next_->SetTextColor(dc, color); }
  virtual void SetPolyFillMode(DcObject& dc, int mode) { next_->SetPolyFillMode(dc, mode); }
  virtual void SetROP2(DcObject& dc, int mode) { next_->SetROP2(dc, mode); }
  virtual void SetStretchBltMode(DcObject& dc, int mode) { next_->SetStretchBltMode(dc, mode); }

  // Drawing with the context's state. MoveTo comes after the context's
  // position moved to (x, y).
  virtual bool MoveTo(DcObject& dc, int x, int y) { return next_->MoveTo(dc, x, y); }
  virtual bool LineTo(DcObject& dc, int x, int y) { return next_->LineTo(dc, x, y); }
  virtual bool Rectangle(DcObject& dc, int x1, int y1, int x2, int y2) {
    return next_->Rectangle(dc, x1, y1, x2, y2);
  }
  virtual bool Ellipse(DcObject& dc, int x1, int y1, int x2, int y2) {
    return next_->Ellipse(dc, x1, y1, x2, y2);
  }
  virtual bool RoundRect(DcObject& dc, int x1, int y1, int x2, int y2, int w, int h) {
    return next_->RoundRect(dc, x1, y1, x2, y2, w, h);
  }
  virtual bool Arc(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return next_->Arc(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  virtual bool Pie(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return next_->Pie(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  virtual bool Chord(DcObject& dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                     int y4) {
    return next_->Chord(dc, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  // Polygons of counts[i] points each, one after the other in points (each
  // count checked to be 2 or more, their sum the points').
  virtual bool PolyPolygon(DcObject& dc, std::span<const POINT> points,
                           std::span<const INT> counts) {
    return next_->PolyPolygon(dc, points, counts);
  }
  // Lines (or, with `bezier`, curves: 3k + 1 points) through the points.
  virtual bool Polyline(DcObject& dc, std::span<const POINT> points, bool bezier) {
    return next_->Polyline(dc, points, bezier);
  }
  // The same from the current position on (3k points for curves), which
  // moves to the last point.
  virtual bool PolylineTo(DcObject& dc, std::span<const POINT> points, bool bezier) {
    return next_->PolylineTo(dc, points, bezier);
  }
  virtual bool AngleArc(DcObject& dc, int x, int y, DWORD r, float start, float sweep) {
    return next_->AngleArc(dc, x, y, r, start, sweep);
  }
  // The colour set, or CLR_INVALID.
  virtual COLORREF SetPixel(DcObject& dc, int x, int y, COLORREF color) {
    return next_->SetPixel(dc, x, y, color);
  }
  virtual bool FloodFill(DcObject& dc, int x, int y, COLORREF color, UINT mode) {
    return next_->FloodFill(dc, x, y, color, mode);
  }
  virtual bool FillRect(DcObject& dc, const RECT& r, const BrushState& brush) {
    return next_->FillRect(dc, r, brush);
  }
  virtual bool TextOut(DcObject& dc, int x, int y, const char* text, int count) {
    return next_->TextOut(dc, x, y, text, count);
  }
  // A copy of the width x height pixels at (sx, sy) of the source to (x, y)
  // through the ternary raster operation rop (SRCCOPY a plain copy).
  virtual bool BitBlt(DcObject& dc, int x, int y, int width, int height, const DcObject& source,
                      int sx, int sy, DWORD rop) {
    return next_->BitBlt(dc, x, y, width, height, source, sx, sy, rop);
  }
  // The brush and the destination through a raster operation that uses no source.
  virtual bool PatBlt(DcObject& dc, int x, int y, int width, int height, DWORD rop) {
    return next_->PatBlt(dc, x, y, width, height, rop);
  }
  // The source's sw x sh pixels at (sx, sy) scaled to width x height at (x, y).
  virtual bool StretchBlt(DcObject& dc, int x, int y, int width, int height,
                          const DcObject& source, int sx, int sy, int sw, int sh, DWORD rop) {
    return next_->StretchBlt(dc, x, y, width, height, source, sx, sy, sw, sh, rop);
  }
  // The same without the source pixels of the key colour.
  virtual bool TransparentBlt(DcObject& dc, int x, int y, int width, int height,
                              const DcObject& source, int sx, int sy, int sw, int sh, UINT key) {
    return next_->TransparentBlt(dc, x, y, width, height, source, sx, sy, sw, sh, key);
  }
  // The same blended over the destination by the blend's alphas.
  virtual bool AlphaBlend(DcObject& dc, int x, int y, int width, int height,
                          const DcObject& source, int sx, int sy, int sw, int sh,
                          BLENDFUNCTION blend) {
    return next_->AlphaBlend(dc, x, y, width, height, source, sx, sy, sw, sh, blend);
  }

  // Paths.
  virtual bool BeginPath(DcObject& dc) { return next_->BeginPath(dc); }
  virtual bool EndPath(DcObject& dc) { return next_->EndPath(dc); }
  virtual bool StrokeAndFillPath(DcObject& dc) { return next_->StrokeAndFillPath(dc); }

 protected:
  ~Driver() = default;

 private:
  friend void LinkDriver(Driver*& head, Driver& driver);
  friend void UnlinkDriver(Driver*& head, Driver& driver);

  Driver* next_ = nullptr;
  Rank rank_;
  bool linked_ = false;
};

// Links a driver into the chain at `head` by its rank; nothing when linked.
void LinkDriver(Driver*& head, Driver& driver);
// Takes a driver out of the chain at `head`; nothing when not linked.
void UnlinkDriver(Driver*& head, Driver& driver);

}  // namespace tesselo::gdi
