/*
 * Reads a peer program's command line and turns SIGTERM and SIGINT into a flag for its frame loop
 * to poll.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace peer {

volatile std::sig_atomic_t Stop = 0;

namespace {
// Only sets the flag, so the loop finishes its frame and the program still prints its count.
void OnStop(int) { Stop = 1; }
}  // namespace

void CatchStop() {
  std::signal(SIGTERM, OnStop);
  std::signal(SIGINT, OnStop);
}

double ParseOptions(int argc, char** argv, const char* name, const char* what) {
  double seconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::printf(
          "usage: %s [--seconds S]\n%s\nIt draws a frame, sleeps 30 ms and repeats, for S seconds "
          "(default: until SIGTERM or SIGINT), then prints \"frames N\".\n",
          name, what);
      std::exit(0);
    }
    // A --seconds with no value after it fails this test and ends as an unknown argument, exit
    // code 2.
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (*end || seconds < 0) {
        std::fprintf(stderr, "%s: --seconds takes a number of seconds, not \"%s\"\n", name,
                     argv[i]);
        std::exit(2);
      }
      continue;
    }
    std::fprintf(stderr, "%s: unknown argument \"%s\" (see --help)\n", name, argv[i]);
    std::exit(2);
  }
  return seconds;
}

}  // namespace peer
