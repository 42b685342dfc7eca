// One-pixel lines stored as row runs (shallow lines of a solid pen in the
// copy mode) against the same lines stored a pixel at a time (the generic
// stores forced): random slopes, directions and lengths, near the surface and
// far off it, from a pixel up to whole rows, and nothing written outside the
// surface.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gdi/raster.h"
#include "gdi/spans.h"
#include "tesselo_testing.h"

namespace gdi = tesselo::gdi;

namespace {

constexpr int kW = 61, kH = 23, kGuard = 32;
constexpr uint32_t kGuardPixel = 0xDEADBEEF;

// The surface after the lines, its guard pixels before and after it.
std::vector<uint32_t> Draw(TesseloStorePath path, const std::vector<int>& ends) {
  EXPECT_TRUE(TesseloForceStorePath(path));
  std::vector<uint32_t> memory(kW * kH + 2 * kGuard, kGuardPixel);
  std::fill(memory.begin() + kGuard, memory.end() - kGuard, 0x00102030u);
  const gdi::Surface s{memory.data() + kGuard, kW, kH};
  gdi::DrawState st;
  st.pen.color = 0x00C0FFEE;
  for (size_t i = 0; i + 4 <= ends.size(); i += 4) {
    st.pos = {ends[i], ends[i + 1]};
    gdi::DrawLineTo(s, st, ends[i + 2], ends[i + 3]);
  }
  TesseloForceStorePath(TesseloStoreBest);
  return memory;
}

TEST(LineRuns, MatchThePixelByPixelStores) {
  std::mt19937 random(4102027u);
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 200; ++round) {
    std::vector<int> ends;
    for (int line = 0; line < 40; ++line) {
      // Mostly near the surface, now and then from far off it.
      const int reach = between(0, 5) == 0 ? 100000 : 2 * kW;
      const int x0 = between(-reach, reach), y0 = between(-kH, 2 * kH);
      const int length = between(0, 3) == 0 ? between(0, 4) : between(1, 3 * kW);
      const int dx = between(0, 1) ? length : -length;
      const int dy = length ? between(-length / 2, length / 2) : 0;  // shallow, or flat
      ends.insert(ends.end(), {x0, y0, x0 + dx, y0 + dy});
    }
    const std::vector<uint32_t> runs = Draw(TesseloStoreBest, ends);
    const std::vector<uint32_t> pixels = Draw(TesseloStoreGeneric, ends);
    for (size_t i = 0; i < runs.size(); ++i)
      ASSERT_EQ(runs[i], pixels[i]) << "round " << round << ", pixel " << int(i) - kGuard;
  }
}

}  // namespace
