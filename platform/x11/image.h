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

namespace tesselo::platform::x11 {

class Image {
 public:
  // An image of the window's size on the display's default visual; null
  // when none can be made.
  static std::unique_ptr<Image> Make(Display* display, ::Window window, int width, int height);
  virtual ~Image() = default;

  // A rectangle r of the window to show: `origin` is its top-left pixel in
  // rows of 0x00RRGGBB, `stride` pixels apart.
  struct Piece {
    const uint32_t* origin;
    size_t stride;
    RECT rect;
  };
  // Shows the pieces, which do not overlap, in one burst.
  virtual void Put(std::span<const Piece> pieces) = 0;
  void Put(const uint32_t* origin, size_t stride, const RECT& r) {
    const Piece one{origin, stride, r};
    Put({&one, 1});
  }
  // Whether the event tells that the server has read this image.
  virtual bool TakeCompletion(const XEvent& event) = 0;
  virtual bool Shared() const = 0;
};

}  // namespace tesselo::platform::x11
