// The host tests' checks, inside the child process that runs the host
// (support/child_checks.h), and a run of checks as the program's body.
#pragma once

#include <cstdlib>
#include <functional>

#include "body.h"
#include "child_checks.h"
#include "tesselo.h"

namespace host_test {

using test_support::Check;
using test_support::CheckEq;
using test_support::ReportChecks;

// Runs checks as the program body of a headless host, its marks recorded,
// with the driver (if any) on a thread of its own; passes when all hold.
inline void ExpectInBody(std::function<void()> checks, std::function<void()> driver = {}) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([checks] {
    RecordInvalidations();
    checks();
    ReportChecks();
    RequestClose();
  });
  EXPECT_CHECKS_PASS(std::exit(RunHost(driver)));
}

}  // namespace host_test
