// Runs many short programs, each in a child process of its own, several at
// once, and waits for each a bounded time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace reliability {

// How one child ended.
struct ChildEnd {
  uint64_t seed;
  int exitCode;       // -1 when it did not exit on its own
  int signal;         // the signal that ended it, or 0
  bool hung;          // still running at the deadline, then killed
  std::string error;  // its standard error
};

// Forks one child a seed (from `firstSeed` on, `runs` of them, at most
// `parallel` at a time). Each child runs run(seed) and ends the process with
// its result as a program's start-up would (std::exit). Children that have
// not ended after `deadlineMs` are killed and reported hung.
std::vector<ChildEnd> RunChildren(uint64_t firstSeed, int runs, int parallel, int deadlineMs,
                                  const std::function<int(uint64_t seed)>& run);

// Whether the child ended well: exit code 0, and no sanitizer report and no
// failed check on its standard error.
bool EndedCleanly(const ChildEnd& end);

// The children that did not end cleanly, one line each, with the first lines
// of their standard error; empty when all did.
std::string DescribeFailures(const std::vector<ChildEnd>& ends);

// The seed of this test run: TESSELO_RELIABILITY_SEED when set, else random.
uint64_t BaseSeed();

// Children at once: TESSELO_RELIABILITY_JOBS when set, else the cores.
int Parallelism();

// The sanitizer this build runs under. Both slow a run down (the thread
// sanitizer most) and keep memory of their own.
enum class Sanitizer { None, Address, Thread };
Sanitizer ActiveSanitizer();
inline bool Sanitized() { return ActiveSanitizer() != Sanitizer::None; }

}  // namespace reliability
