// Raster-operation blits hammered with random operations, brushes, sizes and
// places against a model that works each pixel out bit by bit from the
// operation's truth table, once for every store path the processor runs:
// rows of every length and alignment, sources elsewhere and within the
// surface (overlapping or not), and nothing written outside the box.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gdi/brush.h"
#include "gdi/raster.h"
#include "gdi/spans.h"
#include "tesselo_testing.h"

namespace gdi = tesselo::gdi;

namespace {

// Pixel D' of operation `index` with pattern, source and destination pixels.
uint32_t ModelRop(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const int entry = 4 * int((p >> bit) & 1) + 2 * int((s >> bit) & 1) + int((d >> bit) & 1);
    out |= uint32_t((index >> entry) & 1) << bit;
  }
  return out;
}

class RopBlitPaths : public testing::TestWithParam<TesseloStorePath> {
 protected:
  void SetUp() override {
    if (!TesseloForceStorePath(GetParam())) GTEST_SKIP() << "this processor has no such stores";
  }
  void TearDown() override { TesseloForceStorePath(TesseloStoreBest); }
};

TEST_P(RopBlitPaths, EveryOperationMatchesItsTruthTable) {
  std::mt19937 random(20270104u);
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto colour = [&] { return uint32_t(random()) & 0x00FFFFFF; };
  constexpr int kW = 53, kH = 19;
  for (int call = 0; call < 3000; ++call) {
    std::vector<uint32_t> dest(kW * kH), other(kW * kH);
    for (uint32_t& p : dest) p = colour();
    for (uint32_t& p : other) p = colour();
    const gdi::Surface d{dest.data(), kW, kH}, o{other.data(), kW, kH};
    gdi::BrushState brush;
    brush.style = between(0, 2) == 0 ? BS_HATCHED : BS_SOLID;
    brush.color = colour();
    brush.hatch = UINT(between(0, 5));
    brush.bkColor = colour();
    brush.bkMode = OPAQUE;
    // The pattern as the blit sees it: the brush, gaps filled, over the surface.
    std::vector<uint32_t> pattern(kW * kH);
    gdi::FillBox(gdi::Surface{pattern.data(), kW, kH}, brush, 0, 0, kW, kH);
    const uint8_t index = uint8_t(between(0, 255));
    const DWORD rop = DWORD(index) << 16;
    const bool within = between(0, 2) == 0;
    const int x = between(-4, kW - 1), y = between(-2, kH - 1);
    const int w = between(1, kW + 4), h = between(1, 8);
    const int sx = between(-3, kW - 1), sy = between(-2, kH - 1);
    const std::vector<uint32_t> before = dest;
    const std::vector<uint32_t>& from = within ? before : other;
    RECT changed;
    ASSERT_TRUE(gdi::RopBlit(d, within ? &d : &o, brush, x, y, w, h, sx, sy, rop, changed));
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        const int qx = px - x + sx, qy = py - y + sy;
        const bool inBox = px >= x && px < x + w && py >= y && py < y + h;
        const bool readsSource = ((index >> 2) & 0x33) != (index & 0x33);
        const bool sourceThere = qx >= 0 && qx < kW && qy >= 0 && qy < kH;
        const size_t at = size_t(py) * kW + px;
        const uint32_t want =
            inBox && (sourceThere || !readsSource)
                ? ModelRop(index, pattern[at], sourceThere ? from[size_t(qy) * kW + qx] : 0,
                           before[at])
                : before[at];
        ASSERT_EQ(dest[at], want) << "call " << call << " rop " << int(index) << " at " << px
                                  << "," << py << " box " << x << "," << y << " " << w << "x"
                                  << h << " from " << sx << "," << sy
                                  << (within ? " within" : "");
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Forced, RopBlitPaths,
                         testing::Values(TesseloStoreGeneric, TesseloStoreSse2, TesseloStoreAvx2),
                         [](const auto& info) {
                           switch (info.param) {
                             case TesseloStoreGeneric: return std::string("Generic");
                             case TesseloStoreSse2: return std::string("Sse2");
                             default: return std::string("Avx2");
                           }
                         });

}  // namespace
