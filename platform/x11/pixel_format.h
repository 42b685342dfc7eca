// Window pixels (0x00RRGGBB) into the pixels of an X image of any true
// colour visual: 24-bit, 15 and 16-bit, 30-bit, either byte order.
#pragma once

#include <X11/Xlib.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "../window/view.h"

namespace tesselo::platform::x11 {

// Writes the client rectangle r, which lies within the view's visible
// client, into the image of the view's area, at the view's place and factor
// (view.h), from `origin`, the rectangle's top-left pixel in rows `stride`
// pixels apart. Each channel becomes the visual's nearest level, so full
// white is full white and black is black at every depth.
void Fill(XImage* image, const uint32_t* origin, size_t stride, const RECT& r, const View& view);

// The level of an 8-bit channel value in a channel of `bits` bits (1 to 16):
// the nearest one.
uint32_t ChannelLevel(uint32_t value, int bits);

}  // namespace tesselo::platform::x11
