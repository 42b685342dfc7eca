// The time from a window's close to the program's end. Bodies that never
// asked WindowClosed end with their window, whatever they are doing: the
// README's first program (polling Esc), a body inside Delay(5000) and a busy
// body with no library call, each closed 20 times headless and on X11
// through a window manager. A body that asked runs on to save its work: a
// save of three seconds after the close keeps every line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "latency.h"
#include "window_manager.h"
#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

using test_support::kCloseLatencyBodies;
using test_support::kCloseLatencyBoundMs;
using test_support::kCloseLatencyRuns;
// How long a program may take to end before a run counts as hanging. It is far above the three
// seconds that the slow save needs.
constexpr int kEndMs = 10000;
constexpr const char* kCaption = "closing program";

// The steady clock does not jump when the wall clock is set. On Linux its readings also compare
// between processes, which the headless test needs: the program writes the time of the press and
// the test subtracts it from its own reading.
long long NowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CloseLatency : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing files.
    const std::string base = testing::TempDir() + "close-latency-" + std::to_string(getpid());
    stamp_ = base + ".stamp";
    log_ = base + ".log";
    chance_.seed(std::random_device{}());
  }
  void TearDown() override {
    unlink(stamp_.c_str());
    unlink(log_.c_str());
  }

  // Goes to the child alone; the test's own environment stays as it is.
  std::vector<std::string> Env(const std::string& body) const {
    return {"TESSELO_CLOSING_BODY=" + body, "TESSELO_CLOSING_LOG=" + log_,
            "TESSELO_CLOSING_STAMP=" + stamp_};
  }

  // The program's exit code and the time from the close to its end, or a
  // failure.
  void ExpectEndsSoon(const std::string& body, const std::vector<double>& ms) {
    // The bound holds for the 95th percentile, not the slowest run. The times are printed even
    // when the test passes.
    const double p95 = test_support::Percentile(ms, 0.95);
    std::printf("close to exit, %s, %s: %s\n", where_, body.c_str(),
                test_support::DescribeTimes(ms).c_str());
    EXPECT_LE(p95, kCloseLatencyBoundMs) << body << ": " << test_support::DescribeTimes(ms);
  }

  // Names the back end in the printed line; each latency test sets it before its first run.
  const char* where_ = "";
  std::string stamp_, log_;
  std::mt19937 chance_;
};

TEST_F(CloseLatency, HeadlessBodiesThatNeverAskedEndWithTheWindow) {
  where_ = "headless";
  for (const char* body : kCloseLatencyBodies) {
    std::vector<double> ms;
    for (int run = 0; run < kCloseLatencyRuns; ++run) {
      SCOPED_TRACE(std::string(body) + " run " + std::to_string(run));
      // A stamp left by the run before would pass for this one's and give a time that is far too
      // long.
      unlink(stamp_.c_str());
      std::vector<std::string> env = Env(body);
      // A delay of 0 to 29999 microseconds after the caption appears, so that the closes fall at
      // different points of the body's work.
      env.push_back("TESSELO_CLOSING_HEADLESS_US=" + std::to_string(chance_() % 30000));
      Child program({TESSELO_CLOSING_PROGRAM}, "", env);
      const std::optional<int> code = program.Wait(kEndMs);
      // Read before the checks and the file access below, which would otherwise count as closing
      // time.
      const long long ended = NowNs();
      ASSERT_TRUE(code.has_value()) << "hangs";
      ASSERT_EQ(*code, 0) << program.Stderr();
      const std::string stamp = ReadFile(stamp_);
      ASSERT_FALSE(stamp.empty()) << "the close was never pressed";
      // Nanoseconds to milliseconds: a press at 5000000000 and an end at 5012500000 give 12.5.
      ms.push_back(static_cast<double>(ended - std::stoll(stamp)) / 1e6);
    }
    ExpectEndsSoon(body, ms);
  }
}

// Adds a private X server, a window manager and a client to the fixture. Each is checked before
// the next one connects, and a failed check in SetUp keeps the test body from running.
class CloseLatencyOnX11 : public CloseLatency {
 protected:
  void SetUp() override {
    CloseLatency::SetUp();
    ASSERT_TRUE(xvfb_.ok()) << "Xvfb did not start";
    manager_ = std::make_unique<test_support::WindowManager>(xvfb_.name());
    ASSERT_TRUE(manager_->ok()) << "the window manager did not start";
    client_ = std::make_unique<XClient>(xvfb_.name());
    ASSERT_NE(client_->display(), nullptr);
  }

  // Starts the program and waits until its body runs.
  std::pair<std::unique_ptr<Child>, ::Window> Start(const std::string& body) {
    auto program = std::make_unique<Child>(std::vector<std::string>{TESSELO_CLOSING_PROGRAM},
                                           xvfb_.name(), Env(body));
    ::Window w = client_->WaitForWindow("tesselo");
    // The window can exist before the body runs, so the caption, which the body sets itself, is
    // the sign to go on. On failure the program is still returned with window 0, and the caller
    // can show its error output.
    if (w && !client_->WaitForCaption(w, kCaption)) w = 0;
    return {std::move(program), w};
  }

  // Declared first and so destroyed last: the client and the window manager go while their server
  // still runs.
  Xvfb xvfb_;
  std::unique_ptr<test_support::WindowManager> manager_;
  std::unique_ptr<XClient> client_;
};

TEST_F(CloseLatencyOnX11, BodiesThatNeverAskedEndWithTheWindow) {
  where_ = "X11 with a window manager";
  for (const char* body : kCloseLatencyBodies) {
    std::vector<double> ms;
    for (int run = 0; run < kCloseLatencyRuns; ++run) {
      SCOPED_TRACE(std::string(body) + " run " + std::to_string(run));
      auto [program, w] = Start(body);
      ASSERT_NE(w, 0u) << program->Stderr();
      std::this_thread::sleep_for(std::chrono::microseconds(chance_() % 30000));
      ASSERT_TRUE(test_support::AskWindowManagerToClose(xvfb_.name(), w));
      // Taken once the request has been handed over, so the time spent sending it is not measured.
      const long long closed = NowNs();
      const std::optional<int> code = program->Wait(kEndMs);
      const long long ended = NowNs();
      ASSERT_TRUE(code.has_value()) << "hangs";
      ASSERT_EQ(*code, 0) << program->Stderr();
      ms.push_back(static_cast<double>(ended - closed) / 1e6);
    }
    ExpectEndsSoon(body, ms);
  }
}

// "line 0" .. "line 29", then "saved 30".
bool KeptEveryLine(const std::string& log) {
  std::string expected;
  for (int line = 0; line < 30; ++line) expected += "line " + std::to_string(line) + "\n";
  return log == expected + "saved 30\n";
}

// The slow-save body calls WindowClosed before it sets its caption, and Start waits for that
// caption, so this close always meets a body that has asked.
TEST_F(CloseLatencyOnX11, ABodyThatAskedSavesForThreeSecondsAfterTheClose) {
  auto [program, w] = Start("slow-save");
  ASSERT_NE(w, 0u) << program->Stderr();
  ASSERT_TRUE(test_support::AskWindowManagerToClose(xvfb_.name(), w));
  const long long closed = NowNs();
  // The window goes at once; the body saves on.
  EXPECT_TRUE(WaitUntil([&] { return client_->WaitForWindow("tesselo", 0) == 0; }, 2000))
      << "the window stayed while the body saved";
  const std::optional<int> code = program->Wait(kEndMs);
  const double seconds = static_cast<double>(NowNs() - closed) / 1e9;
  ASSERT_TRUE(code.has_value()) << "hangs";
  EXPECT_EQ(*code, 0) << program->Stderr();
  // The save writes 30 lines with a Delay(100) after each, which makes 3.0 seconds. A shorter time
  // means that the delays were cut off.
  EXPECT_GE(seconds, 3.0) << "ended before its save could have";
  const std::string log = ReadFile(log_);
  EXPECT_TRUE(KeptEveryLine(log)) << log;
}

TEST_F(CloseLatency, HeadlessABodyThatAskedSavesForThreeSecondsAfterTheClose) {
  std::vector<std::string> env = Env("slow-save");
  // Pressed 1000 microseconds after the caption is seen. No time is measured here; the complete
  // log alone shows that the body ran to its end.
  env.push_back("TESSELO_CLOSING_HEADLESS_US=1000");
  Child program({TESSELO_CLOSING_PROGRAM}, "", env);
  const std::optional<int> code = program.Wait(kEndMs);
  ASSERT_TRUE(code.has_value()) << "hangs";
  EXPECT_EQ(*code, 0) << program.Stderr();
  const std::string log = ReadFile(log_);
  EXPECT_TRUE(KeptEveryLine(log)) << log;
}

}  // namespace
}  // namespace x11_test
