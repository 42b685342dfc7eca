// Checks made inside a host test's child process, where gtest's own do not
// reach the parent: each failure is a line on standard error, and the body
// reports the verdict the parent's EXPECT_EXIT looks for.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "body.h"
#include "tesselo.h"

namespace host_test {

inline std::atomic<int> Failures;

inline void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    ++Failures;
  }
}

// "CHECKS PASSED" when every check held, else "CHECKS FAILED".
inline void Report() { std::fprintf(stderr, Failures ? "CHECKS FAILED\n" : "CHECKS PASSED\n"); }

// Runs checks as the program body of a headless host, the marks recorded;
// passes when all hold.
inline void ExpectInBody(std::function<void()> checks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([checks] {
    RecordInvalidations();
    checks();
    Report();
    RequestClose();
  });
  EXPECT_EXIT(std::exit(RunHost()), testing::ExitedWithCode(0), "CHECKS PASSED");
}

}  // namespace host_test
