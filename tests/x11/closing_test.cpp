// A program's body closed with the close button at random moments, on both
// back ends: a body that saves its file once WindowClosed says so loses
// nothing, and bodies that draw in a destructor, a catch-all, a noexcept
// function or a global destructor after the program's end never abort.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

constexpr int kEndMs = 5000;

struct Body {
  const char* name;
  // What the log must hold once the program has ended; null: no log.
  bool (*logComplete)(const std::string& log);
};

// "frame 0" .. "frame N-1", then "saved N": every line the body wrote.
bool SavedEveryFrame(const std::string& log) {
  std::istringstream in(log);
  std::string line;
  int frames = 0;
  while (std::getline(in, line)) {
    if (line == "frame " + std::to_string(frames)) {
      ++frames;
      continue;
    }
    return line == "saved " + std::to_string(frames) && !std::getline(in, line);
  }
  return false;
}

bool StoppedAtTheLastDrawing(const std::string& log) { return log == "before the last drawing\n"; }

const Body kBodies[] = {
    {"save", SavedEveryFrame},
    {"destructor", nullptr},
    {"catch", nullptr},
    {"noexcept", nullptr},
    {"exit", StoppedAtTheLastDrawing},
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ClosingBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    seed_ = std::random_device{}();
    chance_.seed(seed_);
    log_ = testing::TempDir() + "closing-" + std::to_string(getpid()) + ".log";
  }
  void TearDown() override {
    unlink(log_.c_str());
    unsetenv("TESSELO_CLOSING_BODY");
    unsetenv("TESSELO_CLOSING_LOG");
    unsetenv("TESSELO_CLOSING_HEADLESS_US");
  }

  // Starts the program with `body`; `closeAfterUs` >= 0 asks for a headless
  // run closed that long after its window shows.
  std::unique_ptr<Child> Start(const Body& body, const std::string& display, long closeAfterUs) {
    unlink(log_.c_str());
    setenv("TESSELO_CLOSING_BODY", body.name, 1);
    setenv("TESSELO_CLOSING_LOG", log_.c_str(), 1);
    if (closeAfterUs >= 0)
      setenv("TESSELO_CLOSING_HEADLESS_US", std::to_string(closeAfterUs).c_str(), 1);
    else
      unsetenv("TESSELO_CLOSING_HEADLESS_US");
    return std::make_unique<Child>(std::vector<std::string>{TESSELO_CLOSING_PROGRAM}, display);
  }

  void ExpectCleanEnd(const Body& body, Child& program) {
    std::optional<int> code = program.Wait(kEndMs);
    ASSERT_TRUE(code.has_value()) << "hangs";
    EXPECT_EQ(*code, 0) << program.Stderr();
    EXPECT_EQ(program.Stderr(), "");
    if (body.logComplete) {
      const std::string log = ReadFile(log_);
      EXPECT_TRUE(body.logComplete(log)) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
    }
  }

  unsigned seed_ = 0;
  std::mt19937 chance_;
  std::string log_;
};

TEST_F(ClosingBodies, HeadlessClosedAtRandomMomentsNoneAbortsOrLoses) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  for (const Body& body : kBodies)
    for (int run = 0; run < 8; ++run) {
      SCOPED_TRACE(std::string(body.name) + " run " + std::to_string(run));
      auto program = Start(body, "", static_cast<long>(chance_() % 30000));
      ExpectCleanEnd(body, *program);
    }
}

TEST_F(ClosingBodies, X11ClosedAtRandomMomentsNoneAbortsOrLoses) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
  XClient client(xvfb.name());
  ASSERT_NE(client.display(), nullptr);
  for (const Body& body : kBodies)
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(std::string(body.name) + " run " + std::to_string(run));
      auto program = Start(body, xvfb.name(), -1);
      ::Window w = client.WaitForWindow("tesselo");
      ASSERT_NE(w, 0u) << program->Stderr();
      std::this_thread::sleep_for(std::chrono::microseconds(chance_() % 30000));
      client.SendDeleteWindow(w);
      ExpectCleanEnd(body, *program);
    }
}

}  // namespace
}  // namespace x11_test
