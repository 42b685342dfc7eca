// The path calls as the wedge uses them: what each returns in and out of
// order, angle arcs with bad angles and radii, the current position, the
// path's size limit, wedges far larger than the surface, and wedges drawn
// again, whose arcs a drawing thread keeps.
#include <gtest/gtest.h>
#include <windows.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kW = 64, kH = 48;
constexpr COLORREF kPen = 0xFFFFFF, kBrush = 0x0000FF, kGround = 0x000000;

class PathTest : public testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kW, kH);
    ASSERT_NE(bitmap_, nullptr);
    first_ = SelectObject(dc_, bitmap_);
    LOGPEN pen{PS_SOLID, {0, 0}, kPen};
    LOGBRUSH brush{BS_SOLID, kBrush, 0};
    DeleteObject(SelectObject(dc_, CreatePenIndirect(&pen)));
    DeleteObject(SelectObject(dc_, CreateBrushIndirect(&brush)));
  }
  void TearDown() override {
    DeleteObject(SelectObject(dc_, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(dc_, GetStockObject(WHITE_BRUSH)));
    SelectObject(dc_, first_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // The wedge as the library draws it, each call's result and-ed.
  bool Wedge(int x, int y, DWORD r, float start, float sweep) {
    bool ok = MoveToEx(dc_, x, y, nullptr);
    ok &= BeginPath(dc_) != FALSE;
    ok &= AngleArc(dc_, x, y, r, start, sweep) != FALSE;
    ok &= LineTo(dc_, x, y) != FALSE;
    ok &= EndPath(dc_) != FALSE;
    ok &= StrokeAndFillPath(dc_) != FALSE;
    return ok;
  }
  int CountOf(COLORREF color) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += GetPixel(dc_, x, y) == color;
    return n;
  }
  POINT Position() const {
    POINT p{};
    GetCurrentPositionEx(dc_, &p);
    return p;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ first_ = nullptr;
};

TEST_F(PathTest, CallsOutOfOrderAreRefused) {
  struct Case {
    const char* name;
    std::function<void(HDC)> before;
    std::function<BOOL(HDC)> call;
    BOOL expected;
  };
  const Case cases[] = {
      {"EndPath without a path", [](HDC) {}, EndPath, FALSE},
      {"StrokeAndFillPath without a path", [](HDC) {}, StrokeAndFillPath, FALSE},
      {"StrokeAndFillPath on an open path", [](HDC dc) { BeginPath(dc); }, StrokeAndFillPath,
       FALSE},
      {"EndPath twice",
       [](HDC dc) {
         BeginPath(dc);
         EndPath(dc);
       },
       EndPath, FALSE},
      {"StrokeAndFillPath twice",
       [](HDC dc) {
         BeginPath(dc);
         EndPath(dc);
         StrokeAndFillPath(dc);
       },
       StrokeAndFillPath, FALSE},
      {"BeginPath over an open path", [](HDC dc) { BeginPath(dc); }, BeginPath, TRUE},
  };
  for (const Case& c : cases) {
    c.before(dc_);
    EXPECT_EQ(c.call(dc_), c.expected) << c.name;
    // Whatever is left, a new path replaces it and is drawn and dropped.
    BeginPath(dc_);
    EndPath(dc_);
    StrokeAndFillPath(dc_);
  }
}

TEST_F(PathTest, BadArcsAreRefusedAndDrawNothing) {
  struct Case {
    const char* name;
    DWORD r;
    float start, sweep;
    BOOL expected;
  };
  const float nan = std::nanf(""), inf = INFINITY;
  const Case cases[] = {
      {"start not a number", 20, nan, 30, FALSE},
      {"sweep not a number", 20, 10, nan, FALSE},
      {"infinite start", 20, -inf, 30, FALSE},
      {"infinite sweep", 20, 10, inf, FALSE},
      {"radius 2^31", 0x80000000u, 10, 30, FALSE},
      {"radius of -1", 0xFFFFFFFFu, 10, 30, FALSE},
      {"radius 0", 0, 10, 30, TRUE},
  };
  for (const Case& c : cases) {
    MoveToEx(dc_, 30, 20, nullptr);
    BeginPath(dc_);
    EXPECT_EQ(AngleArc(dc_, 30, 20, c.r, c.start, c.sweep), c.expected) << c.name;
    EXPECT_EQ(Position().x, 30) << c.name;
    EXPECT_EQ(Position().y, 20) << c.name;
    LineTo(dc_, 30, 20);
    EndPath(dc_);
    EXPECT_TRUE(StrokeAndFillPath(dc_)) << c.name;
    EXPECT_EQ(CountOf(kGround), kW * kH) << c.name;
  }
}

TEST_F(PathTest, ArcLeavesThePositionAtItsEnd) {
  struct Case {
    float start, sweep;
    POINT end;
  };
  // The circle of radius 10 round (30, 20) runs in the box 20..39 x 10..29.
  const Case cases[] = {
      {0, 90, {30, 10}},
      {0, -90, {30, 29}},
      {90, 90, {20, 20}},
      {45, 360, {36, 13}},
  };
  for (const Case& c : cases) {
    MoveToEx(dc_, 30, 20, nullptr);
    BeginPath(dc_);
    ASSERT_TRUE(AngleArc(dc_, 30, 20, 10, c.start, c.sweep));
    EXPECT_EQ(Position().x, c.end.x) << c.start << " " << c.sweep;
    EXPECT_EQ(Position().y, c.end.y) << c.start << " " << c.sweep;
    EndPath(dc_);
  }
}

TEST_F(PathTest, ArcOutsideAPathIsStrokedOpen) {
  MoveToEx(dc_, 0, 30, nullptr);
  ASSERT_TRUE(AngleArc(dc_, 30, 30, 10, 0, 90));
  EXPECT_EQ(GetPixel(dc_, 5, 30), kPen);      // the line to the arc's start
  EXPECT_EQ(GetPixel(dc_, 15, 25), kGround);  // no line back from the arc's end
  EXPECT_EQ(GetPixel(dc_, 30, 25), kGround);  // and no fill
  EXPECT_EQ(CountOf(kBrush), 0);
}

TEST_F(PathTest, FullPathRefusesMorePoints) {
  MoveToEx(dc_, 10, 10, nullptr);
  BeginPath(dc_);
  int accepted = 0;
  while (accepted < 1 << 20 && LineTo(dc_, 10 + accepted % 2, 30)) ++accepted;
  EXPECT_LT(accepted, 1 << 20);
  EXPECT_FALSE(AngleArc(dc_, 20, 20, 5, 0, 90));
  EXPECT_TRUE(EndPath(dc_));
  EXPECT_TRUE(StrokeAndFillPath(dc_));
  EXPECT_EQ(GetPixel(dc_, 10, 20), kPen);
}

// Far larger than the surface: the work is bounded by the surface, and the
// picture is what the geometry says.
TEST_F(PathTest, HugeWedgesCoverTheSurface) {
  struct Case {
    const char* name;
    int x, y;
    DWORD r;
    float start, sweep;
    int brush;  // pixels of the brush's colour afterwards, or -1 for any
  };
  const Case cases[] = {
      {"whole disc round the surface", kW / 2, kH / 2, 1u << 30, 0, 360, kW * kH - kW / 2},
      {"largest radius", kW / 2, kH / 2, 0x7FFFFFFFu, 90, 360, -1},
      {"centre far off, arc across", INT_MIN, INT_MIN, 0x7FFFFFFFu, 0, -90, -1},
      {"centre at the far corner", INT_MAX, INT_MAX, 0x7FFFFFFFu, 180, -90, -1},
      {"huge angles", kW / 2, kH / 2, 1000, FLT_MAX, -FLT_MAX, -1},
      {"tiny sweep of a huge circle", kW / 2, kH / 2, 1u << 30, 1e-3f, 1e-6f, -1},
  };
  for (const Case& c : cases) {
    RECT all{0, 0, kW, kH};
    HBRUSH ground = CreateSolidBrush(kGround);
    FillRect(dc_, &all, ground);
    DeleteObject(ground);
    EXPECT_TRUE(Wedge(c.x, c.y, c.r, c.start, c.sweep)) << c.name;
    if (c.brush >= 0) {
      EXPECT_EQ(CountOf(kBrush), c.brush) << c.name;
    }
    EXPECT_EQ(CountOf(kBrush) + CountOf(kPen) + CountOf(kGround), kW * kH) << c.name;
  }
}

// A wedge drawn on a surface of its own: its pixels and the position it leaves.
struct Drawn {
  std::vector<COLORREF> pixels;
  POINT pos{};
  bool ok = false;
};

Drawn DrawAlone(int x, int y, DWORD r, float start, float sweep) {
  Drawn d;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
  HGDIOBJ first = SelectObject(dc, bitmap);
  LOGPEN pen{PS_SOLID, {0, 0}, kPen};
  LOGBRUSH brush{BS_SOLID, kBrush, 0};
  HGDIOBJ firstPen = SelectObject(dc, CreatePenIndirect(&pen));
  HGDIOBJ firstBrush = SelectObject(dc, CreateBrushIndirect(&brush));
  d.ok = MoveToEx(dc, x, y, nullptr) && BeginPath(dc) && AngleArc(dc, x, y, r, start, sweep);
  GetCurrentPositionEx(dc, &d.pos);
  d.ok = d.ok && LineTo(dc, x, y) && EndPath(dc) && StrokeAndFillPath(dc);
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) d.pixels.push_back(GetPixel(dc, px, py));
  DeleteObject(SelectObject(dc, firstPen));
  DeleteObject(SelectObject(dc, firstBrush));
  SelectObject(dc, first);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return d;
}

// Wedges that differ from one another in a single argument, down to the
// last bit of an angle, each drawn again after the others: each must come
// out as it does on a thread that has drawn nothing before.
TEST(PathMemoTest, WedgesDrawnAgainComeOutAsTheFirstTime) {
  struct Arc {
    int x, y;
    DWORD r;
    float start, sweep;
  };
  std::vector<Arc> arcs = {
      {30, 20, 12, 30, 100},
      {31, 20, 12, 30, 100},
      {30, 21, 12, 30, 100},
      {30, 20, 13, 30, 100},
      {30, 20, 12, 60, 100},
      {30, 20, 12, std::nextafter(30.0f, 40.0f), 100},
      {30, 20, 12, 30, std::nextafter(100.0f, 0.0f)},
      {30, 20, 12, 30, -100},
      {30, 20, 12, 0.0f, 90},
      {30, 20, 12, -0.0f, 90},
      {30, 20, 12, 0, 360},
      {30, 20, 12, 45, 0.5f},
      {kW / 2, kH / 2, 0x7FFFFFFFu, 90, 45},  // points beyond 32 bits
      {INT_MAX, INT_MAX, 0x7FFFFFFFu, 180, -90},
  };
  const size_t kAlone = arcs.size();
  // Many more arcs than a thread keeps, so that kept ones are replaced.
  for (int i = 0; i < 600; ++i)
    arcs.push_back({10 + i % 40, 8 + i % 29, DWORD(1 + i % 23), float(i * 7 % 360), float(i % 300 - 150)});
  std::vector<Drawn> fresh(arcs.size());
  std::thread([&] {
    for (size_t i = 0; i < arcs.size(); ++i) {
      // Each arc of the first few on a thread of its own, which has kept nothing.
      if (i < kAlone) {
        std::thread([&, i] {
          fresh[i] = DrawAlone(arcs[i].x, arcs[i].y, arcs[i].r, arcs[i].start, arcs[i].sweep);
        }).join();
      } else {
        fresh[i] = DrawAlone(arcs[i].x, arcs[i].y, arcs[i].r, arcs[i].start, arcs[i].sweep);
      }
    }
  }).join();
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t n = 0; n < arcs.size(); ++n) {
      const size_t i = pass == 0 ? n : arcs.size() - 1 - n;
      const Arc& a = arcs[i];
      const Drawn again = DrawAlone(a.x, a.y, a.r, a.start, a.sweep);
      ASSERT_TRUE(fresh[i].ok && again.ok) << "arc " << i;
      EXPECT_EQ(again.pos.x, fresh[i].pos.x) << "arc " << i << " pass " << pass;
      EXPECT_EQ(again.pos.y, fresh[i].pos.y) << "arc " << i << " pass " << pass;
      ASSERT_EQ(again.pixels, fresh[i].pixels) << "arc " << i << " pass " << pass;
    }
  }
}

}  // namespace
