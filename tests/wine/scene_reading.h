// What a picture of the running demo tells: its client area, whether the
// first frame is drawn, how many frames the dial has turned, and how it
// differs from another picture on the parts of the static scene that the
// moving figures never touch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "png_io.h"

namespace wine_host {

inline constexpr int ClientWidth = 594;
inline constexpr int ClientHeight = 375;

// The client area of a window's picture: the picture itself when it is the
// client size, else the part inside a frame as wide left, right and below.
tesselo::image::Image ClientArea(const tesselo::image::Image& window);

// The client area of a picture that shows it at `factor`, its top-left
// corner at (left, top): one pixel a block. Empty (0 x 0) when a block is
// not all of one colour (its edges are not hard) or the picture does not
// hold it.
tesselo::image::Image UnscaledClient(const tesselo::image::Image& picture, int factor, int left,
                                     int top);
// How many pixels of the picture around that client area are not black.
int LitAround(const tesselo::image::Image& picture, int factor, int left, int top);

// The key legend's part of the client area, drawn in the platform's font.
tesselo::image::Image LegendArea(const tesselo::image::Image& client);

// The gauge's needle (bright green) stands in its box from the first frame on.
bool FirstFrameDrawn(const tesselo::image::Image& client);

// Frames played, read from the dial's hand (one degree a frame from 45) to
// within a frame or two (the hand's pixels stray from its exact angle),
// or nothing when no hand is seen (none, or the whole disc in its green). Good for up to 359 frames.
std::optional<int> FramesOnDial(const tesselo::image::Image& client);

struct SceneDifference {
  std::string area;
  int pixels = 0;    // how many differ
  int x = 0, y = 0;  // the first one, in client coordinates
  uint32_t expected = 0, shown = 0;
};
// The areas of the static scene where `shown` differs from `expected`
// (both client areas), outside the legend, the dial face and the gauge box.
std::vector<SceneDifference> CompareStaticScene(const tesselo::image::Image& shown,
                                                const tesselo::image::Image& expected);
std::string Describe(const std::vector<SceneDifference>& differences);

}  // namespace wine_host
