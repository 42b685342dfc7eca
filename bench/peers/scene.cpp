/*
 * Works out frame n as lists of boxes and lines from n alone, and paints such lists into a pixel
 * buffer. MakeFrame takes each figure's old place from n - 1 and its new one from n, so nothing is
 * remembered between calls. After frame 0 the lists hold only changes, so frames must be drawn in
 * order, none skipped, over pixels that still hold the frame before.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace peer {
namespace {

constexpr uint32_t kSky = 0x000080;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSilver = 0xC0C0C0;

constexpr Box kDial{450, 40, 530, 120};
constexpr Box kGauge{390, 230, 430, 330};
constexpr Box kSignal{150, 150, 180, 170};

Box TargetAt(int n) {
  // The target wraps round: x is 298 at n = 149 and 0 at n = 150, where the old and new boxes lie
  // apart and Move reports two.
  const int x = (n * 2) % 300;
  return {x, 50, x + 40, 60};
}

Box MissileAt(int n) {
  const int bottom = 280 - 8 * (n % 36);
  return {140, bottom - 30, 150, bottom};
}

Box Union(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool Overlap(const Box& a, const Box& b) {
  // The comparisons are strict because right and bottom are exclusive: boxes that only share an
  // edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A moving figure: the sky over its old place, the figure at the new, and
// one changed box round both when they meet (else two).
void Move(Frame& f, const Box& old, const Box& now, uint32_t rgb) {
  f.fills.push_back({old, kSky});
  f.fills.push_back({now, rgb});
  if (Overlap(old, now)) {
    f.changed.push_back(Union(old, now));
  } else {
    f.changed.push_back(old);
    f.changed.push_back(now);
  }
}

// A face redrawn whole with a hand from its centre at `degrees`.
void Hand(Frame& f, const Box& face, double degrees, int length) {
  f.fills.push_back({face, kBlack});
  const int cx = (face.left + face.right) / 2, cy = (face.top + face.bottom) / 2;
  const double a = degrees * 3.14159265358979 / 180.0;
  // Rows count downwards, so the sine is subtracted: 90 degrees points up, and the dial's falling
  // angle turns its hand clockwise.
  f.lines.push_back({cx, cy, cx + int(std::lround(length * std::cos(a))),
                     cy - int(std::lround(length * std::sin(a))), kWhite});
  f.changed.push_back(face);
}

void Put(uint32_t* pixels, int stride, int x, int y, uint32_t rgb) {
  if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) pixels[size_t(y) * stride + x] = rgb;
}

}  // namespace

Frame MakeFrame(int n) {
  Frame f;
  if (n == 0) {
    f.fills.push_back({{0, 0, kWidth, kHeight}, kSky});
    f.fills.push_back({TargetAt(0), kSilver});
    f.fills.push_back({MissileAt(0), kSilver});
    Hand(f, kDial, 0, 38);
    Hand(f, kGauge, 90, 45);
    // Replaces the two face boxes that Hand added, since the whole window covers them.
    f.changed = {{0, 0, kWidth, kHeight}};
    return f;
  }
  Move(f, TargetAt(n - 1), TargetAt(n), kSilver);
  Move(f, MissileAt(n - 1), MissileAt(n), kSilver);
  Hand(f, kDial, -6.0 * n, 38);
  Hand(f, kGauge, 90 + 60 * std::sin(n * 0.1), 45);
  f.fills.push_back({kSignal, 0x008000 + uint32_t((n * 8) % 256) * 0x100});
  f.changed.push_back(kSignal);
  // A missile leaving the top is cut off there.
  for (Box& b : f.changed) b = {std::max(b.left, 0), std::max(b.top, 0), b.right, b.bottom};
  // At n = 36 the missile's old box spans rows -30 to 0; clipped at the top it is empty and is
  // dropped here, so no box without area reaches a caller.
  std::erase_if(f.changed, [](const Box& b) { return b.left >= b.right || b.top >= b.bottom; });
  return f;
}

void DrawFrame(const Frame& frame, uint32_t* pixels, int stride) {
  for (const Fill& fill : frame.fills) {
    const Box& b = fill.box;
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, kHeight); ++y)
      std::fill(pixels + size_t(y) * stride + std::max(b.left, 0),
                pixels + size_t(y) * stride + std::min(b.right, kWidth), fill.rgb);
  }
  for (const Line& l : frame.lines) {
    // Bresenham, end point included.
    int x = l.x0, y = l.y0;
    // dy is kept negative, so err holds the balance of both axes. Both tests below use the e2
    // taken before either changes err, which allows a diagonal step: (0,0) to (2,1) sets (0,0),
    // (1,1) and (2,1).
    const int dx = std::abs(l.x1 - l.x0), dy = -std::abs(l.y1 - l.y0);
    const int sx = l.x0 < l.x1 ? 1 : -1, sy = l.y0 < l.y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Put(pixels, stride, x, y, l.rgb);
      if (x == l.x1 && y == l.y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  }
}

}  // namespace peer
