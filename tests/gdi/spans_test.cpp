// The span and pen primitives hammered with random runs against a model
// that works each pixel out alone, once for every store path the processor
// runs (generic, 16-byte, 32-byte): every run lands where the model puts
// it, in the model's colours, and nothing is written outside the surface.
#include "gdi/spans.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/brush.h"
#include "gdi/pen.h"
#include "tesselo_testing.h"

namespace gdi = tesselo::gdi;

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;
constexpr int kGuardPixels = 64;

// A surface with guard pixels before and after it, and its model.
struct Board {
  int width, height;
  std::vector<uint32_t> memory, model;
  gdi::Surface s;

  Board(int w, int h, uint32_t ground)
      : width(w),
        height(h),
        memory(size_t(w) * h + 2 * kGuardPixels, kGuard),
        model(size_t(w) * h, ground) {
    s = {memory.data() + kGuardPixels, w, h};
    std::fill(s.pixels, s.pixels + model.size(), ground);
  }
  // The mix mode the calls store through (R2_COPYPEN: as they are).
  int mix = R2_COPYPEN;
  void Model(int64_t x, int64_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& d = model[size_t(y) * width + x];
    if (mix == R2_COPYPEN) {
      d = pixel;
      return;
    }
    // Bit by bit on the colour's 24 bits: entry 2p + d of the mode's table.
    uint32_t mixed = 0;
    for (int bit = 0; bit < 24; ++bit) {
      const int entry = 2 * int((pixel >> bit) & 1) + int((d >> bit) & 1);
      mixed |= uint32_t(((mix - 1) >> entry) & 1) << bit;
    }
    d = mixed;
  }
  // The first difference from the model, or from the guards, described.
  std::string Difference() const {
    for (int i = 0; i < kGuardPixels; ++i)
      if (memory[i] != kGuard || memory[memory.size() - 1 - i] != kGuard)
        return "a guard pixel outside the surface was written";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t got = s.pixels[size_t(y) * width + x], want = model[size_t(y) * width + x];
        if (got != want) {
          std::ostringstream out;
          out << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", model " << want;
          return out.str();
        }
      }
    return "";
  }
};

// The model's hatches: whether (x, y) lies on a line of the pattern.
bool OnHatch(UINT hatch, int64_t x, int64_t y) {
  const int64_t cx = x & 7, cy = y & 7;
  const bool horizontal = cy == 3, vertical = cx == 4;
  const bool forward = cx == cy, backward = cx == 7 - cy;
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal || vertical;
    case HS_DIAGCROSS: return forward || backward;
    default: return true;
  }
}

// The model's brush over one pixel.
void ModelBrush(Board& b, const gdi::BrushState& brush, int64_t x, int64_t y) {
  if (brush.style == BS_NULL) return;
  if (brush.style == BS_SOLID || OnHatch(brush.hatch, x, y))
    b.Model(x, y, gdi::PixelOf(brush.color));
  else if (brush.bkMode == OPAQUE)
    b.Model(x, y, gdi::PixelOf(brush.bkColor));
}

// The model's pen: the dash runs of each style, on and off in turn.
std::vector<bool> DashesOf(UINT style) {
  std::vector<int> runs;
  switch (style) {
    case PS_DASH: runs = {18, 6}; break;
    case PS_DOT: runs = {3, 3}; break;
    case PS_DASHDOT: runs = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: runs = {9, 3, 3, 3, 3, 3}; break;
    default: runs = {24};
  }
  std::vector<bool> on;
  for (size_t i = 0; i < runs.size(); ++i) on.insert(on.end(), size_t(runs[i]), i % 2 == 0);
  return on;
}

struct PenModel {
  std::vector<bool> dashes;
  bool draws, opaque;
  uint32_t on, off;
  int64_t phase = 0;

  void Plot(Board& b, int64_t x, int64_t y) {
    if (draws && dashes[size_t(phase)])
      b.Model(x, y, on);
    else if (draws && opaque)
      b.Model(x, y, off);
    Advance(1);
  }
  void Advance(int64_t n) {
    const int64_t period = int64_t(dashes.size());
    phase = ((phase + n) % period + period) % period;
  }
};

class Hammer {
 public:
  explicit Hammer(uint32_t seed) : random_(seed) {}

  int64_t Between(int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random_);
  }
  uint32_t Colour() { return uint32_t(Between(0, 0xFFFFFF)); }
  // A coordinate along an axis of `size` pixels: mostly on or near the
  // surface, sometimes far beyond it on either side.
  int64_t Coordinate(int64_t size) {
    switch (Between(0, 9)) {
      case 0: return Between(-(int64_t{1} << 40), -1);
      case 1: return Between(size, int64_t{1} << 40);
      default: return Between(-20, size + 20);
    }
  }
  gdi::BrushState Brush() {
    gdi::BrushState brush;
    const int64_t kind = Between(0, 9);
    brush.style = kind == 0 ? BS_NULL : kind < 4 ? BS_SOLID : BS_HATCHED;
    brush.color = Colour();
    brush.hatch = UINT(Between(0, 6));
    brush.bkColor = Colour();
    brush.bkMode = Between(0, 1) ? OPAQUE : TRANSPARENT;
    return brush;
  }
  gdi::DrawState Pen() {
    gdi::DrawState st;
    st.pen.style = UINT(Between(0, 5));
    st.pen.color = Colour();
    st.bkColor = Colour();
    st.bkMode = Between(0, 1) ? OPAQUE : TRANSPARENT;
    return st;
  }

 private:
  std::mt19937 random_;
};

// One random primitive call on the board and the model alike; its
// description goes to `what`.
void RandomCall(Hammer& h, Board& b, std::string& what) {
  std::ostringstream out;
  const int64_t w = b.width, ht = b.height;
  // Now and then through a mix mode.
  b.mix = h.Between(0, 3) == 0 ? int(h.Between(R2_BLACK, R2_WHITE)) : R2_COPYPEN;
  const gdi::MixScope mixing(b.mix);
  out << "mix " << b.mix << ": ";
  switch (h.Between(0, 4)) {
    case 0: {
      const int64_t y = h.Between(-2, ht + 1), x0 = h.Coordinate(w), x1 = h.Coordinate(w);
      const uint32_t pixel = h.Colour();
      // Alone, or as one of a figure's rows (the mode and path asked once).
      const bool rows = h.Between(0, 1) == 0;
      out << (rows ? "SolidRows" : "FillSolidSpan") << " y " << y << " x " << x0 << ".." << x1;
      if (rows)
        gdi::SolidRows().Span(b.s, y, x0, x1, pixel);
      else
        gdi::FillSolidSpan(b.s, y, x0, x1, pixel);
      for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, w); ++x)
        b.Model(x, y, pixel);
      break;
    }
    case 1: {
      const int64_t x0 = h.Coordinate(w), x1 = h.Coordinate(w);
      const int64_t y0 = h.Coordinate(ht), y1 = h.Coordinate(ht);
      const uint32_t pixel = h.Colour();
      out << "FillSolidBox " << x0 << " " << y0 << " " << x1 << " " << y1;
      gdi::FillSolidBox(b.s, x0, y0, x1, y1, pixel);
      for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, ht); ++y)
        for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, w); ++x)
          b.Model(x, y, pixel);
      break;
    }
    case 2: {
      const gdi::BrushState brush = h.Brush();
      const int64_t y = h.Between(-2, ht + 1), x0 = h.Coordinate(w), x1 = h.Coordinate(w);
      const bool rows = h.Between(0, 1) == 0;
      out << (rows ? "BrushRows" : "FillSpan") << " style " << brush.style << " hatch "
          << brush.hatch << " mode " << brush.bkMode << " y " << y << " x " << x0 << ".." << x1;
      if (rows)
        gdi::BrushRows(brush).Span(b.s, y, x0, x1);
      else
        gdi::FillSpan(b.s, brush, y, x0, x1);
      if (y >= 0 && y < ht)
        for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, w); ++x)
          ModelBrush(b, brush, x, y);
      break;
    }
    case 3: {
      const gdi::BrushState brush = h.Brush();
      // Whole rows now and then: the solid box stores those as one run.
      const bool rows = h.Between(0, 3) == 0;
      const int64_t x0 = rows ? h.Between(-3, 0) : h.Coordinate(w);
      const int64_t x1 = rows ? h.Between(w, w + 3) : h.Coordinate(w);
      const int64_t y0 = h.Coordinate(ht), y1 = h.Coordinate(ht);
      out << "FillBox style " << brush.style << " hatch " << brush.hatch << " mode " << brush.bkMode
          << " " << x0 << " " << y0 << " " << x1 << " " << y1;
      gdi::FillBox(b.s, brush, x0, y0, x1, y1);
      for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, ht); ++y)
        for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, w); ++x)
          ModelBrush(b, brush, x, y);
      break;
    }
    default: {
      // A pen stroke of several runs, steps passed over and single pixels,
      // its pattern running on from one to the next.
      const gdi::DrawState st = h.Pen();
      gdi::PenPlotter pen(b.s, st);
      PenModel model{DashesOf(st.pen.style), st.pen.style != PS_NULL, st.bkMode == OPAQUE,
                     gdi::PixelOf(st.pen.color), gdi::PixelOf(st.bkColor)};
      out << "pen style " << st.pen.style << " mode " << st.bkMode << ":";
      for (int64_t k = h.Between(1, 6); k > 0; --k) {
        const int64_t op = h.Between(0, 5);
        if (op == 0) {
          const int64_t n = h.Between(-30, 30);
          out << " Advance " << n;
          pen.Advance(n);
          model.Advance(n);
        } else if (op == 1) {
          const int64_t x = h.Between(-2, w + 1), y = h.Between(-2, ht + 1);
          out << " Plot " << x << " " << y;
          pen.Plot(x, y);
          model.Plot(b, x, y);
        } else {
          const int dx = int(h.Between(-1, 1)), dy = int(h.Between(-1, 1));
          const int64_t count = h.Between(0, 3) == 0 ? h.Between(0, 3) : h.Between(0, 2 * w);
          const int64_t x = h.Between(-w, 2 * w), y = h.Between(-ht, 2 * ht);
          out << " PlotRun " << x << " " << y << " " << dx << " " << dy << " " << count;
          pen.PlotRun(x, y, dx, dy, count);
          for (int64_t i = 0; i < count; ++i) model.Plot(b, x + i * dx, y + i * dy);
        }
      }
    }
  }
  what = out.str();
}

struct PathCase {
  TesseloStorePath path;
  const char* name;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class StorePaths : public testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    if (!TesseloForceStorePath(GetParam().path))
      GTEST_SKIP() << "this processor has no " << GetParam().name << " stores";
  }
  void TearDown() override { TesseloForceStorePath(TesseloStoreBest); }
};

TEST_P(StorePaths, SpansAndPensMatchTheModel) {
  // Widths round the short-run limit and the stores' widths, and wide
  // enough for long runs at every alignment.
  for (const int width : {1, 3, 4, 7, 8, 15, 16, 17, 33, 70, 203}) {
    Hammer h(uint32_t(width) * 7919u);
    Board b(width, int(h.Between(1, 12)), h.Colour());
    for (int call = 0; call < 1500; ++call) {
      std::string what;
      RandomCall(h, b, what);
      const std::string wrong = b.Difference();
      ASSERT_EQ(wrong, "") << "width " << width << ", call " << call << ": " << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forced, StorePaths,
                         testing::Values(PathCase{TesseloStoreGeneric, "generic"},
                                         PathCase{TesseloStoreSse2, "16-byte"},
                                         PathCase{TesseloStoreAvx2, "32-byte"},
                                         PathCase{TesseloStoreBest, "best"}),
                         [](const auto& info) {
                           switch (info.param.path) {
                             case TesseloStoreGeneric: return std::string("Generic");
                             case TesseloStoreSse2: return std::string("Sse2");
                             case TesseloStoreAvx2: return std::string("Avx2");
                             default: return std::string("Best");
                           }
                         });

}  // namespace
