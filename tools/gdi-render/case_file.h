// Drawing cases: a surface size and a list of drawing calls, one a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cases {

enum class Op {
  Clear,
  Pen,
  Brush,
  SetBkColor,
  SetBkMode,
  SetTextColor,
  Rectangle,
  Ellipse,
  RoundRect,
  Arc,
  Pie,
  MoveToEx,
  LineTo,
  SetPixel,
  ExtFloodFill,
  FillRect,
  Wedge,
  Polygon,
  Polyline,
  PolyPolygon,
  SetPolyFillMode,
  PolyBezier,
  PolylineTo,
  PolyBezierTo,
  Chord,
  SetROP2,
  Bitmap,
  BitmapFile,
  BitBlt,
  StretchBlt,
  SetStretchBltMode,
  TransparentBlt,
  PatBlt
};

struct Step {
  Op op;
  int line;
  double args[8];         // the first arguments as given (the angles of Wedge are reals)
  std::vector<int> ints;  // every argument as the 32-bit integer the calls take
  int bitmap = -1;        // Bitmap and BitmapFile: its pixels, in Case::bitmaps
};

// The pixels a Bitmap or BitmapFile line makes: rows from the top, 0x00RRGGBB.
struct BitmapPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The size a case may have: each side within kMaxCaseSide, and no more
// pixels in all than a bitmap takes.
inline constexpr int kMaxCaseSide = 16384;
inline constexpr double kMaxCasePixels = 67108864;  // 8192 x 8192
inline constexpr char kSizeRule[] =
    "size takes a width and a height from 1 to 16384, and at most 67108864 pixels in all "
    "(8192 x 8192)";

struct Case {
  std::string name;  // the file name without folder and ".case"
  int width = 0, height = 0;
  std::vector<Step> steps;
  std::vector<BitmapPixels> bitmaps;
};

// Parses case text; a BitmapFile's path is taken relative to the folder of
// `file`. On error returns false with "FILE:LINE: message" in error (the
// file's name escaped as text::ShownPath does).
bool ParseCase(const std::string& text, const std::string& file, Case& out, std::string& error);
// Reads and parses a case file.
bool LoadCase(const std::string& path, Case& out, std::string& error);

}  // namespace cases
