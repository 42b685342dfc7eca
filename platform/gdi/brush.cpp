#include "brush.h"

namespace tesselo::gdi {
namespace {

// The pixels of row y (taken mod 8) of a hatch pattern that lie on one of its
// lines, bit i for x mod 8 == i. The patterns repeat every 8 pixels from the
// surface origin; hatch indices above the six patterns fill every pixel.
unsigned HatchRow(UINT hatch, int64_t y) {
  const unsigned cy = unsigned(y & 7);
  const unsigned diagonal = 1u << cy, anti = 1u << (7 - cy);
  const unsigned horizontal = cy == 3 ? 0xFFu : 0u, vertical = 1u << 4;
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return diagonal;
    case HS_BDIAGONAL: return anti;
    case HS_CROSS: return horizontal | vertical;
    case HS_DIAGCROSS: return diagonal | anti;
    default: return 0xFFu;
  }
}

// The run of a hatch row's pixels from column x on: bit (x + i) & 7 of bits
// picks fg or bg for offset i.
void HatchRunFrom(unsigned bits, int64_t x, uint32_t fg, uint32_t bg, uint32_t (&from)[16]) {
  for (int64_t i = 0; i < 16; ++i) from[i] = (bits >> ((x + i) & 7)) & 1 ? fg : bg;
}

// A transparent hatch row: only the pattern's line pixels, every 8th pixel
// for each bit of the row, from x0 up to x1.
void StoreHatchLines(uint32_t* row, unsigned bits, int64_t x0, int64_t x1, uint32_t fg) {
  const int mix = ActiveMix;
  for (unsigned rest = bits; rest; rest &= rest - 1) {
    const int64_t bit = __builtin_ctz(rest);
    for (int64_t x = x0 + ((bit - x0) & 7); x < x1; x += 8) StorePixel(row + x, fg, mix);
  }
}

// The stores a hatch's runs take: as they are, or through the mix mode.
struct CopyStores {
  static void Solid(uint32_t* p, int64_t n, uint32_t pixel) { CopySolid(p, n, pixel); }
  static void Repeating(uint32_t* p, int64_t n, const uint32_t (&from)[16]) {
    CopyRepeating(p, n, from);
  }
};
struct MixedStores {
  static void Solid(uint32_t* p, int64_t n, uint32_t pixel) { StoreMixedSolid(p, n, pixel); }
  static void Repeating(uint32_t* p, int64_t n, const uint32_t (&from)[16]) {
    StoreMixedRepeating(p, n, from);
  }
};

// A hatched brush's row y, from x0 up to x1, already clipped.
template <class Stores>
void StoreHatchedRow(const Surface& s, const BrushState& brush, int64_t y, int64_t x0, int64_t x1) {
  uint32_t* row = s.Row(int(y));
  const uint32_t fg = PixelOf(brush.color);
  const unsigned bits = HatchRow(brush.hatch, y);
  if (bits == 0xFFu) {
    Stores::Solid(row + x0, x1 - x0, fg);
    return;
  }
  if (brush.bkMode == OPAQUE) {
    const uint32_t bg = PixelOf(brush.bkColor);
    if (bits == 0) {  // a row between the pattern's lines: background only
      Stores::Solid(row + x0, x1 - x0, bg);
      return;
    }
    uint32_t from[16];
    HatchRunFrom(bits, x0, fg, bg, from);
    Stores::Repeating(row + x0, x1 - x0, from);
    return;
  }
  StoreHatchLines(row, bits, x0, x1, fg);  // nothing on rows the lines miss
}

}  // namespace

void StoreHatchedSpan(const Surface& s, const BrushState& brush, int64_t y, int64_t x0,
                      int64_t x1) {
  if (ActiveMix != R2_COPYPEN) [[unlikely]]
    return StoreHatchedRow<MixedStores>(s, brush, y, x0, x1);
  StoreHatchedRow<CopyStores>(s, brush, y, x0, x1);
}

namespace {

// A hatched box, already clipped: each of the eight rows of the pattern is
// worked out once for the box, from its first column on; opaque rows all of
// one colour are stored as plain runs.
template <class Stores>
void FillHatchedRows(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
                     int64_t y1) {
  const uint32_t fg = PixelOf(brush.color), bg = PixelOf(brush.bkColor);
  const int64_t n = x1 - x0;
  unsigned rowBits[8];
  for (int r = 0; r < 8; ++r) rowBits[r] = HatchRow(brush.hatch, r);
  if (brush.bkMode != OPAQUE) {
    for (int64_t y = y0; y < y1; ++y) {
      const unsigned bits = rowBits[y & 7];
      if (bits == 0xFFu)
        Stores::Solid(s.Row(int(y)) + x0, n, fg);
      else
        StoreHatchLines(s.Row(int(y)), bits, x0, x1, fg);
    }
    return;
  }
  uint32_t runs[8][16];
  for (int r = 0; r < 8; ++r) HatchRunFrom(rowBits[r], x0, fg, bg, runs[r]);
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* row = s.Row(int(y)) + x0;
    const unsigned bits = rowBits[y & 7];
    if (bits == 0xFFu || bits == 0)
      Stores::Solid(row, n, bits ? fg : bg);
    else
      Stores::Repeating(row, n, runs[y & 7]);
  }
}

void FillHatchedBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
                    int64_t y1) {
  if (ActiveMix != R2_COPYPEN) [[unlikely]]
    return FillHatchedRows<MixedStores>(s, brush, x0, y0, x1, y1);
  FillHatchedRows<CopyStores>(s, brush, x0, y0, x1, y1);
}

}  // namespace

void FillBox(const Surface& s, const BrushState& brush, int64_t x0, int64_t y0, int64_t x1,
             int64_t y1) {
  if (brush.style == BS_NULL || !ClipBox(s, x0, y0, x1, y1)) return;
  if (brush.style == BS_SOLID)
    FillSolidBox(s, x0, y0, x1, y1, PixelOf(brush.color));
  else
    FillHatchedBox(s, brush, x0, y0, x1, y1);
}

}  // namespace tesselo::gdi
