// gdi-render: renders drawing cases with the project's rasterizer.
//
//   gdi-render CASE... --out DIR      each CASE to DIR/NAME.png
//   gdi-render --bench N CASE...      time each case N times, print a table
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "case_render.h"
#include "output_folder.h"
#include "standard_output.h"
#include "tesselo_platform.h"

namespace {

// Returns the exit code for bad arguments, so that main can report and leave in one statement.
int Usage(const char* why) {
  std::fprintf(
      stderr,
      "gdi-render: %s (usage: gdi-render CASE... --out DIR | gdi-render --bench N CASE...)\n", why);
  return 2;
}

// The limits here repeat kMaxCaseSide, kMaxCasePixels and the range main checks for --bench;
// change them together.
constexpr char kHelp[] =
    "usage: gdi-render CASE... --out DIR\n"
    "       gdi-render --bench N CASE...\n"
    "Renders drawing cases with the project's rasterizer.\n"
    "  --out DIR   write each CASE as DIR/NAME.png, NAME being the file's name\n"
    "              without .case; DIR and its parents are made when missing\n"
    "  --bench N   draw each case N times (1 to 1000000) and print a table of\n"
    "              the mean and least microseconds from its first operation to\n"
    "              its last\n"
    "  --help      this text\n"
    "A case file lists drawing calls, one a line, after `size W H` (1 to 16384\n"
    "pixels each, 67108864 in all: 8192 x 8192); docs/gdi-render.md describes the\n"
    "format.\n"
    "Exit codes: 0 done, 1 a case that cannot be read or drawn, a picture\n"
    "that cannot be written (the others are still rendered) or a table that\n"
    "cannot be written to standard output, 2 bad arguments.\n";

// A case that fails is reported and counted, and the loop goes on to the next. Output names come
// from the case name alone, so a/x.case and b/x.case both go to x.png and the later one stays.
int Render(const std::vector<std::string>& files, const std::string& out) {
  std::string error;
  if (!tesselo::image::MakeOutputFolder(out, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int failed = 0;
  for (const std::string& file : files) {
    cases::Case c;
    tesselo::image::Image img;
    std::string error;
    // The chain stops at the first step that fails, so error holds that step's message and no
    // picture is written for a case that was not fully drawn.
    if (!cases::LoadCase(file, c, error) || !cases::RenderCase(c, img, error) ||
        !tesselo::image::WritePng(out + "/" + c.name + ".png", img, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}

int Bench(const std::vector<std::string>& files, int runs) {
  std::printf(
      "# %d runs a case; time from the first operation to the last, surface set-up excluded\n",
      runs);
  // The column widths match those of the rows and of the total below.
  std::printf("%-32s %7s %12s %12s\n", "case", "ops", "mean_us", "min_us");
  double sum = 0;
  int failed = 0;
  for (const std::string& file : files) {
    cases::Case c;
    cases::Timing t;
    std::string error;
    if (!cases::LoadCase(file, c, error) || !cases::BenchCase(c, runs, t, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failed;
      // A failed case gets no row and adds nothing to the sum.
      continue;
    }
    std::printf("%-32s %7zu %12.1f %12.1f\n", c.name.c_str(), c.steps.size(), t.meanMicros,
                t.minMicros);
    sum += t.meanMicros;
  }
  // The time one pass over all the timed cases takes on average.
  std::printf("%-32s %7s %12.1f\n", "total (sum of means)", "", sum);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string out;
  int runs = 0;
  // Options and case files may come in any order. Arguments are judged from left to right, so a
  // bad option before --help is reported and the help is not shown.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return tesselo::text::StandardOutputWritten("gdi-render") ? 0 : 1;
    }
    if (arg == "--out") {
      // Steps on to the option's value; reaching argc means there is none.
      if (++i == argc) return Usage("--out needs a folder");
      out = argv[i];
    } else if (arg == "--bench") {
      if (++i == argc) return Usage("--bench needs a count");
      char* end;
      long n = std::strtol(argv[i], &end, 10);
      // A character left at end rejects "10x". Text without digits gives 0, and a number too big
      // for long gives its limit, so the range check rejects both.
      if (*end || n < 1 || n > 1000000) return Usage("--bench takes a count from 1 to 1000000");
      runs = static_cast<int>(n);
    } else if (arg.starts_with("-")) {
      return Usage(("unknown option " + arg).c_str());
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return Usage("no case files given");
  // The count is at least 1 once --bench is given, so 0 means that the option was absent.
  if (runs) {
    if (!out.empty()) return Usage("--bench and --out do not go together");
    const int benched = Bench(files, runs);
    // Asked after the whole table is printed. A table that did not get out gives 1 even when each
    // case ran.
    return tesselo::text::StandardOutputWritten("gdi-render") ? benched : 1;
  }
  if (out.empty()) return Usage("--out DIR is required");
  return Render(files, out);
}
