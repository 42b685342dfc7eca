// What the first-frame tools share: their command line, the start of the
// program they measure, and the line they write once its first picture is
// on the screen.
//
//   first-frame-TOOL --out FILE [--colour RRGGBB] [--timeout-ms N] -- PROGRAM [ARG...]
//
// The tool sets up its watch on the display server, then forks: the process
// itself becomes PROGRAM (so a script's $! is the program's id, and its
// measurement goes on with it), and the forked watcher writes to FILE, once
// the screen shows the program's first picture, one line "MAP_MS FRAME_MS":
// milliseconds from the exec to the window being mapped (0 where the
// server tells no such moment) and to the first picture being shown, as the
// server sees them. A picture counts as shown once a tenth of the window's
// pixels (on Wayland, which tells no window's size: of 594 x 375) have the
// colour (default 000080, the demo's sky). Past the time
// limit (default 10000 ms) the line is "none".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace first_frame {

struct Options {
  std::string out;
  uint32_t colour = 0x000080;  // 0x00RRGGBB
  int timeoutMs = 10000;
  std::vector<std::string> program;
};

// The command line; exits with a line naming the fault (code 2) or with
// the usage (code 0, for --help).
Options Parse(int argc, char** argv, const char* tool, const char* what);

// Milliseconds on the monotonic clock.
double NowMs();

// Forks. In the parent, execs the program (never returns; on failure, ends
// with 127 and a line). In the watcher, returns the time of the fork.
double StartProgram(const Options& options, const char* tool);

// Whether the program still runs (the watcher's parent is the program).
bool ProgramRuns();

// The watcher's end: the line for the times (negative frame: "none").
[[noreturn]] void Report(const Options& options, double mapMs, double frameMs);

// How many of the pixels (0x00RRGGBB in their low 24 bits) have the colour,
// rows `stride` pixels apart.
size_t CountColour(const uint32_t* pixels, int width, int height, int stride, uint32_t colour);

}  // namespace first_frame
