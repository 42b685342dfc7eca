// A flood of pointer motions against a drawing body, on the headless
// window: the body draws the same frame over and over, a second quiet and
// a second while another thread moves the pointer at a given rate, by
// turns, so that both see the same machine; the frame times of the quiet
// and the flooded seconds and the resident memory through the flood are
// printed side by side.
//
//   tesselo-flood-measure [--seconds S] [--rate N]
//
// Defaults: 5 seconds a spell, 100000 motions a second.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "headless/headless_window.h"
#include "tesselo.h"
#include "tesselo_testing.h"
#include "window/pointer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  int seconds = 5;
  long rate = 100000;
};
Settings Options;

std::atomic<bool> Flooding{false};
std::atomic<bool> Done{false};
std::atomic<long> Sent{0};

// Resident memory in KiB, from /proc.
long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One frame: figures over the whole surface, a line of text, and the
// pointer's place read as a program reads it.
void DrawFrame(int frame) {
  SetBrushColor(TesseloRgb(0, 0, 80));
  SetPenStyle(PenNull);
  DrawRectangle(0, 0, SurfaceWidth + 1, SurfaceHeight + 1);
  SetPenStyle(PenSolid);
  for (int i = 0; i < 1500; ++i) {
    int x = (i * 37 + frame * 3) % (SurfaceWidth - 20), y = (i * 53 + frame) % (SurfaceHeight - 20);
    SetBrushColor(TesseloRgb(i * 2, 255 - i, 100));
    DrawEllipse(x, y, x + 18, y + 14);
    DrawLine(x, y + 16, x + 20, y + 2);
  }
  char text[64];
  int n = std::snprintf(text, sizeof text, "frame %d at %d,%d", frame, MouseX(), MouseY());
  WriteText(10, 10, text, n + 1);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Moves the pointer to and fro over the surface at the rate, in batches of
// a millisecond's worth, while the flood is on, until the end: through the
// window system's own call, as a back end reading its events hands them on.
void Flood() {
  std::shared_ptr<tesselo::platform::Window> window;
  const long perMs = std::max(1L, Options.rate / 1000);
  long i = 0;
  while (!Done) {
    if (!Flooding) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (!window) window = tesselo::platform::NewestHeadless();
    if (!window) continue;
    auto next = Clock::now();
    while (Flooding) {
      for (long k = 0; k < perMs; ++k, ++i)
        tesselo::platform::QueuePointerMove(*window, static_cast<int>(i % SurfaceWidth),
                                            static_cast<int>(i / 7 % SurfaceHeight));
      Sent += perMs;
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
  }
}

// Draws frames for S quiet seconds and S flooded ones, by turns; the
// drawing times in milliseconds go into storage made (and touched) before
// the first flood, so that the memory read as the flood begins and ends is
// the library's alone.
void Spells(std::vector<double>& quiet, std::vector<double>& flood, long& before, long& after) {
  const size_t most = static_cast<size_t>(Options.seconds) * 100000;
  quiet.assign(most, 0.0);
  flood.assign(most, 0.0);
  size_t counts[2] = {0, 0};
  int frame = 0;
  for (int second = 0; second < 2 * Options.seconds; ++second) {
    const bool flooded = second % 2 == 1;
    std::vector<double>& times = flooded ? flood : quiet;
    size_t& count = counts[flooded];
    if (second == 1) before = ResidentKiB();
    Flooding = flooded;
    const auto until = Clock::now() + std::chrono::seconds(1);
    for (; Clock::now() < until && count < most; ++frame) {
      const auto start = Clock::now();
      DrawFrame(frame);
      times[count++] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      Delay(1);
    }
    if (second == 2 * Options.seconds - 1) after = ResidentKiB();
  }
  Flooding = false;
  quiet.resize(counts[0]);
  flood.resize(counts[1]);
}

bool ParseCount(const char* s, long lo, long hi, long& value) {
  char* end = nullptr;
  value = std::strtol(s, &end, 10);
  return end != s && *end == '\0' && value >= lo && value <= hi;
}

}  // namespace

extern "C" void RunDemo(void) {
  std::vector<double> quiet, flood;
  long before = 0, after = 0;
  Spells(quiet, flood, before, after);
  const double qm = Median(quiet), fm = Median(flood);
  std::printf("frames: quiet %zu, during the flood %zu\n", quiet.size(), flood.size());
  std::printf("drawing time a frame, median: quiet %.3f ms, flood %.3f ms (%+.1f%%)\n", qm, fm,
              qm > 0 ? 100.0 * (fm - qm) / qm : 0.0);
  std::printf("drawing time a frame, mean: quiet %.3f ms, flood %.3f ms (%+.1f%%)\n", Mean(quiet),
              Mean(flood), Mean(quiet) > 0 ? 100.0 * (Mean(flood) - Mean(quiet)) / Mean(quiet) : 0.0);
  std::printf("motions sent: %ld in %d flooded seconds (%.0f a second)\n", Sent.load(), Options.seconds,
              static_cast<double>(Sent.load()) / Options.seconds);
  std::printf("resident memory: %ld KiB as the flood began, %ld KiB as it ended (%+ld KiB)\n",
              before, after, after - before);
  std::fflush(stdout);
  Done = true;
  RequestClose();
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long value = 0;
    if (arg == "--help" || arg == "-h") {
      std::puts("usage: tesselo-flood-measure [--seconds S] [--rate N]\n"
                "Draws frames on the headless window for S seconds quiet, then S seconds while\n"
                "the pointer moves N times a second; prints both spells' frame times and the\n"
                "resident memory through the flood (defaults: 5 s, 100000 a second).");
      return 0;
    }
    if ((arg == "--seconds" || arg == "--rate") && i + 1 < argc &&
        ParseCount(argv[i + 1], 1, arg == "--seconds" ? 3600 : 10000000, value)) {
      if (arg == "--seconds")
        Options.seconds = static_cast<int>(value);
      else
        Options.rate = value;
      ++i;
      continue;
    }
    std::fprintf(stderr, "tesselo-flood-measure: bad argument '%s' (see --help)\n", arg.c_str());
    return 2;
  }
  TesseloUseHeadless();
  std::thread flood(Flood);
  int code = WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
  Flooding = false;
  Done = true;
  flood.join();
  return code;
}
