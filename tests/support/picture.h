// A picture a test reads back: a screenshot, or a frame a program wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB rows
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A named rectangle of a picture: left and top in it, right and bottom past it.
struct Area {
  const char* what;
  int left, top, right, bottom;
};

// How many pixels of `area` differ between the two pictures (which hold
// it), leaving out those `skip` holds.
int DifferingIn(const Picture& a, const Picture& b, const Area& area,
                const std::function<bool(int x, int y)>& skip = {});

// How many pixels of two pictures differ; -1 when their sizes do.
int DifferingPixels(const Picture& a, const Picture& b);

// The picture as a screen shows it at `factor`: each pixel a block of
// factor x factor of its colour, the blocks' top-left corner at (left, top)
// of a black picture of width x height (cut at its edges).
Picture ScaledPicture(const Picture& p, int factor, int width, int height, int left = 0,
                      int top = 0);
// The same area of the picture so shown.
Area ScaledArea(const Area& a, int factor, int left = 0, int top = 0);

// A PNG file's pixels; an empty picture, and the reason in `error`, when it
// cannot be read.
Picture ReadPngPicture(const std::string& path, std::string& error);

// A binary PPM (P6, 8 bits a channel, at most 8192 pixels a side, comments
// in the header allowed); an empty picture when it is not one.
Picture ReadPpm(FILE* in);
Picture ReadPpm(const std::string& path);
// The same from the file's bytes (a program's output).
Picture PpmOf(std::string bytes);

// Runs the demo-frame program (`program FRAMES OUT`) for `frames` frames on
// the headless back end and reads the frame it wrote; an empty picture, and
// the reason in `error`, when it fails.
Picture HeadlessDemoFrame(const std::string& program, int frames, std::string* error);
// The same, made once a process for each program and frame (a failure is
// a test failure, and an empty picture).
const Picture& HeadlessDemoFrameOnce(const std::string& program, int frames);

}  // namespace test_support
