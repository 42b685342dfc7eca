/*
 * Runs a function once per seed in forked children, several at a time, and reports how each one
 * ended. RunChildren gathers the ends, EndedCleanly judges one of them, and DescribeFailures turns
 * the bad ones into text that names their seeds. BaseSeed and Parallelism supply the first seed
 * and the number of children at once, both open to override by environment variables.
 */
#include "child_runs.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "child.h"

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

struct Running {
  uint64_t seed;
  std::unique_ptr<test_support::Child> child;
  Clock::time_point deadline;
};

// How a child ended, from what Wait gives: its exit code, or minus the
// signal that ended it.
ChildEnd EndOf(uint64_t seed, test_support::Child& child, int waited, bool hung) {
  // exitCode stays -1 unless the child exited by itself: a waited value of 3 is exit code 3, while
  // -11 is signal 11.
  ChildEnd end{seed, -1, 0, hung, child.Stderr()};
  if (waited >= 0)
    end.exitCode = waited;
  else
    end.signal = -waited;
  return end;
}

int EnvironmentNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}

}  // namespace

// Results come in the order in which children end, not by seed. A failed fork also adds an entry,
// so the count still reaches runs and the loop ends.
std::vector<ChildEnd> RunChildren(uint64_t firstSeed, int runs, int parallel, int deadlineMs,
                                  const std::function<int(uint64_t)>& run) {
  std::vector<ChildEnd> ends;
  std::vector<Running> running;
  int started = 0;
  while (static_cast<int>(ends.size()) < runs) {
    // Zero or negative parallel counts as 1; otherwise no child would ever start.
    while (started < runs && static_cast<int>(running.size()) < std::max(parallel, 1)) {
      const uint64_t seed = firstSeed + started++;
      auto child = test_support::Child::Fork([&] { return run(seed); });
      if (!child) {
        ends.push_back({seed, -1, 0, false, "fork failed"});
        continue;
      }
      running.push_back(
          {seed, std::move(child), Clock::now() + std::chrono::milliseconds(deadlineMs)});
    }
    for (auto it = running.begin(); it != running.end();) {
      const bool hung = !it->child->Wait(0) && Clock::now() >= it->deadline;
      if (hung) it->child->Kill();
      if (const std::optional<int> waited = it->child->Wait(0)) {
        ends.push_back(EndOf(it->seed, *it->child, *waited, hung));
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    // Keeps the polling from taking a whole core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ends;
}

bool EndedCleanly(const ChildEnd& end) {
  if (end.hung || end.exitCode != 0) return false;
  // A sanitizer can report an error and still let the program exit with 0, so the text is searched
  // too.
  for (const char* mark : {"Sanitizer", "runtime error", "check failed"})
    if (end.error.find(mark) != std::string::npos) return false;
  return true;
}

std::string DescribeFailures(const std::vector<ChildEnd>& ends) {
  std::string text;
  for (const ChildEnd& end : ends) {
    if (EndedCleanly(end)) continue;
    text += "seed " + std::to_string(end.seed) + ": ";
    if (end.hung)
      text += "hung";
    else if (end.signal)
      text += "killed by signal " + std::to_string(end.signal);
    else
      text += "exit code " + std::to_string(end.exitCode);
    // Caps each child's output at 1500 bytes. The result is empty when every child ended cleanly.
    text += "\n" + end.error.substr(0, 1500) + "\n";
  }
  return text;
}

uint64_t BaseSeed() {
  if (const char* value = std::getenv("TESSELO_RELIABILITY_SEED"); value && *value)
    return std::strtoull(value, nullptr, 10);
  // The mask keeps a random seed within 0 to 16777215.
  return std::random_device{}() & 0xFFFFFFu;
}

int Parallelism() {
  // The cores this process may run on, which a CI runner or taskset limits.
  cpu_set_t set;
  int cores = sched_getaffinity(0, sizeof set, &set) == 0
                  ? CPU_COUNT(&set)
                  : static_cast<int>(std::thread::hardware_concurrency());
  // Without the variable, 16 cores give 8 and an unknown count of 0 gives 1. A value from the
  // variable is not clamped.
  return EnvironmentNumber("TESSELO_RELIABILITY_JOBS", std::clamp(cores, 1, 8));
}

#ifndef __has_feature
// Lets the conditions below parse on compilers without this Clang feature test.
#define __has_feature(x) 0
#endif

Sanitizer ActiveSanitizer() {
#if defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
  return Sanitizer::Thread;
#elif defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  return Sanitizer::Address;
#else
  return Sanitizer::None;
#endif
}

}  // namespace reliability
