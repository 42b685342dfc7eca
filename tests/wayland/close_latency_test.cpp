// The time from the compositor's close to the program's end, for bodies
// that never asked WindowClosed and so end with their window: the README's
// first program (polling Esc), a body inside Delay(5000) and a busy body
// with no library call, each closed 20 times.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "compositor.h"
#include "latency.h"

namespace wayland_test {
namespace {

using test_support::kCloseLatencyBodies;
using test_support::kCloseLatencyBoundMs;
using test_support::kCloseLatencyRuns;
constexpr int kEndMs = 10000;

long long NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TEST(CloseLatencyOnWayland, BodiesThatNeverAskedEndWithTheWindow) {
  Compositor compositor;
  ASSERT_TRUE(compositor.ok()) << "sway did not start";
  for (const char* body : kCloseLatencyBodies) {
    std::vector<double> ms;
    for (int run = 0; run < kCloseLatencyRuns; ++run) {
      SCOPED_TRACE(std::string(body) + " run " + std::to_string(run));
      Client program({TESSELO_CLOSING_PROGRAM}, compositor,
                     {std::string("TESSELO_CLOSING_BODY=") + body});
      ASSERT_TRUE(compositor.WaitForWindow("closing program")) << program.Stderr();
      // swaymsg returns once sway has sent the close to the program.
      ASSERT_EQ(compositor.Run("swaymsg -q '[app_id=\"tesselo\"] kill'"), 0);
      const long long closed = NowUs();
      const std::optional<int> code = program.Wait(kEndMs);
      const long long ended = NowUs();
      ASSERT_TRUE(code.has_value()) << "hangs";
      ASSERT_EQ(*code, 0) << program.Stderr();
      ms.push_back(static_cast<double>(ended - closed) / 1000);
    }
    std::printf("close to exit, Wayland, %s: %s\n", body, test_support::DescribeTimes(ms).c_str());
    EXPECT_LE(test_support::Percentile(ms, 0.95), kCloseLatencyBoundMs) << body;
  }
}

}  // namespace
}  // namespace wayland_test
