// How a window's client area is shown on a screen: each client pixel as a
// block of factor x factor screen pixels of its colour (nearest neighbour,
// hard edges), the blocks' top-left corner at `origin` of the window's area
// on screen. In a window that area is exactly the blocks; in full screen it
// is the whole screen, and what the blocks leave around them is black.
//
// The window system keeps each window's client, its shown pixels and every
// coordinate it hands the program in client pixels; only the back ends see
// screen pixels, and they go between the two through this file: the factor
// a screen asks for, the views of a window and of full screen, rectangles
// and points either way, and the scaled copy of a rectangle.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tesselo::platform {

// The factors a window takes: 1 to kMaxScale.
inline constexpr int kMaxScale = 8;
// No side of a window's area on screen grows past this (a wider client gets
// a smaller factor), so a back end's image of it stays bounded.
inline constexpr int kMaxScreenSide = 16384;

struct View {
  int factor = 1;
  POINT origin{};             // the client's top-left pixel, in the area
  int width = 0, height = 0;  // the window's area on screen, screen pixels
  bool fullScreen = false;
};

inline bool SameView(const View& a, const View& b) {
  return a.factor == b.factor && a.origin.x == b.origin.x && a.origin.y == b.origin.y &&
         a.width == b.width && a.height == b.height && a.fullScreen == b.fullScreen;
}

// What the program asks of a window's view; kept by the window's thread.
struct ViewRequest {
  int factor = 0;  // 0: the screen's own factor
  bool fullScreen = false;
};

// The whole factor nearest a screen's scale (its pixels per pixel of a
// 96-dpi screen), halves rounded up: 1.25 gives 1, 1.5 and 2 give 2, 2.75
// gives 3. Never below 1 or above kMaxScale; a scale that is no number gives 1.
int FactorForScale(double scale);
// The same for a resolution in dots per inch (96 is scale 1).
int FactorForDpi(double dpi);
// The largest factor at which a client of that size fits in the area, at
// least 1 (a client larger than the area is shown at 1, cut at its edges).
int FactorToFit(int clientWidth, int clientHeight, int areaWidth, int areaHeight);
// The largest factor that is at most `factor` and keeps the window's area
// within kMaxScreenSide: `factor` itself for any client of usual size.
int BoundedFactor(int factor, int clientWidth, int clientHeight);

// A window at a factor (bounded as BoundedFactor says): its area is the blocks.
View WindowView(int clientWidth, int clientHeight, int factor);
// Full screen on an area: the largest factor that fits (kMaxScale at most),
// the blocks centred (halves to the left and above).
View FullScreenView(int clientWidth, int clientHeight, int areaWidth, int areaHeight);

// The screen rectangle of a client rectangle, cut to the area.
RECT ScreenRectOf(const View& view, const RECT& client);
// The client pixels that a screen rectangle touches (partly covered blocks
// count), cut to the client; empty when it touches none (a black bar).
RECT ClientRectOf(const View& view, const RECT& screen, int clientWidth, int clientHeight);
// The client pixel under a screen pixel; outside the client (a negative
// coordinate or one past its size) where the screen pixel is on a bar.
POINT ClientPointOf(const View& view, POINT screen);
// The part of a client rectangle that shows in the area: on a screen
// smaller than the blocks the client's edges are cut.
RECT VisibleClientRect(const View& view, const RECT& client);

// The black bars of a full-screen view: the area less the blocks of a
// client of that size, as up to four rectangles (above, below, left,
// right); their count.
int BarsOf(const View& view, int clientWidth, int clientHeight, RECT bars[4]);

// The scaled copy of the client rectangle r, which must lie within
// VisibleClientRect: client pixels (rows of 0x00RRGGBB, `stride` pixels
// apart, `origin` r's top-left pixel) into an image of the view's area
// (`image` its top-left pixel, rows `bytesPerRow` apart) of pixels of type
// Out. Each client pixel is converted once, by `convert`, and each screen
// pixel of the blocks is written once: a block row is made from the
// client's row, and the block's other rows are copies of it.
template <typename Out, typename Convert>
void CopyScaled(const View& view, const uint32_t* origin, size_t stride, const RECT& r, char* image,
                size_t bytesPerRow, Convert convert) {
  const int n = view.factor;
  const auto columns = static_cast<size_t>(r.right - r.left);
  const size_t rowBytes = columns * static_cast<size_t>(n) * sizeof(Out);
  const LONG left = view.origin.x + r.left * n;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const uint32_t* from = origin + static_cast<size_t>(y - r.top) * stride;
    char* first =
        image +
        static_cast<ptrdiff_t>(view.origin.y + y * n) * static_cast<ptrdiff_t>(bytesPerRow) +
        static_cast<ptrdiff_t>(left) * static_cast<ptrdiff_t>(sizeof(Out));
    auto* to = reinterpret_cast<Out*>(first);
    for (size_t x = 0; x < columns; ++x) {
      const Out p = convert(from[x]);
      for (int i = 0; i < n; ++i) *to++ = p;
    }
    for (int i = 1; i < n; ++i)
      std::memcpy(first + static_cast<ptrdiff_t>(i) * static_cast<ptrdiff_t>(bytesPerRow), first,
                  rowBytes);
  }
}

// CopyScaled of the pixels as they are, into an image of 32-bit pixels laid
// out as 0x00RRGGBB: at factor 1 each row is copied whole.
inline void CopyScaledPixels(const View& view, const uint32_t* origin, size_t stride,
                             const RECT& r, char* image, size_t bytesPerRow) {
  if (view.factor > 1) {
    CopyScaled<uint32_t>(view, origin, stride, r, image, bytesPerRow, [](uint32_t p) { return p; });
    return;
  }
  const auto width = static_cast<size_t>(r.right - r.left);
  for (LONG y = r.top; y < r.bottom; ++y) {
    char* row = image + static_cast<ptrdiff_t>(view.origin.y + y) * static_cast<ptrdiff_t>(bytesPerRow) +
                static_cast<ptrdiff_t>(view.origin.x + r.left) * 4;
    std::memcpy(row, origin + static_cast<size_t>(y - r.top) * stride, width * 4);
  }
}

}  // namespace tesselo::platform
