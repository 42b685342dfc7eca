// Times measured over repeated runs, summed up as a measurement reports them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// The close-latency tests' bodies (the closing program's TESSELO_CLOSING_BODY
// values): the README's first program, a body inside Delay(5000), and a busy
// body with no library call, each closed this many times. The library ends
// such a program within a frame (docs/measurements.md has the figures); the
// bound on the 95th percentile leaves room for a loaded machine and the
// sanitizers, and still fails a program that waits out a second.
inline constexpr const char* kCloseLatencyBodies[] = {"first", "delay", "busy"};
inline constexpr int kCloseLatencyRuns = 20;
inline constexpr double kCloseLatencyBoundMs = 400;

// The value below which `share` (0 to 1) of the times lie: the smallest
// time that at least that share of the runs did not exceed.
inline double Percentile(std::vector<double> ms, double share) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(ms.size())));
  return ms[std::clamp<size_t>(rank, 1, ms.size()) - 1];
}

// "p95 1.2 ms, median 0.8 ms, most 1.5 ms (20 runs)".
inline std::string DescribeTimes(const std::vector<double>& ms) {
  char line[128];
  std::snprintf(line, sizeof line, "p95 %.1f ms, median %.1f ms, most %.1f ms (%zu runs)",
                Percentile(ms, 0.95), Percentile(ms, 0.5), Percentile(ms, 1.0), ms.size());
  return line;
}

}  // namespace test_support
