// The demo's shown pictures against reference images of the same drawing
// calls rendered by an independent implementation.
//
// One scripted run (fixed seed, keys by frame, virtual clock) with the
// drawing trace on. At each frame of the table the trace so far must equal
// the committed case file (so the reference is of these very calls), and the
// window's shown pixels must equal the case's reference image pixel for
// pixel, except in two areas: the legend's letters, which the reference
// cannot draw (case files carry text as comments) and which are taken from
// our own approved image instead, green letters on black; and, after the
// first frame, the dial face,
// where the reference draws some half-degree hands as whole discs (a fault
// of that implementation; the hands themselves are covered by the first
// frame and by the gdi-cases of the rasterizer).
//
// TESSELO_UPDATE_DEMO_PICTURES=1 writes the case files and the legend image
// into the fixtures instead of checking; the reference PNGs are then made by
// rendering the cases with the independent implementation.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "demo_run.h"
#include "host_run.h"
#include "png_io.h"
#include "state.h"
#include "tesselo_testing.h"

namespace image = tesselo::image;

namespace {

using demo_test::Check;
using demo_test::Key;

const std::string kFixtures = TESSELO_FIXTURES "/demo/";

// The run: this seed spawns a target in frame 3 at y 82 moving left by 3. The
// launcher moves right in frames 2 to 11 (to x 100) and fires in frame 38,
// so that the missile (x 140) meets the target (x 129) in frame 60.
constexpr int64_t kSeed = 1004;
struct KeyStep {
  int frame;  // the key is down (or up) from this frame on
  int key;
  bool down;
};
constexpr KeyStep kKeys[] = {
    {2, VK_RIGHT, true}, {12, VK_RIGHT, false}, {38, VK_SPACE, true}, {39, VK_SPACE, false}};

struct Picture {
  int frame;
  const char* name;
  const char* shows;
  bool dialComparable;  // every hand drawn so far is one the reference draws right
};
constexpr Picture kPictures[] = {
    {1, "demo-first-frame",
     "the static scene and the first frame: launcher with its missile at x 50", true},
    {12, "demo-launcher-moved", "the launcher moved to x 100; a target fading in (glow 0.63)",
     false},
    {50, "demo-missile-flying",
     "a missile in flight (no outline) at y 176; the launcher without its missile; the target "
     "gliding",
     false},
    {60, "demo-hit", "the hit: the burst at its brightest (frame 20)", false},
    {70, "demo-burst-fading", "the burst at frame 10; the launcher with its missile again", false},
    {80, "demo-burst-erased", "the burst erased", false},
};
constexpr int kLastFrame = 80;
constexpr int kHitFrame = 60;

// The legend's text, whose green letters come from the approved image, and
// the dial face.
constexpr RECT kLegend = {378, 138, 566, 212};
constexpr uint32_t kLegendGreen = 0x00FF00;
constexpr RECT kDialFace = {448, 228, 553, 333};

bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The drawing trace, as case-file text. Written by the sink on whichever
// thread draws; read by the drawing thread at the table's frames.
std::mutex TraceMutex;
std::string TraceText;

void AppendTrace(void*, const char* line) {
  std::lock_guard lock(TraceMutex);
  TraceText += line;
  TraceText += '\n';
}

std::string TraceSoFar() {
  std::lock_guard lock(TraceMutex);
  return TraceText;
}

std::string CaseHeader(const Picture& p, int width, int height) {
  return "# The demo, frame " + std::to_string(p.frame) + ": " + p.shows +
         ".\n# The drawing calls of a headless run with seed " + std::to_string(kSeed) +
         ", as the drawing trace wrote them.\nsize " + std::to_string(width) + " " +
         std::to_string(height) + "\n";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The legend's letters: its green pixels on black.
image::Image LegendLetters(const image::Image& from) {
  image::Image out;
  out.width = kLegend.right - kLegend.left;
  out.height = kLegend.bottom - kLegend.top;
  for (int y = kLegend.top; y < kLegend.bottom; ++y)
    for (int x = kLegend.left; x < kLegend.right; ++x)
      out.pixels.push_back(from.pixels[y * from.width + x] == kLegendGreen ? kLegendGreen : 0);
  return out;
}

void Update(const Picture& p, const image::Image& shown, const std::string& trace) {
  std::ofstream(kFixtures + p.name + ".case", std::ios::binary)
      << CaseHeader(p, shown.width, shown.height) << trace;
  std::string error;
  if (p.frame == 1)
    Check(image::WritePng(kFixtures + "legend-letters.png", LegendLetters(shown), error), error);
}

// Compares the shown picture with the reference, with the legend's letters
// from the approved image, skipping the dial face where it cannot be compared.
void Compare(const Picture& p, const image::Image& shown, const std::string& trace) {
  const std::string at = std::string(p.name) + ": ";
  const std::string expectedCase = ReadFile(kFixtures + p.name + ".case");
  const std::string header = CaseHeader(p, shown.width, shown.height);
  Check(expectedCase == header + trace,
        at + "the drawing calls are not those of the committed case file");

  image::Image reference, legend;
  std::string error;
  if (!image::ReadPng(kFixtures + p.name + ".png", reference, error) ||
      !image::ReadPng(kFixtures + "legend-letters.png", legend, error)) {
    Check(false, at + error);
    return;
  }
  if (reference.width != shown.width || reference.height != shown.height) {
    Check(false, at + "the reference image is not of the window's size");
    return;
  }
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      if (!p.dialComparable && Inside(kDialFace, x, y)) continue;
      uint32_t expected = reference.pixels[y * reference.width + x];
      if (Inside(kLegend, x, y) &&
          legend.pixels[(y - kLegend.top) * legend.width + (x - kLegend.left)] == kLegendGreen)
        expected = kLegendGreen;
      if (shown.pixels[y * shown.width + x] == expected) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  if (differing) {
    const std::string out = testing::TempDir() + p.name + ".actual.png";
    image::WritePng(out, shown, error);
    Check(false, at + std::to_string(differing) + " pixels differ, the first at (" +
                     std::to_string(firstX) + ", " + std::to_string(firstY) + "); shown: " + out);
  }
}

void OnFrame(int frame) {
  static const bool update = std::getenv("TESSELO_UPDATE_DEMO_PICTURES") != nullptr;
  for (const KeyStep& k : kKeys)
    if (k.frame == frame + 1) Key(k.key, k.down);
  if (frame == kHitFrame)
    Check(demo::BurstLeft == 20 && !demo::TargetAlive, "the missile meets the target in frame 60");
  for (const Picture& p : kPictures) {
    if (p.frame != frame) continue;
    image::Image shown;
    shown.pixels = ShownPixels(&shown.width, &shown.height);
    const std::string trace = TraceSoFar();
    if (update)
      Update(p, shown, trace);
    else
      Compare(p, shown, trace);
  }
}

TEST(PicturesTest, ShownFramesMatchTheReferenceImages) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_CHECKS_PASS(
      {
        TesseloTraceDrawing(AppendTrace, nullptr);
        std::exit(demo_test::Run(kSeed, kLastFrame, OnFrame));
      });
}

}  // namespace
