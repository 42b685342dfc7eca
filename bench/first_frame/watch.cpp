/*
 * Reads the command line into Options, splits the process into the measured program and a watcher,
 * and ends the watcher with a one-line result file. A tool calls Parse, sets up its display
 * connection, then calls StartProgram, which returns only in the forked child. That child polls
 * ProgramRuns and NowMs while it looks for the picture, and leaves through Report.
 */
#include "watch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace first_frame {
namespace {

[[noreturn]] void Usage(const char* tool, const char* what, int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: %s --out FILE [--colour RRGGBB] [--timeout-ms N] -- PROGRAM [ARG...]\n"
               "Runs PROGRAM (the process becomes it) and writes to FILE, once %s shows its\n"
               "first picture, \"MAP_MS FRAME_MS\": milliseconds from the exec to its window's\n"
               "map and to the picture, as the server sees them; \"none\" past the time limit\n"
               "(default 10000 ms). A picture is shown once a tenth of the window's pixels\n"
               "have the colour (default 000080).\n",
               tool, what);
  std::exit(code);
}

[[noreturn]] void Fail(const char* tool, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", tool, line.c_str());
  std::exit(2);
}

}  // namespace

Options Parse(int argc, char** argv, const char* tool, const char* what) {
  Options o;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") Usage(tool, what, 0);
    if (a == "--") {
      ++i;
      break;
    }
    // Each option below takes a value, so a last word with none after it fails here, before argv
    // is read past its end.
    if (i + 1 >= argc) Fail(tool, a + " needs a value (see --help)");
    const char* v = argv[++i];
    char* end = nullptr;
    if (a == "--out") {
      o.out = v;
    } else if (a == "--colour") {
      const unsigned long c = std::strtoul(v, &end, 16);
      if (std::strlen(v) != 6 || *end || c > 0xFFFFFF) Fail(tool, "--colour takes RRGGBB in hex");
      o.colour = static_cast<uint32_t>(c);
    } else if (a == "--timeout-ms") {
      const long ms = std::strtol(v, &end, 10);
      // An empty value parses as 0 and falls below the lower bound; in 50ms, end stops at the m
      // and the value is refused.
      if (*end || ms < 1 || ms > 600000) Fail(tool, "--timeout-ms takes 1 to 600000");
      o.timeoutMs = static_cast<int>(ms);
    } else {
      Fail(tool, "unknown option " + a + " (see --help)");
    }
  }
  if (o.out.empty()) Fail(tool, "--out FILE is needed (see --help)");
  // If the loop used up argv without meeting --, nothing is added here and the next check fails.
  for (; i < argc; ++i) o.program.push_back(argv[i]);
  if (o.program.empty()) Fail(tool, "no program to run after -- (see --help)");
  return o;
}

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

namespace {
// The program's process id, as the watcher knows it.
pid_t Program = 0;
}  // namespace

// Exec keeps the process id, and a process whose parent ends is given another parent, so the ids
// differ once the program is gone.
bool ProgramRuns() { return getppid() == Program; }

double StartProgram(const Options& options, const char* tool) {
  std::vector<char*> args;
  for (const std::string& a : options.program) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Text still in the stdio buffers would otherwise be copied into the watcher and lost to the
  // exec.
  std::fflush(nullptr);
  const double start = NowMs();
  // Set before the fork, so that the watcher's copy holds its parent's id.
  Program = getpid();
  const pid_t watcher = fork();
  if (watcher < 0) Fail(tool, std::string("cannot fork: ") + std::strerror(errno));
  if (watcher == 0) return start;
  execvp(args[0], args.data());
  std::fprintf(stderr, "%s: cannot run %s: %s\n", tool, args[0], std::strerror(errno));
  _exit(127);
}

void Report(const Options& options, double mapMs, double frameMs) {
  FILE* f = std::fopen((options.out + ".part").c_str(), "w");
  if (!f) _exit(1);
  if (frameMs < 0)
    std::fprintf(f, "none\n");
  else
    std::fprintf(f, "%.1f %.1f\n", mapMs, frameMs);
  // Whole or not at all: a script that sees the file reads the line.
  const bool written = std::fclose(f) == 0 &&
                       std::rename((options.out + ".part").c_str(), options.out.c_str()) == 0;
  _exit(written && frameMs >= 0 ? 0 : 1);
}

// The mask drops the top byte, so a pixel of 0xFF000080 matches the colour 000080.
size_t CountColour(const uint32_t* pixels, int width, int height, int stride, uint32_t colour) {
  size_t n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      n += (pixels[static_cast<size_t>(y) * stride + x] & 0xFFFFFF) == colour;
  return n;
}

}  // namespace first_frame
