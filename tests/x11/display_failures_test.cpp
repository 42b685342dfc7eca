// The real demo against displays that fail it: none named, a name that is
// no display, no server, a server that refuses it, a colour-mapped server,
// one that never answers, one that stops answering (while the program draws
// or while it ends), and its window destroyed by another client. Each ends
// with exit code 1, in bounded time, saying which display and what failed.
#include <gtest/gtest.h>
// After the test framework: the X headers define None.
#include <X11/Xlib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "x_client.h"
#include "xvfb.h"

namespace x11_test {
namespace {

constexpr char kCreateFailed[] = "Error: CreateWindow failed\n";

// The demo's standard error after it ended; a failure when it did not end
// within timeoutMs or ended with another code than 1.
std::string EndsWithOne(Child& demo, int timeoutMs) {
  std::optional<int> code = demo.Wait(timeoutMs);
  EXPECT_TRUE(code.has_value()) << "still running after " << timeoutMs << " ms";
  if (code) {
    EXPECT_EQ(*code, 1) << demo.Stderr();
  }
  return demo.Stderr();
}

// A display number with no local server.
std::string UnusedDisplay() {
  for (int n = 60000;; ++n) {
    struct stat st;
    std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (stat(path.c_str(), &st) != 0) return ":" + std::to_string(n);
  }
}

// A file of one cookie that a server may require and no client has.
std::string CookieFile() {
  std::string path = testing::TempDir() + "tesselo-cookie-" + std::to_string(getpid());
  return test_support::RunBounded(
             {"xauth", "-q", "-f", path, "add", ":0", "MIT-MAGIC-COOKIE-1",
              "00112233445566778899aabbccddeeff"},
             {}, 60000) == 0
             ? path
             : "";
}

TEST(DisplayFailures, NameTheDisplayAndWhatFailed) {
  std::string cookies = CookieFile();
  ASSERT_FALSE(cookies.empty());
  XvfbOptions refuses, eightBits;
  refuses.authFile = cookies;
  eightBits.depth = 8;
  Xvfb refusing(refuses), colourMapped(eightBits);
  ASSERT_TRUE(refusing.ok() && colourMapped.ok());
  struct Case {
    const char* what;
    std::string display;
    std::string line;
  };
  const std::string unused = UnusedDisplay();
  const Case cases[] = {
      {"unset", "",
       "Error: neither WAYLAND_DISPLAY nor DISPLAY is set (TESSELO_HEADLESS=1 runs without a "
       "display)\n"},
      {"garbage", "no\x1B[2Jdisplay", "Error: \"no\\x1B[2Jdisplay\" is not an X display name\n"},
      {"no server", unused,
       "Error: cannot connect to the X display \"" + unused + "\" (no server listens there)\n"},
      {"refused", refusing.name(),
       "Error: the X display \"" + refusing.name() + "\" refused the connection\n"},
      {"8-bit", colourMapped.name(),
       "Error: the X display \"" + colourMapped.name() +
           "\" shows 8-bit colour-mapped pixels; windows need true colour of 15 bits or more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Child demo({TESSELO_DEMO}, c.display, {"XAUTHORITY=/dev/null"});
    std::string err = EndsWithOne(demo, 5000);
    // The server's own reason for a refusal comes first, from the X library.
    EXPECT_TRUE(err.ends_with(kCreateFailed + c.line)) << err;
  }
  unlink(cookies.c_str());
}

// A listener on a display's port that takes the connection and says nothing.
class SilentListener {
 public:
  SilentListener() {
    for (int n = 50; n < 1000 && number_ < 0; ++n) {
      fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(6000 + n));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 4) == 0) {
        number_ = n;
      } else {
        close(fd_);
        fd_ = -1;
      }
    }
  }
  ~SilentListener() {
    if (fd_ >= 0) close(fd_);
  }
  std::string name() const { return "127.0.0.1:" + std::to_string(number_); }
  bool ok() const { return number_ >= 0; }

 private:
  int fd_ = -1;
  int number_ = -1;
};

TEST(DisplayFailures, ADisplayThatNeverAnswersEndsAtTheTimeLimit) {
  SilentListener silent;
  ASSERT_TRUE(silent.ok());
  long long start = NowMs();
  Child demo({TESSELO_DEMO}, silent.name(), {"TESSELO_DISPLAY_TIMEOUT=1"});
  std::string err = EndsWithOne(demo, 4000);
  EXPECT_GE(NowMs() - start, 1000);
  EXPECT_EQ(err, "Error: the X display \"" + silent.name() + "\" did not answer within 1 s\n");
}

// With shared memory and without: the two ways the pixels go.
class RunningDemo : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok());
    client_ = std::make_unique<XClient>(xvfb_.name());
    demo_ = std::make_unique<Child>(std::vector<std::string>{TESSELO_DEMO}, xvfb_.name(),
                                    std::vector<std::string>{"TESSELO_DISPLAY_TIMEOUT=1"});
    window_ = client_->WaitForWindow("tesselo");
    ASSERT_NE(window_, 0u) << demo_->Stderr();
    SleepWhileDrawing();
  }
  // Lets the demo draw some frames.
  static void SleepWhileDrawing() { usleep(300 * 1000); }

  static XvfbOptions Options(bool shared) {
    XvfbOptions o;
    o.sharedMemory = shared;
    return o;
  }

  Xvfb xvfb_{Options(GetParam())};
  std::unique_ptr<XClient> client_;
  std::unique_ptr<Child> demo_;
  ::Window window_ = 0;
};

TEST_P(RunningDemo, ItsWindowDestroyedByAnotherClientEndsItWithinASecond) {
  XDestroyWindow(client_->display(), window_);
  XSync(client_->display(), False);
  std::string err = EndsWithOne(*demo_, 1000);
  EXPECT_EQ(err, "Error: the window was destroyed by another X client\n");
}

TEST_P(RunningDemo, AServerThatStopsAnsweringEndsItAtTheTimeLimit) {
  xvfb_.Pause();
  std::string err = EndsWithOne(*demo_, 4000);
  xvfb_.Resume();
  EXPECT_EQ(err, "Error: the X display \"" + xvfb_.name() + "\" stopped answering\n");
}

// The program's end waits on the server too (the connection's close takes
// what it still holds): on the plain image's path, without shared memory or
// through TCP (where the server refuses shared memory), that wait is the
// first after the server stopped, and it is bounded as the others are.
TEST(DisplayFailures, AServerThatStopsAnsweringAsTheProgramEndsEndsItAtTheTimeLimit) {
  XvfbOptions noSharedMemory, tcp;
  noSharedMemory.sharedMemory = false;
  tcp.tcp = true;
  for (const auto& [what, options] : {std::pair{"no shared memory", noSharedMemory},
                                      std::pair{"over TCP", tcp}}) {
    SCOPED_TRACE(what);
    Xvfb xvfb(options);
    ASSERT_TRUE(xvfb.ok());
    const std::string display = options.tcp ? xvfb.TcpName() : xvfb.name();
    const std::string go = testing::TempDir() + "tesselo-go-" + std::to_string(getpid());
    unlink(go.c_str());
    Child program({TESSELO_DISPLAY_PROGRAM}, display,
                  {"TESSELO_DISPLAY_TIMEOUT=1", "TESSELO_PROGRAM_BODY=idle",
                   "TESSELO_PROGRAM_FILE=" + go});
    XClient client(xvfb.name());
    ::Window w = client.WaitForWindow("tesselo");
    ASSERT_TRUE(w && client.WaitForCaption(w, "Idle program")) << program.Stderr();
    usleep(200 * 1000);  // the picture sent: the program waits on nothing
    xvfb.Pause();
    long long start = NowMs();
    std::ofstream{go};
    std::string err = EndsWithOne(program, 4000);
    xvfb.Resume();
    EXPECT_GE(NowMs() - start, 900);
    EXPECT_EQ(err, "Error: the X display \"" + display + "\" stopped answering\n");
    unlink(go.c_str());
  }
}

// The limit takes decimal seconds from 0.1 to 3600; anything else is
// refused before any connection, as the display failures are.
TEST(DisplayFailures, ATimeLimitThatIsNoDecimalSecondsFrom0Point1To3600IsRefused) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok());
  for (const char* value : {"abc", "-1", "0", "inf", "nan", "0x2", "0.01", "0.09", "3600.5",
                            "1e3", " 2", "2 s", "1.2.3", ".", "\x1B[2J"}) {
    SCOPED_TRACE(value);
    Child demo({TESSELO_DEMO}, xvfb.name(), {std::string("TESSELO_DISPLAY_TIMEOUT=") + value});
    std::string err = EndsWithOne(demo, 5000);
    std::string shown = value[0] == '\x1B' ? "\\x1B[2J" : value;
    EXPECT_EQ(err, kCreateFailed + std::string("Error: TESSELO_DISPLAY_TIMEOUT is \"") + shown +
                       "\", not a number of seconds from 0.1 to 3600\n");
  }
  // The bounds themselves are taken, and so are fractions.
  SilentListener silent;
  ASSERT_TRUE(silent.ok());
  for (const auto& [value, said, least] :
       {std::tuple{"0.1", "0.1", 100}, std::tuple{".5", "0.5", 500}, std::tuple{"1.", "1", 1000}}) {
    SCOPED_TRACE(value);
    long long start = NowMs();
    Child demo({TESSELO_DEMO}, silent.name(), {std::string("TESSELO_DISPLAY_TIMEOUT=") + value});
    std::string err = EndsWithOne(demo, 4000);
    EXPECT_GE(NowMs() - start, least);
    EXPECT_EQ(err, "Error: the X display \"" + silent.name() + "\" did not answer within " +
                       said + " s\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Pixels, RunningDemo, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shared" : "Plain"; });

}  // namespace
}  // namespace x11_test
