// Wide strokes are filled row by row as one band: the union of a cap at
// every point and the body of every segment. A random chain must cover
// exactly the pixels of its model, drawn piece by piece with the figures
// those pieces are: each cap the filled ellipse of its w x w box, each body
// the polygon of its four corners. Whatever the width, the steps (pixel
// steps as outlines take, runs along an axis, slants, lines nearly level)
// and however far off the surface the points lie. What a stroke keeps goes
// with the surface, not the pen: a pen of any width up to 2^31 costs no more
// memory than a narrow one.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gdi/pen.h"
#include "gdi/polygon.h"
#include "gdi/raster.h"
#include "gdi/wide.h"

namespace gdi = tesselo::gdi;

namespace {

constexpr int kW = 90, kH = 70;
constexpr uint32_t kGround = 0x000000;

struct Chain {
  std::vector<gdi::Figure> figures;
  bool closed;
};

Chain RandomChain(std::mt19937& random, int64_t width) {
  auto between = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  Chain c;
  c.closed = between(0, 1) == 1;
  for (int64_t f = between(1, 3); f > 0; --f) {
    gdi::Figure fig;
    gdi::Point p{between(-width, kW + width), between(-width, kH + width)};
    fig.push_back(p);
    for (int64_t n = between(0, 12); n > 0; --n) {
      switch (between(0, 3)) {
        case 0: p.x += between(-1, 1), p.y += between(-1, 1); break;  // a pixel step
        case 1: (between(0, 1) ? p.x : p.y) += between(-40, 40); break;  // along an axis
        case 2: p.x += between(-60, 60), p.y += between(-60, 60); break;
        default: p.x += between(-3000, 3000), p.y += between(-5, 5);  // nearly level
      }
      fig.push_back(p);
    }
    c.figures.push_back(fig);
  }
  return c;
}

// The model of a chain: caps and bodies one by one.
void DrawModel(const gdi::Surface& s, int64_t width, const Chain& chain) {
  gdi::DrawState cap;
  cap.pen = {PS_SOLID, 0, 0xFFFFFF};
  cap.brush = {BS_SOLID, 0xFFFFFF, 0};
  auto dot = [&](gdi::Point p) {
    const int64_t l = p.x - width / 2, t = p.y - width / 2;
    gdi::DrawEllipse(s, cap, int(l), int(t), int(l + width), int(t + width));
  };
  auto body = [&](gdi::Point a, gdi::Point b) {
    gdi::Point out, in;
    gdi::BodyOffsets(b.x - a.x, b.y - a.y, width, out, in);
    const gdi::Figure quad{{a.x + out.x, a.y + out.y}, {b.x + out.x, b.y + out.y},
                           {b.x + in.x, b.y + in.y}, {a.x + in.x, a.y + in.y}};
    gdi::FillFigures(s, cap, std::span<const gdi::Figure>(&quad, 1));
  };
  for (const gdi::Figure& f : chain.figures) {
    for (const gdi::Point& p : f) dot(p);
    for (size_t i = 1; i < f.size(); ++i)
      if (f[i].x != f[i - 1].x || f[i].y != f[i - 1].y) body(f[i - 1], f[i]);
    if (chain.closed && f.size() > 1 && (f.back().x != f[0].x || f.back().y != f[0].y))
      body(f.back(), f[0]);
  }
}

TEST(WideBand, AChainCoversTheUnionOfItsCapsAndBodies) {
  std::mt19937 random(2024);
  for (const int64_t width : {2, 3, 4, 7, 10, 31, 64, 150}) {
    for (int round = 0; round < 150; ++round) {
      const Chain chain = RandomChain(random, width);
      gdi::DrawState st;
      st.pen = {PS_SOLID, LONG(width), 0xFFFFFF};
      std::vector<uint32_t> band(kW * kH, kGround), model(kW * kH, kGround);
      const gdi::Surface sb{band.data(), kW, kH}, sm{model.data(), kW, kH};
      gdi::StrokeWideFigures(sb, st, chain.figures, chain.closed);
      DrawModel(sm, width, chain);
      // A line alone takes a way of its own: the chain's first segment.
      const gdi::Figure& f = chain.figures[0];
      const gdi::Point a = f[0], b = f[f.size() > 1 ? 1 : 0];
      gdi::StrokeWideSegment(sb, st, a.x, a.y, b.x, b.y);
      DrawModel(sm, width, Chain{{{a, b}}, false});
      int wrong = 0;
      for (size_t i = 0; i < band.size(); ++i) wrong += band[i] != model[i];
      ASSERT_EQ(wrong, 0) << "width " << width << ", round " << round;
    }
  }
}

// The process's peak resident memory in KiB since the last ResetPeak.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Starts the peak again from what is resident now; false where the system
// does not let it.
bool ResetPeak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

// Staircases of pixel steps (an outline's diagonals) whose caps reach into
// the surface from the left without covering it, with a pen of `width`.
Chain Staircase(int64_t width) {
  Chain c{{}, false};
  gdi::Figure fig;
  gdi::Point p{30 - width / 2, 20};
  for (int i = 0; i < 24; ++i) fig.push_back(p), p.x += 1, p.y += i < 12 ? 1 : -1;
  c.figures.push_back(fig);
  return c;
}

TEST(WideBand, APenOfAnyWidthCostsWhatTheSurfaceDoes) {
  // A pen 2^26 wide once kept some 47 million rows of a diagonal step
  // (760 MB); 2^31 - 1 kept 24 GB.
  for (const int64_t width : {int64_t{1} << 20, int64_t{1} << 26}) {
    const Chain chain = Staircase(width);
    gdi::DrawState st;
    st.pen = {PS_SOLID, LONG(width), 0xFFFFFF};
    std::vector<uint32_t> band(kW * kH, kGround), model(kW * kH, kGround);
    const gdi::Surface sb{band.data(), kW, kH}, sm{model.data(), kW, kH};
    if (!ResetPeak()) GTEST_SKIP() << "the peak resident memory cannot be reset here";
    const long before = PeakKib();
    gdi::StrokeWideFigures(sb, st, chain.figures, chain.closed);
    EXPECT_LT(PeakKib() - before, 64 * 1024) << "KiB more at the peak, width " << width;
    DrawModel(sm, width, chain);
    int wrong = 0, lit = 0;
    for (size_t i = 0; i < band.size(); ++i) wrong += band[i] != model[i], lit += band[i] != kGround;
    EXPECT_EQ(wrong, 0) << "width " << width;
    EXPECT_GT(lit, 0) << "the caps reach into the surface, width " << width;
    EXPECT_LT(lit, kW * kH) << "nor cover it, width " << width;
  }
}

}  // namespace
