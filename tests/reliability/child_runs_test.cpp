// The runner of the reliability children: each way a child can end is told
// apart, and a child that hangs is ended at its deadline.
#include "child_runs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(ChildRuns, EachEndIsToldApartAndAHangIsEndedAtItsDeadline) {
  const std::vector<reliability::ChildEnd> ends =
      reliability::RunChildren(0, 4, 4, 2000, [](uint64_t seed) {
        switch (seed) {
          case 0: return 0;
          case 1: std::fprintf(stderr, "runtime error: made up\n"); return 3;
          case 2: raise(SIGABRT); return 0;
          default: pause(); return 0;  // never ends of itself
        }
      });
  ASSERT_EQ(ends.size(), 4u);
  for (const reliability::ChildEnd& end : ends) {
    SCOPED_TRACE(end.seed);
    switch (end.seed) {
      case 0: EXPECT_TRUE(reliability::EndedCleanly(end)); break;
      case 1:
        EXPECT_EQ(end.exitCode, 3);
        EXPECT_NE(end.error.find("runtime error: made up"), std::string::npos);
        break;
      case 2:
        EXPECT_EQ(end.signal, SIGABRT);
        EXPECT_FALSE(end.hung);
        break;
      default: EXPECT_TRUE(end.hung); EXPECT_EQ(end.signal, SIGKILL);
    }
  }
}

}  // namespace
