// Compositors that fail a program: a socket that takes the connection and
// hangs up, one that takes it and never reads, a stopped sway, and captions
// long and many. A failed start falls back to the X display when there is
// one, or ends with one line naming the compositor and the cause; a wait on
// the compositor ends at the time limit; captions never cost the connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compositor.h"
#include "x_server.h"

namespace wayland_test {
namespace {

namespace fs = std::filesystem;

constexpr char kCreateFailed[] = "Error: CreateWindow failed\n";

// A listening socket in a runtime folder of its own that takes every
// connection and then hangs up at once, or keeps it and never reads.
class Listener {
 public:
  enum Kind { HangsUp, NeverReads };
  explicit Listener(Kind kind) {
    char dir[] = "/tmp/tesselo-wayland-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s/%s", dir, kName);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0) return;
    thread_ = std::thread([this, kind] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        if (kind == HangsUp) {
          close(c);
        } else {
          kept_.push_back(c);
        }
      }
    });
  }
  ~Listener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : kept_) close(c);
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  bool ok() const { return thread_.joinable(); }
  std::vector<std::string> Environment() const {
    return {"XDG_RUNTIME_DIR=" + dir_, std::string("WAYLAND_DISPLAY=") + kName};
  }
  static constexpr const char* kName = "wayland-test";

 private:
  std::string dir_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::vector<int> kept_;  // the listener thread's only
  std::thread thread_;
};

std::vector<std::string> With(std::vector<std::string> env, const std::vector<std::string>& more) {
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// Its standard error once it has ended, failing the test when it has not
// within timeoutMs or ended with another code.
std::string EndsWith(test_support::Child& program, int code, int timeoutMs) {
  std::optional<int> got = program.Wait(timeoutMs);
  EXPECT_TRUE(got.has_value()) << "still running after " << timeoutMs << " ms";
  if (got) {
    EXPECT_EQ(*got, code) << program.Stderr();
  }
  return program.Stderr();
}

// A start that fails (the socket hangs up, or hands over something that is
// no socket) tears down what it made without a crash; with an X display
// the program runs there instead.
TEST(WaylandFailures, AStartThatFailsFallsBackToX11OrSaysWhy) {
  Listener hangsUp(Listener::HangsUp);
  ASSERT_TRUE(hangsUp.ok());
  test_support::XServer xvfb;
  ASSERT_TRUE(xvfb.ok());
  const std::string go = testing::TempDir() + "tesselo-go-" + std::to_string(getpid());
  const std::vector<std::string> idle = {"TESSELO_PROGRAM_BODY=idle", "TESSELO_PROGRAM_FILE=" + go};
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<int> closed;
    std::string cause;  // what the line says after the compositor's name
  };
  const Case cases[] = {
      {"hangs up", hangsUp.Environment(), {}, "\"wayland-test\" failed at start: "},
      // Standard input, closed at the start, is /dev/null by the connection.
      {"no socket",
       {"WAYLAND_SOCKET=0"},
       {STDIN_FILENO},
       "\"WAYLAND_SOCKET=0\" failed at start: Socket operation on non-socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      test_support::Child alone({TESSELO_DISPLAY_PROGRAM}, With(c.env, idle), c.closed);
      const std::string err = EndsWith(alone, 1, 5000);
      const std::string start = kCreateFailed + std::string("Error: the Wayland compositor ");
      EXPECT_TRUE(err.starts_with(start + c.cause)) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    }
    unlink(go.c_str());
    test_support::Child onX({TESSELO_DISPLAY_PROGRAM},
                            With(c.env, With(idle, {"DISPLAY=" + xvfb.name()})), c.closed);
    EXPECT_EQ(test_support::RunBounded({"xdotool", "search", "--sync", "--name", "Idle program"},
                                       {"DISPLAY=" + xvfb.name()}, 10000, nullptr, ""),
              0)
        << onX.Stderr();
    std::ofstream{go};
    EXPECT_EQ(EndsWith(onX, 0, 5000), "");
    unlink(go.c_str());
  }
}

// A compositor that takes the connection and never answers (a listener that
// never reads, a stopped sway) ends the start at the time limit, X display
// or not.
TEST(WaylandFailures, ACompositorThatNeverAnswersEndsTheStartAtTheTimeLimit) {
  Listener silent(Listener::NeverReads);
  ASSERT_TRUE(silent.ok());
  Compositor sway;
  ASSERT_TRUE(sway.ok());
  sway.Pause();
  const std::string swayName = sway.ClientEnvironment()[1].substr(sizeof "WAYLAND_DISPLAY=" - 1);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {silent.Environment(), Listener::kName}, {sway.ClientEnvironment(), swayName}};
  for (const auto& [env, name] : cases) {
    SCOPED_TRACE(name);
    long long start = NowMs();
    test_support::Child demo({TESSELO_DEMO}, With(env, {"TESSELO_DISPLAY_TIMEOUT=1"}));
    const std::string err = EndsWith(demo, 1, 4000);
    EXPECT_GE(NowMs() - start, 1000);
    EXPECT_EQ(err, "Error: the Wayland compositor \"" + name + "\" did not answer within 1 s\n");
  }
  sway.Resume();
}

// Captions are cut to what a request carries, at a character boundary, and
// any number of them may come back to back.
TEST(WaylandFailures, LongAndRapidCaptionsKeepTheConnection) {
  Compositor sway;
  ASSERT_TRUE(sway.ok());
  const std::string go = testing::TempDir() + "tesselo-titles-" + std::to_string(getpid());
  unlink(go.c_str());
  unlink((go + ".2").c_str());
  Client program({TESSELO_DISPLAY_PROGRAM}, sway,
                 {"TESSELO_PROGRAM_BODY=titles", "TESSELO_PROGRAM_TITLE_BYTES=100000",
                  "TESSELO_PROGRAM_FILE=" + go});
  // "Long " and then two bytes of UTF-8 a letter, as many as fit in 4000.
  std::string cut = "Long ";
  for (int i = 0; cut.size() + 2 <= 4000; ++i) {
    const char16_t letter = char16_t(0x0410 + i % 32);  // code page 1251's 0xC0 onwards
    cut += char(0xC0 | (letter >> 6));
    cut += char(0x80 | (letter & 0x3F));
  }
  EXPECT_TRUE(sway.WaitForWindow(cut)) << program.Stderr();
  std::ofstream{go};
  EXPECT_TRUE(sway.WaitForWindow("Last caption", false, 30000)) << program.Stderr();
  std::ofstream{go + ".2"};
  EXPECT_EQ(EndsWith(program, 0, 10000), "");
  unlink(go.c_str());
  unlink((go + ".2").c_str());
}

// Requests wait for room in the socket, bounded like every other wait: a
// compositor stopped while the program sends caption after caption ends it
// at the time limit.
TEST(WaylandFailures, ACompositorThatStopsReadingEndsItAtTheTimeLimit) {
  Compositor sway;
  ASSERT_TRUE(sway.ok());
  const std::string go = testing::TempDir() + "tesselo-stopped-" + std::to_string(getpid());
  unlink(go.c_str());
  Client program({TESSELO_DISPLAY_PROGRAM}, sway,
                 {"TESSELO_PROGRAM_BODY=titles", "TESSELO_PROGRAM_TITLE_BYTES=10",
                  "TESSELO_PROGRAM_FILE=" + go, "TESSELO_DISPLAY_TIMEOUT=1"});
  ASSERT_TRUE(sway.WaitForWindow("Long \xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94"))
      << program.Stderr();
  sway.Pause();
  long long start = NowMs();
  std::ofstream{go};
  const std::string err = EndsWith(program, 1, 5000);
  sway.Resume();
  EXPECT_GE(NowMs() - start, 1000);
  const std::string name = sway.ClientEnvironment()[1].substr(sizeof "WAYLAND_DISPLAY=" - 1);
  EXPECT_EQ(err, "Error: the Wayland compositor \"" + name + "\" stopped answering\n");
  unlink(go.c_str());
}

}  // namespace
}  // namespace wayland_test
