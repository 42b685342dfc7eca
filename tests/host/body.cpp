#include "body.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tesselo.h"

namespace {
std::function<void()> Body;
// Checks failed in the body; the child process's own.
std::atomic<int> Failures;
}  // namespace

extern "C" void RunDemo(void) {
  if (Body) Body();
}

void SetBody(std::function<void()> body) { Body = std::move(body); }

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    ++Failures;
  }
}

void ExpectInBody(std::function<void()> checks, std::function<void()> driver) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetBody([checks] {
    RecordInvalidations();
    checks();
    std::fprintf(stderr, Failures ? "CHECKS FAILED\n" : "CHECKS PASSED\n");
    RequestClose();
  });
  EXPECT_EXIT(std::exit(RunHost(driver)), testing::ExitedWithCode(0), "CHECKS PASSED");
}
