#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_end.h"

namespace x11_test {
namespace {

constexpr int kStartMs = 10000;

}  // namespace

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Xvfb writes the display number it took to -displayfd once it listens.
Xvfb::Xvfb(const XvfbOptions& options) {
  std::vector<std::string> argv = {
      "Xvfb",    "-displayfd", "",  "-nolisten",
      "tcp",     "-screen",    "0", "1024x768x" + std::to_string(options.depth),
      "-noreset"};
  if (!options.sharedMemory) argv.insert(argv.end(), {"-extension", "MIT-SHM"});
  if (!options.authFile.empty()) argv.insert(argv.end(), {"-auth", options.authFile});
  int fds[2];
  if (pipe(fds) != 0) return;
  argv[2] = std::to_string(fds[1]);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no server outlives a test that crashed
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp("Xvfb", args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  long long deadline = NowMs() + kStartMs;
  while (pid_ > 0 && NowMs() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(deadline - NowMs())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') {
      name_ = ":" + number;
      break;
    }
    number.push_back(c);
  }
  close(fds[0]);
}

Xvfb::~Xvfb() { test_support::EndChild(pid_, 3000); }

void Xvfb::Pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void Xvfb::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

void Xvfb::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

extern "C" char** environ;

namespace {

// The environment of a program under test: this one's with DISPLAY set,
// no headless request, and ThreadSanitizer's wait of a second at exit
// (for other threads' reports) left out, since the tests time the end.
std::vector<std::string> ChildEnvironment(const std::string& display,
                                          const std::vector<std::string>& added) {
  std::vector<std::string> env;
  std::string tsan = "TSAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("TESSELO_HEADLESS=") ||
        entry.starts_with("WAYLAND_DISPLAY=") || entry.starts_with("TESSELO_BACKEND="))
      continue;
    if (entry.starts_with(tsan)) {
      tsan = entry + ":";
      continue;
    }
    env.push_back(entry);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  env.push_back(tsan + "atexit_sleep_ms=0");
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Everything the child needs is made before fork: after it, only
// async-signal-safe calls.
Child::Child(const std::vector<std::string>& argv, const std::string& display,
             const std::vector<std::string>& added) {
  char path[] = "/tmp/tesselo-x11-stderr-XXXXXX";
  int err = mkstemp(path);
  if (err < 0) return;
  errPath_ = path;
  std::vector<std::string> env = ChildEnvironment(display, added);
  std::vector<char*> args = Pointers(argv), envp = Pointers(env);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(err, STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(err);
}

Child::~Child() {
  if (pid_ > 0 && !code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (!errPath_.empty()) unlink(errPath_.c_str());
}

std::optional<int> Child::Wait(int timeoutMs) {
  if (code_ || pid_ <= 0) return code_;
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      return code_;
    }
    if (NowMs() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string Child::Stderr() const {
  std::ifstream in(errPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int RunWithDisplay(const std::string& display, const std::string& command) {
  std::string line = "DISPLAY=" + display + " " + command;
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace x11_test
