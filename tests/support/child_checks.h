// Checks made inside a test's child process (the one an EXPECT_EXIT runs),
// where gtest's own do not reach the parent: each failure is a line on
// standard error, and ReportChecks() writes the verdict the parent looks
// for, "CHECKS PASSED" when every check held, else "CHECKS FAILED".
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

inline constexpr char kChecksPassed[] = "CHECKS PASSED";

void Check(bool ok, const std::string& what);
template <typename T>
void CheckEq(const T& got, const T& want, const std::string& what) {
  Check(got == want, what + ": got " + std::to_string(got) + ", want " + std::to_string(want));
}
void ReportChecks();

}  // namespace test_support

// Expects the statement, run in a child process, to end with exit code 0
// after every check there held.
#define EXPECT_CHECKS_PASS(statement) \
  EXPECT_EXIT(statement, ::testing::ExitedWithCode(0), ::test_support::kChecksPassed)
