// The frame of a top-level window as this layer lays it out. The outer size
// given to CreateWindowExA includes a 3-pixel border on each side and a
// 19-pixel caption above the client area, so a 600 x 400 window has a
// 594 x 375 client area whose corner is 3 pixels right of and 22 pixels
// below the outer corner (the classic frame of the native platform). Both back ends use these numbers.
#pragma once

namespace tesselo::platform {

inline constexpr int kFrameWidth = 3;
inline constexpr int kCaptionHeight = 19;
// The client area of a window is at most this wide and tall, so the shown
// pixels of any window stay bounded.
inline constexpr int kMaxClientSide = 4096;

}  // namespace tesselo::platform
