// The frame the peer programs draw: what a frame of the demo changes, in
// area and in kind, drawn by each peer its own way: a target gliding right,
// a missile rising, a dial hand turning, a gauge needle swinging and a
// signal changing colour. Each moving figure is erased and drawn again where
// it moved, so a frame changes about 12,000 of the window's 222,750 pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace peer {

constexpr int kWidth = 594;
constexpr int kHeight = 375;
constexpr int kFrameMs = 30;  // the sleep after each frame, as the demo's

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

// A filled box or a one-pixel line, in 0x00RRGGBB.
struct Fill {
  Box box;
  uint32_t rgb;
};
struct Line {
  int x0, y0, x1, y1;
  uint32_t rgb;
};

struct Frame {
  std::vector<Fill> fills;   // drawn first, in order
  std::vector<Line> lines;   // then these
  std::vector<Box> changed;  // what the frame changed, boxes that do not overlap
};

// Frame n (from 0); frame 0 draws the whole window.
Frame MakeFrame(int n);

// Draws the frame into rows of 0x00RRGGBB pixels, `stride` pixels apart.
void DrawFrame(const Frame& frame, uint32_t* pixels, int stride);

}  // namespace peer
