// Rendering drawing cases with the platform layer's drawing calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_file.h"
#include "png_io.h"

namespace cases {

// A case's Wedge, as the library draws one: the position moved to the
// centre, a path of the angle arc and the line back to the centre, stroked
// and filled. The position is left at the centre.
void DrawWedge(HDC dc, int x, int y, DWORD r, float start, float sweep);

// Draws the case on a new surface of its size, filled with black first.
// Returns false with a message when the surface cannot be made.
bool RenderCase(const Case& c, tesselo::image::Image& out, std::string& error);

struct Timing {
  double meanMicros = 0, minMicros = 0;
};

// Runs the case `runs` times on one surface; times each run from its first
// operation to its last, surface set-up excluded.
bool BenchCase(const Case& c, int runs, Timing& out, std::string& error);

}  // namespace cases
