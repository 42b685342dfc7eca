// Plays the Linux build and the Windows builds under wine (the 64-bit one
// under wine64, the 32-bit one under the 32-bit wine) side by side on one
// private X server for the same number of frames, and prints a table of CPU
// time per frame, start-up time to the first frame and resident memory.
//
//   wine-compare --linux DEMO --windows DEMO-x64.EXE [--windows32 DEMO-x86.EXE]
//                [--frames N] [--runs R] [--work DIR]
//
// Frames are counted on the dial, whose hand turns one degree a frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "child.h"
#include "scene_reading.h"
#include "wine_prefix.h"
#include "x_capture.h"
#include "x_server.h"

namespace wine_host {

using test_support::EndGroup;
using test_support::Ended;
using test_support::NowMs;
using test_support::ProcessesWithEnvironment;
using test_support::ReadUsage;
using test_support::RunBounded;
using test_support::SleepMs;
using test_support::Start;
using test_support::Started;
using test_support::Usage;
using test_support::WaitFor;
namespace {

constexpr char Caption[] = "Ravex Tesselo using example (press Esc to exit)";

struct Options {
  std::string linuxDemo, windows, windows32, work = "build-wine-compare/work";
  int frames = 300, runs = 3;
};

struct Measured {
  bool ok = false;
  std::string error;
  double startupMs = 0;
  double cpuPerFrameMs = 0;         // the program's process, all threads
  double helpersCpuPerFrameMs = 0;  // wine's server and services working for it
  double peakResidentMiB = 0;       // the program's
  double proportionalMiB = 0;       // the program's and its helpers', shared pages split
  int frames = 0;
};

// What runs for one side: the command and its environment, and for wine
// the environment entry that marks its helper processes (the prefix's
// server and services), whose work and memory are part of the program's.
struct Side {
  std::string name;
  std::vector<std::string> argv, env;
  std::string helpersMark;
  int firstFrameTimeoutMs = 20000;
};

// CPU time and memory of the program and its helpers at one moment.
struct Sample {
  int frames = 0;
  Usage program;
  std::map<pid_t, Usage> helpers;
};

void TakeSample(const Side& side, pid_t program, Sample& sample) {
  ReadUsage(program, sample.program);
  sample.helpers.clear();
  if (side.helpersMark.empty()) return;
  for (pid_t pid : ProcessesWithEnvironment(side.helpersMark))
    if (pid != program && ReadUsage(pid, sample.helpers[pid])) continue;
}

// Polls `poll` every `everyMs` until it returns true or timeoutMs pass.
template <class F>
bool Until(int timeoutMs, int everyMs, F poll) {
  for (double until = NowMs() + timeoutMs; NowMs() < until; SleepMs(everyMs))
    if (poll()) return true;
  return false;
}

void PressEscape(const std::string& display, unsigned long window) {
  std::vector<std::string> env{"DISPLAY=" + display};
  RunBounded({"xdotool", "windowfocus", "--sync", std::to_string(window)}, env, 10000);
  RunBounded({"xdotool", "keydown", "Escape"}, env, 10000);
  SleepMs(150);
  RunBounded({"xdotool", "keyup", "Escape"}, env, 10000);
}

Measured Play(const Side& side, XConnection* x, const std::string& display, int frames,
              const std::string& log) {
  Measured m;
  Started p = Start(side.argv, side.env, log);
  if (p.pid < 0) {
    m.error = "cannot start " + side.argv[0];
    return m;
  }
  unsigned long window = 0;
  tesselo::image::Image picture, client;
  auto shot = [&] {
    if (!window) window = FindWindowNamed(x, Caption);
    if (!window || !CaptureWindow(x, window, picture)) return false;
    client = ClientArea(picture);
    return true;
  };
  auto ended = [&] { return WaitFor(p.pid, 0).exited; };
  bool first = Until(side.firstFrameTimeoutMs, 1,
                     [&] { return (shot() && FirstFrameDrawn(client)) || ended(); });
  if (!first || !window) {
    m.error =
        first ? "ended without a window"
              : "no first frame within " + std::to_string(side.firstFrameTimeoutMs / 1000) + " s";
    EndGroup(p.pid);
    return m;
  }
  m.startupMs = NowMs() - p.startMs;
  // The count starts a few frames in, after the start-up's work.
  Sample a, b;
  auto at = [&](int wanted, Sample& sample) {
    return Until(60000, 20, [&] {
      if (!shot()) return false;
      std::optional<int> n = FramesOnDial(client);
      if (!n || *n < wanted) return false;
      sample.frames = *n;
      TakeSample(side, p.pid, sample);
      return true;
    });
  };
  if (!at(5, a) || !at(5 + frames, b)) {
    m.error = "the dial did not turn as far as expected";
    EndGroup(p.pid);
    return m;
  }
  PressEscape(display, window);
  Ended e = WaitFor(p.pid, 15000);
  if (!e.exited || e.code != 0) {
    m.error = e.exited ? "exit code " + std::to_string(e.code) : "still running after Esc";
    EndGroup(p.pid);
    return m;
  }
  m.frames = b.frames - a.frames;
  m.cpuPerFrameMs = (b.program.cpuMs - a.program.cpuMs) / m.frames;
  double helpersCpu = 0;
  long proportional = b.program.proportionalKiB;
  for (const auto& [pid, usage] : b.helpers) {
    proportional += usage.proportionalKiB;
    auto before = a.helpers.find(pid);
    if (before != a.helpers.end()) helpersCpu += usage.cpuMs - before->second.cpuMs;
  }
  m.helpersCpuPerFrameMs = helpersCpu / m.frames;
  m.peakResidentMiB = std::max(b.program.peakResidentKiB, e.maxResidentKiB) / 1024.0;
  m.proportionalMiB = proportional / 1024.0;
  m.ok = true;
  return m;
}

// The median of the successful runs, value by value.
Measured Median(std::vector<Measured> runs) {
  std::vector<Measured> ok;
  for (const Measured& r : runs)
    if (r.ok) ok.push_back(r);
  if (ok.empty()) return runs.empty() ? Measured{} : runs.back();
  auto median = [&](double Measured::*field) {
    std::vector<double> v;
    for (const Measured& r : ok) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  Measured m = ok.front();
  m.startupMs = median(&Measured::startupMs);
  m.cpuPerFrameMs = median(&Measured::cpuPerFrameMs);
  m.helpersCpuPerFrameMs = median(&Measured::helpersCpuPerFrameMs);
  m.peakResidentMiB = median(&Measured::peakResidentMiB);
  m.proportionalMiB = median(&Measured::proportionalMiB);
  return m;
}

// One column of the table: a side's name and its medians.
struct Column {
  std::string name;
  Measured measured;
};

// The Linux build first, then the Windows builds, each with how many times
// the Linux build's figure its own is. Every target reads the same way: the
// Linux build's figure is at least that many times smaller.
void PrintTable(const std::vector<Column>& columns) {
  const Measured& l = columns.front().measured;
  auto row = [&](const char* what, double Measured::*field, const char* unit, int digits,
                 const char* target, bool withHelpers = false) {
    std::printf("| %s |", what);
    for (const Column& c : columns) {
      double value = c.measured.*field + (withHelpers ? c.measured.helpersCpuPerFrameMs : 0);
      std::printf(" %.*f %s", digits, value, unit);
      if (withHelpers && &c != &columns.front())
        std::printf(" (of which wine's server and services %.3f ms)",
                    c.measured.helpersCpuPerFrameMs);
      if (&c != &columns.front())
        std::printf(" (%.1f×)", l.*field > 0 ? value / (l.*field) : 0.0);
      std::printf(" |");
    }
    std::printf(" %s |\n", target);
  };
  std::printf("|");
  for (const Column& c : columns) std::printf(" | %s", c.name.c_str());
  std::printf(" | target: the Linux build's figure, against wine's |\n|---|");
  for (size_t i = 0; i < columns.size(); ++i) std::printf("---|");
  std::printf("---|\n");
  row("CPU time per frame, the program", &Measured::cpuPerFrameMs, "ms", 3,
      "at least 4× smaller");
  row("CPU time per frame, with wine's own processes", &Measured::cpuPerFrameMs, "ms", 3,
      "at least 4× smaller", true);
  row("start-up to the first frame", &Measured::startupMs, "ms", 0, "at least 10× smaller");
  row("peak resident memory, the program", &Measured::peakResidentMiB, "MiB", 1,
      "at least 4× smaller");
  row("resident memory, with wine's own processes (shared pages split)",
      &Measured::proportionalMiB, "MiB", 1, "at least 4× smaller");
  std::printf("| frames measured (median run) |");
  for (const Column& c : columns) std::printf(" %d |", c.measured.frames);
  std::printf(" |\n");
}

constexpr char Usage[] =
    "usage: wine-compare --linux DEMO --windows DEMO-x64.EXE [--windows32 DEMO-x86.EXE]\n"
    "                    [--frames N] [--runs R] [--work DIR]\n"
    "Plays the Linux build and the Windows builds under wine on one private X server\n"
    "for N frames (10 to 340, default 300), R runs each (default 3), and prints a\n"
    "table of the medians: CPU time per frame, start-up time, resident memory.\n";

int BadArguments(const char* message) {
  std::fprintf(stderr, "wine-compare: %s\n", message);
  return 2;
}

int Main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("%s", Usage);
      return 0;
    }
    if (i + 1 >= argc) return BadArguments(("missing value after " + arg).c_str());
    std::string value = argv[++i];
    if (arg == "--linux")
      o.linuxDemo = value;
    else if (arg == "--windows")
      o.windows = value;
    else if (arg == "--windows32")
      o.windows32 = value;
    else if (arg == "--work")
      o.work = value;
    else if (arg == "--frames")
      o.frames = std::atoi(value.c_str());
    else if (arg == "--runs")
      o.runs = std::atoi(value.c_str());
    else
      return BadArguments(("unknown argument " + arg).c_str());
  }
  if (o.linuxDemo.empty() || o.windows.empty())
    return BadArguments("--linux and --windows are needed");
  if (o.frames < 10 || o.frames > 340) return BadArguments("--frames must be 10 to 340");
  if (o.runs < 1 || o.runs > 20) return BadArguments("--runs must be 1 to 20");
  for (const std::string& f : {o.linuxDemo, o.windows, o.windows32})
    if (!f.empty() && !std::filesystem::exists(f)) return BadArguments((f + " does not exist").c_str());
  std::filesystem::create_directories(o.work);
  std::string log = o.work + "/compare.log";

  WinePrefix prefix;
  std::string error;
  std::fprintf(stderr, "starting Xvfb and making a wine prefix (wine's first start is slow)\n");
  auto server = std::make_unique<test_support::XServer>(
      test_support::LoggedTo(o.work + "/xvfb.log", 15000));
  if (!server->ok()) error = "Xvfb did not start within 15 s (see " + o.work + "/xvfb.log)";
  if (!error.empty() || !MakeWinePrefix(prefix, o.work, server->name(), {}, log, error)) {
    std::fprintf(stderr, "wine-compare: %s\n", error.c_str());
    RemoveWinePrefix(prefix, log);
    return 1;
  }
  XConnection* x = OpenDisplay(server->name());
  std::vector<Side> sides{
      {"Linux build (X11 back end)", {o.linuxDemo}, {"DISPLAY=" + server->name()}, "", 20000},
      {"64-bit Windows build under wine64", {prefix.loader, o.windows}, prefix.env,
       "WINEPREFIX=" + prefix.directory, 60000}};
  if (!o.windows32.empty()) {
    if (prefix.loader32.empty()) error = "the 32-bit wine (wine32:i386) is not installed";
    sides.push_back({"32-bit Windows build under wine", {prefix.loader32, o.windows32}, prefix.env,
                     "WINEPREFIX=" + prefix.directory, 60000});
  }

  // One unmeasured run each, so every measured start finds its files cached
  // and wine's prefix set up, as a second start does.
  std::fprintf(stderr, "warm-up runs\n");
  for (const Side& side : sides) {
    if (!error.empty()) break;
    Measured warm = Play(side, x, server->name(), 10, log);
    if (!warm.ok) error = side.name + ": " + warm.error;
  }

  std::vector<std::vector<Measured>> runs(sides.size());
  for (int r = 1; r <= o.runs && error.empty(); ++r) {
    for (size_t i = 0; i < sides.size(); ++i) {
      std::fprintf(stderr, "%s, run %d of %d: %d frames\n", sides[i].name.c_str(), r, o.runs,
                   o.frames);
      Measured m = Play(sides[i], x, server->name(), o.frames, log);
      if (!m.ok) std::fprintf(stderr, "  failed: %s\n", m.error.c_str());
      runs[i].push_back(m);
    }
  }
  CloseDisplay(x);
  RemoveWinePrefix(prefix, log);
  server.reset();

  std::vector<Column> columns;
  for (size_t i = 0; i < sides.size() && error.empty(); ++i) {
    columns.push_back({sides[i].name, Median(runs[i])});
    if (!columns.back().measured.ok) error = sides[i].name + ": " + columns.back().measured.error;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "wine-compare: %s (see %s)\n", error.c_str(), log.c_str());
    return 1;
  }
  PrintTable(columns);
  return 0;
}

}  // namespace
}  // namespace wine_host

int main(int argc, char** argv) { return wine_host::Main(argc, argv); }
