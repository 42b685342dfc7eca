#include "child_checks.h"

#include <atomic>
#include <cstdio>

namespace test_support {
namespace {

// The checks that failed in this process; owned by this file.
std::atomic<int> Failures;

}  // namespace

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what.c_str());
  ++Failures;
}

void ReportChecks() { std::fprintf(stderr, Failures ? "CHECKS FAILED\n" : "%s\n", kChecksPassed); }

}  // namespace test_support
