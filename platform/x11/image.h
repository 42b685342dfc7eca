// The image through which a window's pixels reach the X server: a shared
// memory image where the server takes one, else a plain one sent in the
// request.
#pragma once

#include <X11/Xlib.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "../display/piece.h"
#include "../window/view.h"

namespace tesselo::platform::x11 {

class Image {
 public:
  // An image of the window's area on screen (width x height) on the
  // display's default visual; null when none can be made.
  static std::unique_ptr<Image> Make(Display* display, ::Window window, int width, int height);
  virtual ~Image() = default;

  using Piece = platform::Piece;
  // Shows the pieces, which do not overlap, in one burst, as the view
  // shows the client (view.h): scaled, at its place in the area. The image
  // is the view's area.
  virtual void Put(std::span<const Piece> pieces, const View& view) = 0;
  void Put(const uint32_t* origin, size_t stride, const RECT& r, const View& view) {
    const Piece one{origin, stride, r};
    Put({&one, 1}, view);
  }
  // Whether the event tells that the server has read this image.
  virtual bool TakeCompletion(const XEvent& event) = 0;
  virtual bool Shared() const = 0;
};

}  // namespace tesselo::platform::x11
